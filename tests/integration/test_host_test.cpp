// Other consoles' configurations through our test host: the same window opens
// with each system's profile, its pages draw, and Quit hands the settings back.
#include "install_support.h"
#include "platform/platform.h"
#include "screenshot_support.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::Shot;

// The key=value lines the host writes after the window closes.
std::map<std::string, std::string> read_dump(const fs::path& path) {
  std::map<std::string, std::string> values;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

class TestHost : public ::testing::TestWithParam<const char*> {
 protected:
  lngtest::ScratchDir scratch{"testhost"};
  fs::path root = scratch / "host";
  fs::path shots = fs::path(LNG_SHOTS_DIR);

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(root);
    fs::create_directories(shots);
    fs::copy_file(LNG_TEST_HOST_BIN, root / "test_host");
    lngtest::copy_assets(root);
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");  // see launcher_window_test.cpp
  }

  lngtest::LauncherRun run(const std::vector<std::string>& args, const std::string& script) {
    PlatformSpawn spawn;
    spawn.argv = {(root / "test_host").string()};
    spawn.argv.insert(spawn.argv.end(), args.begin(), args.end());
    spawn.output = PLATFORM_OUTPUT_PIPE;
    spawn.cwd = root.string();
    spawn.job = true;
    platform_env_set("LNG_SCRIPT", script.c_str());
    lngtest::LauncherRun r;
    if (PlatformProcess* p = platform_process_start(spawn, nullptr)) lngtest::collect(p, &r);
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }
};

TEST_P(TestHost, OpensEveryPageAndQuits) {
  const std::string system = GetParam();
  std::string prefix = (shots / ("host-" + system + "-")).string();
  lngtest::LauncherRun r =
      run({"--system", system, "--players", "2", "--dump", (root / "dump.txt").string()},
          "wait:2;shot:" + prefix + "dashboard.png;view:settings;wait:1;shot:" + prefix +
              "settings.png;view:controller;wait:1;shot:" + prefix + "controller.png;quit");
  ASSERT_EQ(r.code, 1) << r.output;  // Quit
  EXPECT_NE(r.output.find("test_host: result 1"), std::string::npos) << r.output;

  auto dump = read_dump(root / "dump.txt");
  EXPECT_EQ(dump["result"], "1");
  EXPECT_EQ(dump["volume"], "100");  // nothing touched, nothing changed

  for (const char* page : {"dashboard", "settings", "controller"}) {
    Shot s;
    ASSERT_TRUE(s.load(prefix + page + ".png")) << page;
    EXPECT_GT(s.colours(0, 0, s.w, 80), 4) << page;  // the header is drawn
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, TestHost, ::testing::Values("psx", "snes", "n64", "genesis", "nes", "gba"));

TEST(TestHostSwitches, RefusesWhatItDoesNotKnow) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--system", "amiga"}, {"--offer", "teleport"}, {"--players"},
        {"--set", "volume=5,warp=1"}}) {
    PlatformSpawn spawn;
    spawn.argv = {LNG_TEST_HOST_BIN};
    spawn.argv.insert(spawn.argv.end(), args.begin(), args.end());
    spawn.output = PLATFORM_OUTPUT_PIPE;
    lngtest::LauncherRun r;
    PlatformProcess* p = platform_process_start(spawn, nullptr);
    ASSERT_NE(p, nullptr);
    lngtest::collect(p, &r);
    EXPECT_EQ(r.code, 64) << args[0];
    EXPECT_NE(r.output.find("test_host: "), std::string::npos) << r.output;
  }
}

}  // namespace

