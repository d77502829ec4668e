// The settings and controller pages of the real window under a private X
// server: every DS row changed through the page and kept in settings.toml and
// keybinds.ini, shown again at the next start, and a virtual gamepad bound to
// a DS control. Controls are pressed by their labels.
#include "install_support.h"
#include "screenshot_support.h"
#include "platform/platform.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <cstdlib>


namespace {

namespace fs = std::filesystem;
using lngtest::LauncherRun;
using lngtest::Shot;
using lngtest::read_file;
using lngtest::write_file;

// Controls on the settings page, by their labels or ID suffixes.
const char kScaleCombo[] = "press:##scale";
const char kScale4x[] = "press:4x";
const char kResolutionCombo[] = "press:##resolution";
const char kResolution2x[] = "press:2x (512x384)";
const char kFullscreenCombo[] = "press:##fullscreen";
const char kFullscreenBorderless[] = "press:Borderless";
const char kScreenLayout[] = "press:##layout";
const char kLinearFiltering[] = "press:##linear";
const char kVolumeDown[] = "press:##voldown";
// Controls on the controller page.
const char kSourceCombo[] = "press:##csrc";
const char kSourceFirstPad[] = "press:##pad0";
// The deadzone slider's top end: a slider is set by where it is pressed.
const char kDeadzoneTop[] = "click:380,251";
const char kBindA[] = "press:##bind4_0";  // Up, Down, Left, Right come first
const char kBindB[] = "press:##bind5_0";
const char kAutoMap[] = "press:Auto Map All";
const char kReset[] = "press:Reset to Defaults";
const char kPlay[] = "press:PLAY";
const char kBack[] = "press:< Back";
// An empty place: pressing it leaves nothing hovered, so screenshots compare.
const char kNowhere[] = "click:600,700";

class SettingsWindow : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"settings-window"};
  fs::path root = scratch / "Larkmoor Native";
  fs::path shots = fs::path(LNG_SHOTS_DIR);

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(root / "kit");
    fs::create_directories(root / "game");
    fs::create_directories(shots);
    fs::copy_file(LNG_LAUNCHER_BIN, root / "LarkmoorNative");
    fs::copy_file(LNG_STAND_IN_GAME_BIN, root / "game" / "cobalt_runner");
    lngtest::copy_assets(root);
    write_file(root / "game" / "built.txt", "0.1\n");
    fs::copy_file(LNG_TEST_ROM, root / "game.nds");
    write_file(root / "settings.toml", "# my settings\n[launcher]\nrom = \"game.nds\"\n");
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("STAND_IN_GAME_EXIT", "");
    platform_env_set("LNG_TEST_PADS", "1");
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
  }
  void TearDown() override { platform_env_set("LNG_TEST_PADS", ""); }

  LauncherRun run(const std::string& script) {
    platform_env_set("LNG_SCRIPT", script.c_str());
    LauncherRun r = lngtest::run_launcher(root, {});
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }
  std::string shot(const std::string& name) { return (shots / (name + ".png")).string(); }
  std::string settings() { return read_file(root / "settings.toml"); }
  std::string controls() { return read_file(root / "keybinds.ini"); }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

// Each step is followed by a frame or two so the page has drawn what it did.
std::string steps(std::initializer_list<std::string> list) {
  std::string s;
  for (const std::string& step : list) s += step + ";wait:1;";
  return s;
}

TEST_F(SettingsWindow, EveryDsRowIsKeptAndShownAgain) {
  std::string first = steps({"view:settings", kScaleCombo, kScale4x, kResolutionCombo, kResolution2x, kFullscreenCombo,
                             kFullscreenBorderless, kScreenLayout, kLinearFiltering, kVolumeDown, kVolumeDown,
                             kNowhere, "wait:2", "shot:" + shot("settings-changed"), "view:controller", kDeadzoneTop, kBindA,
                             "key:q", kNowhere, "wait:2", "shot:" + shot("controller-changed")}) +
                      "quit";
  LauncherRun r = run(first);
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string toml = settings();
  EXPECT_EQ(toml.rfind("# my settings\n[launcher]\nrom = \"game.nds\"\n", 0), 0u) << toml;
  for (const char* line : {"window_scale = 4\n", "resolution = 2\n", "fullscreen = \"borderless\"\n",
                           "screen_layout = \"separate\"\n", "linear_filtering = true\n", "volume = 90\n"}) {
    EXPECT_TRUE(has(toml, line)) << line << "\n" << toml << r.output;
  }
  const size_t dz = toml.find("deadzone = ");
  ASSERT_NE(dz, std::string::npos) << toml;
  EXPECT_GE(std::atoi(toml.c_str() + dz + 11), 45) << toml;  // the slider's far end
  EXPECT_TRUE(has(controls(), "[player1]\nup      = Up\ndown    = Down\nleft    = Left\nright   = Right\na       = Q\n"))
      << controls();

  // The next start shows the same values, and PLAY keeps them.
  LauncherRun again = run(steps({"view:settings", "wait:2", "shot:" + shot("settings-reopened"), "view:controller",
                                 "wait:2", "shot:" + shot("controller-reopened"), kPlay}) +
                          "wait:30");
  ASSERT_EQ(again.code, 0) << again.output;
  Shot changed, reopened, ctrl_changed, ctrl_reopened;
  ASSERT_TRUE(changed.load(shot("settings-changed")));
  ASSERT_TRUE(reopened.load(shot("settings-reopened")));
  ASSERT_TRUE(ctrl_changed.load(shot("controller-changed")));
  ASSERT_TRUE(ctrl_reopened.load(shot("controller-reopened")));
  EXPECT_LT(changed.difference(reopened, 140, 460), 0.002);
  EXPECT_LT(ctrl_changed.difference(ctrl_reopened, 140, 560), 0.002);
  EXPECT_EQ(settings(), toml);
  EXPECT_TRUE(has(read_file(root / "logs" / "last-run.log"), "arg[3]=game.nds\n"));
}

