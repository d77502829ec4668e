// The Linux archive as a user gets it: made by scripts/package.sh --demo from
// this build, unpacked into an empty folder, its checksums verified, and the
// launcher started from there (its window opens with the archive's assets),
// by hand and through the desktop entry its script installs.
#include "install_support.h"
#include "platform/platform.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using lngtest::LauncherRun;

// Runs a host tool to its end; its output and exit code.
LauncherRun run_tool(const std::vector<std::string>& argv, const fs::path& cwd = {}) {
  PlatformSpawn spawn;
  spawn.argv = argv;
  spawn.cwd = cwd.string();
  spawn.output = PLATFORM_OUTPUT_PIPE;
  LauncherRun r;
  if (PlatformProcess* p = platform_process_start(spawn, nullptr)) lngtest::collect(p, &r);
  return r;
}

class ReleaseArchive : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"archive"};
  fs::path dist = scratch / "dist";
  // Quotes and a dollar sign test the desktop entry's quoting. (GLib looks
  // for the program before it undoes "%%", so a "%" in the path defeats gio.)
  fs::path unpacked = scratch / "home" / "me" / "My \"Games\" $HOME";
  fs::path root;
  std::string archive;

  // The one archive in `folder` (made by package.sh --demo linux).
  static std::string made_in(const fs::path& folder) {
    platform_env_set("LNG_DIST_DIR", folder.string().c_str());
    LauncherRun made = run_tool({"/bin/bash", LNG_SOURCE_DIR "/scripts/package.sh", "--demo", "linux"});
    EXPECT_EQ(made.code, 0) << made.output;
    std::string found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().string().ends_with(".tar.gz")) found = entry.path().string();
    }
    return found;
  }

  void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer records name the sources: this build is tested, never shipped.
    platform_env_set("LNG_PACKAGE_SANITIZED_BUILD", "1");
#endif
    platform_env_set("LNG_LINUX_BUILD", LNG_BUILD_DIR);
    platform_env_set("LNG_BUILD_TOOL_DIR", "");
    archive = made_in(dist);
    ASSERT_FALSE(archive.empty());
    fs::create_directories(unpacked);
    LauncherRun untar = run_tool({"/bin/tar", "-xzf", archive, "-C", unpacked.string()});
    ASSERT_EQ(untar.code, 0) << untar.output;
    root = unpacked / fs::path(archive).filename().replace_extension().replace_extension();
  }
};

TEST_F(ReleaseArchive, HoldsTheDemoLayoutWithChecksumsAndLicences) {
  EXPECT_NE(fs::path(archive).filename().string().find("-demo-linux-x86_64.tar.gz"), std::string::npos) << archive;
  for (const char* part : {"LarkmoorNative", "LarkmoorBuild", "larkmoor-test.nds", "README.txt", "kit",
                           "assets/fonts/LatoLatin-Regular.ttf", "assets/img/brand_mark.tga",
                           "install-desktop-entry.sh", "larkmoor-native.png", "SHA256SUMS", "licenses/SDL3.txt",
                           "licenses/Dear-ImGui.txt", "licenses/Lato.txt", "licenses/FreeType.txt",
                           "licenses/HarfBuzz.txt", "licenses/Noto-Color-Emoji.txt"}) {
    EXPECT_TRUE(fs::exists(root / part)) << part;
  }
  EXPECT_NE(lngtest::read_file(root / "licenses/Lato.txt").find("Open Font License"), std::string::npos);
  EXPECT_NE(lngtest::read_file(root / "README.txt").find("demo archive"), std::string::npos);
  LauncherRun check = run_tool({"/usr/bin/sha256sum", "--check", "--strict", "SHA256SUMS"}, root);
  EXPECT_EQ(check.code, 0) << check.output;
  EXPECT_NE(check.output.find("LarkmoorNative: OK"), std::string::npos) << check.output;
  // Beside the archive: its own digest, which sha256sum checks in the download folder.
  const std::string beside = fs::path(archive).replace_extension().replace_extension(".sha256").string();
  LauncherRun download = run_tool({"/usr/bin/sha256sum", "--check", "--strict", beside}, dist);
  EXPECT_EQ(download.code, 0) << download.output;
  EXPECT_NE(download.output.find(".tar.gz: OK"), std::string::npos) << download.output;
#ifndef __SANITIZE_ADDRESS__
  // No build-machine path in the launcher that ships.
  const std::string launcher = lngtest::read_file(root / "LarkmoorNative");
  EXPECT_EQ(launcher.find("larkmoor-deps/"), std::string::npos);
  EXPECT_EQ(launcher.find(LNG_SOURCE_DIR "/"), std::string::npos);
#endif
}

// Two runs from one tree give the same bytes.
TEST_F(ReleaseArchive, TwoRunsGiveTheSameArchive) {
  const std::string again = made_in(scratch / "dist again");
  ASSERT_FALSE(again.empty());
  EXPECT_TRUE(lngtest::read_file(again) == lngtest::read_file(archive));
}

