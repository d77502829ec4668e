// The Linux release archive as a user gets it: made by scripts/package.sh from
// this build, unpacked into an empty folder, its checksums verified, and the
// launcher started from there (its window opens with the archive's assets).
#include "install_support.h"
#include "platform/platform.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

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
  fs::path unpacked = scratch / "home" / "me" / "Games";
  fs::path root;

  void SetUp() override {
    platform_env_set("LNG_DIST_DIR", dist.string().c_str());
    platform_env_set("LNG_LINUX_BUILD", LNG_BUILD_DIR);
    platform_env_set("LNG_BUILD_TOOL_DIR", "");
    LauncherRun made = run_tool({"/bin/bash", LNG_SOURCE_DIR "/scripts/package.sh", "linux"});
    ASSERT_EQ(made.code, 0) << made.output;
    std::string archive;
    for (const auto& entry : fs::directory_iterator(dist)) {
      if (entry.path().string().ends_with(".tar.gz")) archive = entry.path().string();
    }
    ASSERT_FALSE(archive.empty()) << made.output;
    fs::create_directories(unpacked);
    LauncherRun untar = run_tool({"/bin/tar", "-xzf", archive, "-C", unpacked.string()});
    ASSERT_EQ(untar.code, 0) << untar.output;
    root = unpacked / fs::path(archive).filename().replace_extension().replace_extension();
  }
};

TEST_F(ReleaseArchive, HoldsTheReleaseLayoutWithChecksums) {
  for (const char* part : {"LarkmoorNative", "kit", "assets/fonts/LatoLatin-Regular.ttf",
                           "assets/img/brand_mark.tga", "larkmoor-native.desktop",
                           "larkmoor-native.png", "SHA256SUMS"}) {
    EXPECT_TRUE(fs::exists(root / part)) << part;
  }
  LauncherRun check = run_tool({"/usr/bin/sha256sum", "--check", "--strict", "SHA256SUMS"}, root);
  EXPECT_EQ(check.code, 0) << check.output;
  EXPECT_NE(check.output.find("LarkmoorNative: OK"), std::string::npos) << check.output;
  // The list beside the archive is the one inside it.
  std::string beside;
  for (const auto& entry : fs::directory_iterator(dist)) {
    if (entry.path().extension() == ".sha256") beside = lngtest::read_file(entry.path());
  }
  EXPECT_EQ(beside, lngtest::read_file(root / "SHA256SUMS"));
  std::string desktop = lngtest::read_file(root / "larkmoor-native.desktop");
  EXPECT_NE(desktop.find("Exec=LarkmoorNative\n"), std::string::npos);
  EXPECT_NE(desktop.find("Icon=larkmoor-native\n"), std::string::npos);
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

}  // namespace