TEST_F(SettingsWindow, AutoMapStopsOnEscapeAndResetRestoresTheDefaults) {
  // Up takes W, Backspace unbinds Down, Escape stops before Left.
  LauncherRun r = run(steps({"view:controller", kAutoMap, "key:w", "wait:2", "key:backspace", "wait:2",
                             "key:escape", "wait:2", "key:z", "wait:2"}) + "quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(controls(), "[player1]\nup      = W\ndown    = None\nleft    = Left\n")) << controls();

  r = run(steps({"view:controller", kBindA, "key:q", kReset, "wait:2"}) + "quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(controls(), "[player1]\nup      = Up\ndown    = Down\nleft    = Left\nright   = Right\na       = Z\n"))
      << controls();
}

// Auto Map with the stick held waits for it to be let go, then arms Up; or,
// when Escape comes first, stops (no control is armed meanwhile, so Escape
// reaches no capture). Also in idle runs, where frames are drawn only for
// events and redraw requests, as in a user's run.
TEST_F(SettingsWindow, AutoMapWaitsForThePadToBeLetGoAndEscapeStopsIt) {
  const struct {
    bool escape;
    const char* up;
  } cases[] = {{false, "b"}, {true, "dpup\ndown    = dpdown"}};
  for (const char* idle : {"", "1"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.escape ? "escape" : "release") + (idle[0] ? ", idle" : ""));
      fs::remove(root / "keybinds.ini");
      lngtest::ScopedEnv idle_run("LNG_SCRIPT_IDLE", idle);
      LauncherRun r = run(steps({"view:controller", "padattach:Test Pad", "wait:3", kSourceCombo, kSourceFirstPad,
                                 "wait:2", "padaxis:leftx,30000", "wait:2", kAutoMap, "wait:2",
                                 c.escape ? "key:escape" : "wait:1", "wait:2", "padaxis:leftx,0", "wait:3",
                                 "padbtn:b,1", "wait:2", "padbtn:b,0", "wait:2", "paddetach", "wait:3"}) +
                          "quit");
      ASSERT_EQ(r.code, 0) << r.output;
      EXPECT_TRUE(has(controls(), std::string("[pad1]\nup      = ") + c.up + "\n"))
          << controls() << r.output;
    }
  }
}

// Each leaves the controller page with something armed, then gives the input
// that it waited for, on another page and after coming back.
TEST_F(SettingsWindow, LeavingTheControllerPageEndsACaptureAndAutoMap) {
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"capture, then Back", steps({"view:controller", "capbtn:4", kBack, "key:q", "wait:2"})},
      {"capture, then Escape", steps({"view:controller", "capbtn:4", "key:escape", "key:q", "wait:2"})},
      {"Auto Map waiting for a key", steps({"view:controller", kAutoMap, "wait:2", kBack, "key:q", "view:controller",
                                            "wait:2", "key:w", "wait:2"})},
      {"Auto Map waiting for the pad to be let go",
       steps({"view:controller", "padattach:Test Pad", "wait:3", kSourceCombo, kSourceFirstPad, "wait:2",
              "padaxis:leftx,30000", "wait:2", kAutoMap, "wait:2", "shot:" + shot("auto-map-release"), kBack,
              "padaxis:leftx,0", "wait:2", "view:controller", "wait:3", "padbtn:b,1", "wait:2", "padbtn:b,0",
              "wait:2", "paddetach", "wait:3"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
    fs::remove(root / "keybinds.ini");
    LauncherRun r = run(c.script + "quit");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(has(controls(), "[player1]\nup      = Up\ndown    = Down\nleft    = Left\nright   = Right\n"
                                "a       = Z\n"))
        << controls() << r.output;
    EXPECT_TRUE(has(controls(), "[pad1]\nup      = dpup\ndown    = dpdown\nleft    = dpleft\nright   = dpright\n"
                                "a       = a\n"))
        << controls() << r.output;
  }
}

// The pad of the last run is chosen again once it is plugged in: a pad
// button then binds, as it does only with a pad as the source.
TEST_F(SettingsWindow, TheRememberedPadIsChosenWhenItIsPluggedIn) {
  // SDL's GUID of a virtual pad named "Test Pad".
  const std::string input = "[input]\nsource = \"gamepad\"\npad_guid = \"ff00a96b546573742050616400007601\"\n"
                            "pad_name = \"Test Pad\"\n";
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n" + input);
  LauncherRun r = run(steps({"view:controller", "wait:2", "shot:" + shot("controller-pad-remembered"),
                             "padattach:Test Pad", "wait:3", kBindA, "padbtn:x,1", "wait:2", "padbtn:x,0", "wait:2",
                             "paddetach", "wait:3"}) +
                      "quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(controls(), "[pad1]\nup      = dpup\ndown    = dpdown\nleft    = dpleft\nright   = dpright\n"
                              "a       = x\n"))
      << controls() << r.output;
  EXPECT_TRUE(has(settings(), input)) << settings();

  // Without the pad the keyboard plays, and the pad stays remembered.
  r = run(steps({"view:controller", kBindA, "key:q", "wait:2"}) + "quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(controls(), "[player1]\nup      = Up\ndown    = Down\nleft    = Left\nright   = Right\n"
                              "a       = Q\n"))
      << controls();
  EXPECT_TRUE(has(settings(), input)) << settings();
}

