// The Super Nintendo host's config.ini through the real window: the file's
// settings reach the window, and closing it leaves the user's lines alone.
#include "install_support.h"
#include "platform/platform.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class HostConfigIni : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"testhost-ini"};
  fs::path root = scratch / "host";

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(root);
    fs::copy_file(LNG_TEST_HOST_BIN, root / "test_host");
    lngtest::copy_assets(root);
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
  }

  std::string run(const char* system) {
    PlatformSpawn spawn;
    spawn.argv = {(root / "test_host").string(), "--system", system, "--dump", (root / "dump.txt").string()};
    spawn.output = PLATFORM_OUTPUT_PIPE;
    spawn.cwd = root.string();
    spawn.job = true;
    platform_env_set("LNG_SCRIPT", "wait:1;quit");
    lngtest::LauncherRun r;
    if (PlatformProcess* p = platform_process_start(spawn, nullptr)) lngtest::collect(p, &r);
    platform_env_set("LNG_SCRIPT", "");
    EXPECT_EQ(r.code, 1) << r.output;
    return lngtest::read_file(root / "dump.txt");
  }
};

TEST_F(HostConfigIni, SettingsComeInAndForeignLinesStay) {
  const std::string ini = "; the user's notes\n[Sound]\nVolume = 40\nMyOwnKey = yes\n[Graphics]\nWindowScale = 3\n";
  lngtest::write_file(root / "launcher.ini", ini);
  std::string dump = run("snes");
  EXPECT_NE(dump.find("\nvolume=40\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\nwindow_scale=3\n"), std::string::npos) << dump;
  // Nothing changed in the window, so nothing is written.
  EXPECT_EQ(lngtest::read_file(root / "launcher.ini"), ini);
  // The DS configuration does not read the file at all.
  dump = run("ds");
  EXPECT_NE(dump.find("\nvolume=100\n"), std::string::npos) << dump;
  EXPECT_EQ(lngtest::read_file(root / "launcher.ini"), ini);
}

}  // namespace
