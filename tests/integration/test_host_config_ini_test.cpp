// The Super Nintendo host's config.ini through the real window: the file's
// settings reach the window, closing it leaves the user's lines alone, and
// the rows other consoles' configurations add are written and read back.
#include "install_support.h"
#include "platform/platform.h"
#include "screenshot_support.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

  std::string run(const char* system) { return run_script({"--system", system}, "wait:1;quit").dump; }

  struct Result {
    std::string output;  // the host's and the script's lines
    std::string dump;    // the settings record the window handed back
  };
  Result run_script(const std::vector<std::string>& args, const std::string& script) {
    PlatformSpawn spawn;
    spawn.argv = {(root / "test_host").string(), "--dump", (root / "dump.txt").string()};
    spawn.argv.insert(spawn.argv.end(), args.begin(), args.end());
    spawn.output = PLATFORM_OUTPUT_PIPE;
    spawn.cwd = root.string();
    spawn.job = true;
    platform_env_set("LNG_SCRIPT", script.c_str());
    lngtest::LauncherRun r;
    if (PlatformProcess* p = platform_process_start(spawn, nullptr)) lngtest::collect(p, &r);
    platform_env_set("LNG_SCRIPT", "");
    EXPECT_EQ(r.code, 1) << r.output;  // Quit
    return {r.output, lngtest::read_file(root / "dump.txt")};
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

// Pixels of the theme's warning colour in a screenshot.
int warn_pixels(const lngtest::Shot& s) {
  int count = 0;
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const unsigned char* c = s.at(x, y);
      if (std::abs(c[0] - 245) < 12 && std::abs(c[1] - 178) < 12 && std::abs(c[2] - 60) < 12) ++count;
    }
  }
  return count;
}

// The rows other consoles' configurations add to the settings page, each
// changed through the page: what they chose lands in the launcher file, the
// next start shows it again, and the aspect button holds in adaptive full screen.
TEST_F(HostConfigIni, OtherConsolesRowsAreWrittenAndReadBack) {
  platform_env_set("LNG_NO_DESKTOP_PICKER", "1");  // the HD pack folder is chosen in the built-in browser
  const fs::path pack = root / "packs" / "Pack";
  fs::create_directories(pack);
  lngtest::write_file(pack / "hires.txt", "<ver>106\n");
  const fs::path shots = fs::path(LNG_SHOTS_DIR);
  fs::create_directories(shots);
  auto shot = [&](const char* name) { return (shots / (std::string("host-rows-") + name + ".png")).string(); };
  std::vector<std::string> args = {"--system", "snes", "--offer",
                                   "render_scale,renderer,render_pipeline,hdpack,spu_hq,adaptive_view",
                                   "--resolutions", "1,720,1080,1440", "--aspects", "Original,Widescreen hack",
                                   "--aspect-experimental", "2", "--aspect-label", "Screen shape", "--aspect-tip",
                                   "How the picture fills the window.", "--audio-devices", "Speakers,USB Headset",
                                   "--set", "renderer_index=1,resolution=720"};
  // The pointer ends on an empty place, so no tooltip covers the shots.
  const std::string script =
      "size:1100x1300;view:settings;wait:2;press:##dynres;wait:1;press:##dynfloor;wait:1;press:1080p;wait:1;"
      "press:##hdpack;wait:1;press:Browse##hdpack;waitfor:Use this folder;wait:1;text:" + pack.string() +
      ";wait:1;key:Return;wait:2;press:Use this folder;wait:2;press:##audiodev;wait:1;press:##dev1;wait:1;"
      "press:##spuhq;wait:1;press:##aspect;wait:1;click:1080,1100;wait:2;shot:" + shot("two-columns") +
      ";size:820x1500;wait:3;shot:" + shot("one-column") + ";quit";
  Result r = run_script(args, script);
  const std::string written = lngtest::read_file(root / "launcher.ini");
  EXPECT_EQ(written, "[Graphics]\nDisplayAspect = 8:7\nDynamicResolution = 1\nDynamicResolutionFloor = 1080\n"
                     "HdPack = 1\nHdPackDir = " + pack.string() + "\n\n[Sound]\nAudioDevice = USB Headset\n"
                     "SpuHq = 1\n") << r.output;
  for (const char* name : {"two-columns", "one-column"}) {
    lngtest::Shot s;
    ASSERT_TRUE(s.load(shot(name))) << name;
    EXPECT_GT(warn_pixels(s), 40) << name << ": the EXPERIMENTAL marker in the theme's warning colour";
  }

  // The next start reads every choice back and changes nothing.
  r = run_script(args, "view:settings;wait:2;quit");
  for (const char* line : {"\ndynamic_resolution=1\n", "\ndynamic_resolution_floor=1080\n", "\nhdpack_enabled=1\n",
                           "\nspu_hq=1\n", "\naudio_device=USB Headset\n", "\ndisplay_aspect=1\n"}) {
    EXPECT_NE(r.dump.find(line), std::string::npos) << line << r.dump;
  }
  EXPECT_NE(r.dump.find("\nhdpack_dir=" + pack.string() + "\n"), std::string::npos) << r.dump;
  EXPECT_EQ(lngtest::read_file(root / "launcher.ini"), written);

  // In the adaptive view at full screen the aspect choice holds still.
  args.back() += ",view_mode=2,fullscreen=1";
  r = run_script(args, "view:settings;wait:2;press:##aspect;wait:2;quit");
  EXPECT_NE(r.output.find("[dbg] press: \"##aspect\" is disabled"), std::string::npos) << r.output;
  EXPECT_NE(r.dump.find("\ndisplay_aspect=1\n"), std::string::npos) << r.dump;
  EXPECT_EQ(lngtest::read_file(root / "launcher.ini"), written);
  platform_env_set("LNG_NO_DESKTOP_PICKER", "");
}

}  // namespace