TEST_F(SettingsWindow, PadButtonCapturedIntoADsControl) {
  LauncherRun r = run(steps({"view:controller", "padattach:Test Pad", "wait:3", kSourceCombo, kSourceFirstPad,
                             "wait:2", kBindA, "padbtn:x,1", "wait:2", "padbtn:x,0", "wait:2",
                             "shot:" + shot("controller-pad"), "paddetach", "wait:3"}) +
                       "quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(r.output, "[launcher] gamepad opened: id=")) << r.output;
  EXPECT_TRUE(has(r.output, "name=\"Test Pad\"")) << r.output;
  EXPECT_TRUE(has(controls(), "[pad1]\nup      = dpup\ndown    = dpdown\nleft    = dpleft\nright   = dpright\n"
                              "a       = x\n"))
      << controls();
  EXPECT_TRUE(has(controls(), "[player1]\nup      = Up\n")) << controls();  // the keys stay
}

TEST_F(SettingsWindow, UserMappingsFromTheEnvironmentApply) {
  // SDL's GUID of a virtual pad named "Test Pad", with its first two buttons swapped.
  lngtest::ScopedEnv mapping("SDL_GAMECONTROLLERCONFIG",
                             "ff00a96b546573742050616400007601,Swapped Pad,a:b1,b:b0,x:b2,y:b3,platform:Linux,");
  LauncherRun r = run(steps({"view:controller", "padattach:Test Pad", "wait:3", kSourceCombo, kSourceFirstPad,
                             "wait:2", kBindB, "padbtn:1,1", "wait:2", "padbtn:1,0", "wait:2"}) +
                      "quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(r.output, "name=\"Swapped Pad\"")) << r.output;
  EXPECT_TRUE(has(controls(), "[pad1]\nup      = dpup\ndown    = dpdown\nleft    = dpleft\nright   = dpright\n"
                              "a       = a\nb       = a\n"))
      << controls();
}

}  // namespace

namespace {

// Other consoles' configurations through the test host: the hotkeys of the
// launcher's own file and the generic keybinds store, fed by real key events.
class HostWindow : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"host-binds"};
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

  LauncherRun run(const std::vector<std::string>& args, const std::string& script) {
    PlatformSpawn spawn;
    spawn.argv = {(root / "test_host").string()};
    spawn.argv.insert(spawn.argv.end(), args.begin(), args.end());
    spawn.output = PLATFORM_OUTPUT_PIPE;
    spawn.cwd = root.string();
    spawn.job = true;
    platform_env_set("LNG_SCRIPT", script.c_str());
    LauncherRun r;
    if (PlatformProcess* p = platform_process_start(spawn, nullptr)) lngtest::collect(p, &r);
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }
};

TEST_F(HostWindow, HotkeyCapturesWriteTheKeyMapSection) {
  write_file(root / "launcher.ini", "# host settings\n[Video]\nScale = 3\n");
  LauncherRun r = run({"--system", "snes"},
                      "view:settings;wait:1;caphk:0;key:F11;wait:2;caphk:2;key:backspace;wait:2;caphk:4;"
                      "key:escape;wait:2;quit");
  ASSERT_EQ(r.code, 1) << r.output;
  EXPECT_EQ(read_file(root / "launcher.ini"),
            "# host settings\n[Video]\nScale = 3\n\n[KeyMap]\nFullscreen = F11\nPause = None\n")
      << r.output;
}

TEST_F(HostWindow, KeyCaptureWithoutHostOwnedBindingsGoesToKeybindsIni) {
  LauncherRun r = run({"--system", "snes"}, "view:controller;wait:1;capbtn:4;key:q;wait:2;quit");
  ASSERT_EQ(r.code, 1) << r.output;
  const std::string ini = read_file(root / "keybinds.ini");
  EXPECT_NE(ini.find("# Controller Keybinds\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[player1]\na       = Q\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[player2]\na       = X\n"), std::string::npos) << ini;
}

}  // namespace