// A release archive is refused without the ROM's digest and the real build
// tool: it would accept only the synthetic ROM and could not set the game up.
TEST_F(ReleaseArchive, AReleaseWithoutTheDigestOrTheToolIsRefused) {
  platform_env_set("LNG_DIST_DIR", (scratch / "release").string().c_str());
  LauncherRun made = run_tool({"/bin/bash", LNG_SOURCE_DIR "/scripts/package.sh", "linux"});
  EXPECT_NE(made.code, 0);
  EXPECT_NE(made.output.find("-DLNG_ROM_SHA1="), std::string::npos) << made.output;
  EXPECT_NE(made.output.find("LNG_BUILD_TOOL_DIR="), std::string::npos) << made.output;
  std::error_code ec;
  EXPECT_TRUE(fs::is_empty(scratch / "release", ec) || !fs::exists(scratch / "release"));
}

// The unpacked launcher finds its release layout and its assets, opens its
// window (the first-run setup page: nothing is built yet) and closes it.
TEST_F(ReleaseArchive, TheUnpackedLauncherOpensItsWindow) {
  if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
  platform_env_set("DISPLAY", lngtest::shared_display().c_str());
  platform_env_set("WAYLAND_DISPLAY", "");
  platform_env_set("LNG_TEST_HIDDEN", "1");
  platform_env_set("LNG_BOOT_TIMING", "1");
  platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
  fs::create_directories(LNG_SHOTS_DIR);
  std::string shot = LNG_SHOTS_DIR "/unpacked-archive.png";
  fs::remove(shot);
  platform_env_set("LNG_SCRIPT", ("wait:2;shot:" + shot + ";quit").c_str());
  LauncherRun r = lngtest::run_launcher(root, {}, scratch.path().string());
  platform_env_set("LNG_SCRIPT", "");
  EXPECT_EQ(r.code, 0) << r.output;  // Quit
  EXPECT_NE(r.output.find("vk:first_swap"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(shot)) << r.output;
  // Its files land in its own folder.
  EXPECT_TRUE(fs::exists(root / "settings.toml"));
  EXPECT_TRUE(fs::exists(root / "keybinds.ini"));
}

// The archive's script puts a valid desktop entry under the user's data
// folder, with absolute, quoted paths; a desktop starts the launcher from it;
// --remove takes it away.
TEST_F(ReleaseArchive, TheDesktopEntryStartsTheLauncher) {
  if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
  const fs::path data = scratch / "data home";
  platform_env_set("XDG_DATA_HOME", data.string().c_str());
  LauncherRun installed = run_tool({(root / "install-desktop-entry.sh").string()});
  ASSERT_EQ(installed.code, 0) << installed.output;
  const fs::path entry = data / "applications" / "larkmoor-native.desktop";
  ASSERT_TRUE(fs::exists(entry));
  EXPECT_TRUE(fs::exists(data / "icons/hicolor/256x256/apps/larkmoor-native.png"));
  LauncherRun valid = run_tool({"/usr/bin/desktop-file-validate", entry.string()});
  EXPECT_EQ(valid.code, 0) << valid.output << lngtest::read_file(entry);

  platform_env_set("DISPLAY", lngtest::shared_display().c_str());
  platform_env_set("WAYLAND_DISPLAY", "");
  platform_env_set("LNG_TEST_HIDDEN", "1");
  platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
  platform_env_set("LNG_SCRIPT", "wait:2;quit");
  LauncherRun launched = run_tool({"/usr/bin/gio", "launch", entry.string()});
  platform_env_set("LNG_SCRIPT", "");
  EXPECT_EQ(launched.code, 0) << launched.output;
  // The launcher writes its settings as its window closes.
  bool closed = false;
  for (int i = 0; i < 600 && !closed; ++i) {
    closed = fs::exists(root / "settings.toml");
    if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(closed) << lngtest::read_file(entry);

  LauncherRun removed = run_tool({(root / "install-desktop-entry.sh").string(), "--remove"});
  EXPECT_EQ(removed.code, 0) << removed.output;
  EXPECT_FALSE(fs::exists(entry));
  platform_env_set("XDG_DATA_HOME", "");
}

// A desktop without libXi: SDL's X11 start-up would crash without it; the
// launcher says what is missing instead (the library is hidden from this run
// in a mount namespace of its own, which needs root).
TEST_F(ReleaseArchive, WithoutLibXiTheLauncherSaysWhatIsMissing) {
  if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
  std::error_code ec;
  const fs::path xi = fs::canonical("/usr/lib/x86_64-linux-gnu/libXi.so.6", ec);
  if (ec || geteuid() != 0) GTEST_SKIP() << "hiding libXi needs root and the library";
  platform_env_set("DISPLAY", lngtest::shared_display().c_str());
  platform_env_set("WAYLAND_DISPLAY", "");
  platform_env_set("LNG_TEST_HIDDEN", "1");
  platform_env_set("LNG_SCRIPT", "wait:2;quit");
  LauncherRun r = run_tool({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                            "mount --bind /dev/null \"$0\" && exec \"$1\"", xi.string(),
                            (root / "LarkmoorNative").string()},
                           root);
  platform_env_set("LNG_SCRIPT", "");
  EXPECT_LT(r.code, 128) << r.output;  // not killed by a signal
  EXPECT_NE(r.output.find("the system library libXi.so.6 is missing"), std::string::npos) << r.output;
}

}  // namespace