namespace {

// Each console's controller page reads and writes its own store (the host's
// tables are made up): a PlayStation key in the second slot, a Nintendo 64
// pad button and stick half, a Super Nintendo pad profile in the launcher file.
class HostStores : public TestHost {
 protected:
  std::string shot(const std::string& name) { return (shots / ("host-store-" + name + ".png")).string(); }
  static std::string pad_steps() {
    // Player 1's source combo, then the first gamepad it lists.
    return "view:controller;padattach:Test Pad;wait:3;click:244,209;wait:1;click:188,311;wait:2;";
  }
};

TEST_F(HostStores, PlayStationKeySlotsGoToItsKeybindsFile) {
  lngtest::LauncherRun r =
      run({"--system", "psx", "--players", "2"},
          "view:controller;wait:1;click:329,469;wait:1;key:F5;wait:2;shot:" + shot("psx") + ";quit");
  ASSERT_EQ(r.code, 1) << r.output;
  const std::string keys = read_file(root / "keybinds.ini");
  EXPECT_NE(keys.find("[player1]\nup        = Up, W\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("face1     = X, F5\n"), std::string::npos) << keys;
  Shot s;
  ASSERT_TRUE(s.load(shot("psx")));
  EXPECT_GT(s.colours(140, 370, 740, 490), 4);  // the binding grid is drawn
}

TEST_F(HostStores, Nintendo64PadCapturesGoToInputCfg) {
  platform_env_set("LNG_TEST_PADS", "1");
  lngtest::LauncherRun r = run({"--system", "n64", "--players", "2"},
                               pad_steps() + "click:221,393;wait:1;padbtn:x,1;wait:2;padbtn:x,0;wait:2;"
                                             "click:483,393;wait:1;padaxis:lefty,-32000;wait:2;padaxis:lefty,0;"
                                             "wait:2;shot:" + shot("n64") + ";paddetach;wait:2;quit");
  platform_env_set("LNG_TEST_PADS", "");
  ASSERT_EQ(r.code, 1) << r.output;
  const std::string cfg = read_file(root / "input.cfg");
  EXPECT_NE(cfg.find("pad.up.0=button:2\n"), std::string::npos) << cfg;   // A, the pad's X
  EXPECT_NE(cfg.find("pad.down.0=axis-:1\n"), std::string::npos) << cfg;  // B, the left stick up
  EXPECT_NE(cfg.find("kb.up.0=key:82\n"), std::string::npos) << cfg;      // the keys are written too
}

TEST_F(HostStores, SuperNintendoPadProfileKeepsTheLauncherFilesLines) {
  lngtest::write_file(root / "launcher.ini", "[Graphics]\nWindowScale = 3\n");
  platform_env_set("LNG_TEST_PADS", "1");
  lngtest::LauncherRun r = run({"--system", "snes", "--players", "2"},
                               pad_steps() + "click:205,393;wait:1;padbtn:x,1;wait:2;padbtn:x,0;wait:2;shot:" +
                                   shot("snes") + ";paddetach;wait:2;quit");
  platform_env_set("LNG_TEST_PADS", "");
  ASSERT_EQ(r.code, 1) << r.output;
  const std::string ini = read_file(root / "launcher.ini");
  EXPECT_EQ(ini.rfind("[Graphics]\nWindowScale = 3\n", 0), 0u) << ini;
  const size_t own = ini.find("[mapping.");
  ASSERT_NE(own, std::string::npos) << ini;
  EXPECT_NE(ini.find("\nup          = x\n", own), std::string::npos) << ini;
}

}  // namespace

namespace {

// PLAY while a required BIOS is missing asks what to do; the open BIOS stands
// in when the configuration allows it, and the choice comes back to the host.
TEST_F(HostStores, MissingBiosPromptsAndOpenBiosStandsIn) {
  lngtest::LauncherRun r =
      run({"--system", "psx", "--bios", "SCPH-1001", "--offer", "openbios", "--dump", (root / "dump.txt").string()},
          "wait:2;click:970,806;wait:2;shot:" + shot("bios-prompt") + ";press:Use OpenBIOS;wait:2;shot:" +
              shot("bios-after") + ";quit");
  ASSERT_EQ(r.code, 1) << r.output;
  EXPECT_EQ(read_dump(root / "dump.txt")["bios_use_openbios"], "1") << r.output;
  Shot prompt, after;
  ASSERT_TRUE(prompt.load(shot("bios-prompt")));
  ASSERT_TRUE(after.load(shot("bios-after")));
  // The modal dims the page behind it: the page's middle is darker with the prompt open.
  auto brightness = [](const Shot& s) {
    long sum = 0;
    for (int y = 700; y < 740; ++y)
      for (int x = 40; x < 400; ++x) sum += s.at(x, y)[0] + s.at(x, y)[1] + s.at(x, y)[2];
    return sum;
  };
  EXPECT_NE(brightness(prompt), brightness(after));
}

}  // namespace
