// The real launcher window under a private X server, driven by its debug
// script, with screenshots checked.
#include "install_support.h"
#include "screenshot_support.h"
#include "platform/platform.h"
#include "test_support.h"
#include "window_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::write_file;
using lngtest::Shot;

using lngtest::LauncherRun;

class Window : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"window"};
  // The installation folder's name holds a space, so every run starts the launcher and the game
  // from a path that contains one.
  fs::path root = scratch / "Larkmoor Native";
  fs::path shots = fs::path(LNG_SHOTS_DIR);

  void SetUp() override {
    // A machine with no display skips these tests instead of failing them.
    if (!lngtest_window_display_ready()) GTEST_SKIP() << "no display for window tests";
    fs::create_directories(root / "kit");
    fs::create_directories(root / "game");
    fs::create_directories(shots);
    // Adding the platform's executable suffix lets the same copy step name the programs correctly
    // on every platform.
    fs::copy_file(LNG_LAUNCHER_BIN, root / (std::string("LarkmoorNative") + platform_exe_suffix()));
    fs::copy_file(LNG_STAND_IN_GAME_BIN, root / "game" / (std::string("cobalt_runner") + platform_exe_suffix()));
    lngtest::copy_assets(root);
    write_file(root / "game" / "built.txt", "0.1\n");
    fs::copy_file(LNG_TEST_ROM, root / "game.nds");  // the one ROM this build accepts
    platform_env_set("LNG_TEST_HIDDEN", "1");
    // LNG_BOOT_TIMING turns on the "[boot-timing]" lines that VisitsEveryViewAndQuits checks. The
    // environment belongs to the whole process, so values set here stay set for every later test
    // in it.
    platform_env_set("LNG_BOOT_TIMING", "1");
    // An empty value clears whatever an earlier test left in this variable.
    platform_env_set("STAND_IN_GAME_EXIT", "");
    // In sanitized builds the GL and desktop libraries SDL loads and unloads
    // leave leaks whose stacks cannot be read, so no suppression can name them;
    // leaks in our own code are checked by the unit tests.
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
  }

  // The script is set only for this one run and cleared afterwards, because the environment is
  // shared by the process and any later launch would otherwise replay it.
  LauncherRun run(const std::string& script, const std::vector<std::string>& args = {}) {
    platform_env_set("LNG_SCRIPT", script.c_str());
    LauncherRun r = lngtest::run_launcher(root, args);
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }

  std::string shot(const std::string& name) { return lngtest::utf8(shots / (name + ".png")); }
};

TEST_F(Window, VisitsEveryViewAndQuits) {
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  // The script runs 14 commands: wait, shot, then a view, a wait and a shot for each of settings,
  // controller and credits, then the dashboard view, a wait and quit. That count is what the
  // "[dbg] script: 14 commands" line must report.
  std::string script = "wait:2;shot:" + shot("dashboard") + ";view:settings;wait:1;shot:" + shot("settings") +
                       ";view:controller;wait:1;shot:" + shot("controller") + ";view:credits;wait:1;shot:" +
                       shot("credits") + ";view:dashboard;wait:1;quit";
  LauncherRun r = run(script);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("[dbg] script: 14 commands"), std::string::npos) << r.output;

  // Every mark of a normal run, in order.
  size_t at = 0;
  // Each search starts where the previous mark was found, so a mark printed before the one listed
  // ahead of it fails the test. The leading two spaces and the trailing newline make each mark
  // match only as a whole line.
  for (const char* mark : {"vk:run_window:enter", "vk:platform_open:begin", "vk:platform_open:window+gl_ready",
                           "vk:model+binds_ready", "vk:backend_run:begin", "vk:imgui_gl_ready", "vk:textures_loaded",
                           "vk:fonts_built", "vk:first_swap", "vk:action_requested", "vk:input_closed",
                           "vk:backend_closed", "vk:platform_closed"}) {
    size_t next = r.output.find(std::string("  ") + mark + "\n", at);
    ASSERT_NE(next, std::string::npos) << mark << "\n" << r.output;
    at = next;
  }
  // The first timing line is the entry point itself, so both its step time and its running total
  // are zero.
  EXPECT_NE(r.output.find("[boot-timing] +    0.0 ms  total     0.0 ms  vk:run_window:enter"), std::string::npos);

  Shot dashboard, settings, credits;
  ASSERT_TRUE(dashboard.load(shot("dashboard")));
  ASSERT_TRUE(settings.load(shot("settings")));
  ASSERT_TRUE(credits.load(shot("credits")));
  // With no remembered size, the window opens at 1100 by 880.
  EXPECT_EQ(dashboard.w, 1100);
  EXPECT_EQ(dashboard.h, 880);
  // Not blank: the header and the body have content.
  EXPECT_GT(dashboard.colours(0, 0, dashboard.w, 80), 8);
  EXPECT_GT(dashboard.colours(0, 120, dashboard.w, 780), 8);
  // The dark green theme: the bottom-left corner is the background colour.
  const unsigned char* corner = dashboard.at(2, dashboard.h - 3);
  EXPECT_LT(corner[0], 40);
  EXPECT_GT(corner[1], corner[0]);
  EXPECT_LT(corner[2], corner[1]);
  // A page change changes the body but not the header row's brand and title.
  EXPECT_GT(credits.difference(dashboard, 140, 700), 0.02);
  // The rows from 0 to 50 must differ from the dashboard less than the body rows do. Because of
  // that, a page change that redraws the header would fail here.
  EXPECT_LT(credits.difference(dashboard, 0, 50), credits.difference(dashboard, 140, 700));

  // Quit still writes both files; the ROM stays as it was.
  EXPECT_EQ(read_file(root / "settings.toml"),
            "[launcher]\nrom = \"game.nds\"\nskip = false\n\n[graphics]\nresolution = 3\nlinear_filtering = false\n"
            "smoothing_2d = \"xbr\"\nhd_letters = true\ntexture_smoothing = 2\n\n[display]\nfullscreen = \"off\"\n"
            "screen_layout = \"stacked\"\nwindow_scale = 2\n\n[audio]\nvolume = 100\n\n[input]\ndeadzone = 15\nsource = \"keyboard\"\n\n"
            "[discord]\npresence = true\nshow_names = true\nshow_bells = true\n\n[saves]\nbackup_on_launch = true\n"
            "keep_backups = 30\n");
  EXPECT_NE(read_file(root / "keybinds.ini").find("[pad1]"), std::string::npos);
  EXPECT_EQ(read_file(root / "launcher-window.ini"),
            "# Launcher dimensions in logical UI units.\nlogical_width=1100\nlogical_height=880\n");
  // Only a started game writes last-run.log, so its absence shows that Quit started nothing.
  EXPECT_FALSE(fs::exists(root / "logs" / "last-run.log"));  // Quit starts nothing
}

TEST_F(Window, PlayStartsTheGameWithTheChosenRom) {
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  LauncherRun r = run("press:PLAY;wait:30");
  ASSERT_EQ(r.code, 0) << r.output;
  std::string log = lngtest::lf_lines(read_file(root / "logs" / "last-run.log"));
  EXPECT_NE(log.find("arg[3]=game.nds\n"), std::string::npos) << r.output << log;
  EXPECT_NE(read_file(root / "settings.toml").find("rom = \"game.nds\""), std::string::npos);
  EXPECT_NE(r.output.find("[dbg] press: \"PLAY\" at "), std::string::npos) << r.output;
}

TEST_F(Window, ReturnRightAfterOpeningPressesPlay) {
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  // Return is sent before any wait, on the first frames after the window opens.
  LauncherRun r = run("key:Return;wait:30");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(lngtest::lf_lines(read_file(root / "logs" / "last-run.log")).find("arg[3]=game.nds\n"), std::string::npos) << r.output;
}

TEST_F(Window, PressingAControlThatIsNotDrawnSaysSoAndGoesOn) {
  // An unknown label is logged and skipped, and the script goes on to quit with code 0.
  LauncherRun r = run("press:No Such Control;quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("[dbg] press: no control labelled \"No Such Control\" is drawn\n"), std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(root / "logs" / "last-run.log"));
}

TEST_F(Window, SmokeFramesCloseTheWindowByThemselves) {
  // With an empty script, only the frame limit closes the window. The limit is cleared afterwards
  // so later runs do not inherit it.
  platform_env_set("LNG_SMOKE_FRAMES", "3");
  LauncherRun r = run("");
  platform_env_set("LNG_SMOKE_FRAMES", "");
  EXPECT_EQ(r.code, 0) << r.output;  // a close without an action is Quit
  EXPECT_NE(r.output.find("vk:first_swap"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(root / "logs" / "last-run.log"));
  EXPECT_TRUE(fs::exists(root / "launcher-window.ini"));
}

TEST_F(Window, RemembersAResizedWindow) {
  // The requested size is both drawn and written back as it is, in logical units.
  LauncherRun r = run("size:900x700;wait:2;shot:" + shot("resized") + ";quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(read_file(root / "launcher-window.ini"),
            "# Launcher dimensions in logical UI units.\nlogical_width=900\nlogical_height=700\n");
  Shot s;
  ASSERT_TRUE(s.load(shot("resized")));
  EXPECT_EQ(s.w, 900);
  EXPECT_EQ(s.h, 700);
}

// Where the script found a control: the x of "[dbg] VERB: "LABEL" at X,Y", or -1e9.
double control_x(const std::string& output, const std::string& verb, const std::string& label) {
  std::string mark = "[dbg] " + verb + ": \"" + label + "\" at ";
  size_t at = output.find(mark);
  return at == std::string::npos ? -1e9 : std::atof(output.c_str() + at + mark.size());
}

TEST_F(Window, KeepsItsMinimumSizeAndTheSkipDialogFitsIntoIt) {
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  // A request for 420 by 300 is held at the minimum size of 820 by 600. "Skip launcher on boot"
  // opens the dialog, hovering Cancel records where that button was drawn, and "Skip on Boot"
  // confirms the choice.
  LauncherRun r = run("size:420x300;wait:2;shot:" + shot("minimum") +
                      ";press:Skip launcher on boot;hover:Cancel;wait:2;shot:" + shot("skip-dialog") +
                      ";press:Skip on Boot;wait:5;quit");
  ASSERT_EQ(r.code, 0) << r.output;
  Shot s;
  ASSERT_TRUE(s.load(shot("minimum")));
  EXPECT_EQ(s.w, 820);
  EXPECT_EQ(s.h, 600);
  // The remembered size is the size the window was held at, not the size that was requested.
  EXPECT_EQ(read_file(root / "launcher-window.ini"),
            "# Launcher dimensions in logical UI units.\nlogical_width=820\nlogical_height=600\n");
  // The dialog's buttons are inside the window, and pressing one works.
  double cancel_x = control_x(r.output, "hover", "Cancel");
  EXPECT_GE(cancel_x, 0.0) << r.output;
  EXPECT_LT(cancel_x, 820.0) << r.output;
  EXPECT_NE(read_file(root / "settings.toml").find("skip = true"), std::string::npos) << r.output;
}

TEST_F(Window, ASmallerRememberedSizeOpensAtTheMinimum) {
  // A remembered size below the minimum is raised to 820 by 600 when the window opens.
  write_file(root / "launcher-window.ini", "logical_width=420\nlogical_height=300\n");
  LauncherRun r = run("wait:2;shot:" + shot("remembered-small") + ";quit");
  ASSERT_EQ(r.code, 0) << r.output;
  Shot s;
  ASSERT_TRUE(s.load(shot("remembered-small")));
  EXPECT_EQ(s.w, 820);
  EXPECT_EQ(s.h, 600);
}

TEST_F(Window, NoWindowMeansTheGameStartsWithTheSettingsItStartedWith) {
  // With no display the window cannot open: the run-window result is 2.
  platform_env_set("DISPLAY", "");
  // An empty DISPLAY together with the x11 driver makes SDL_Init fail, so the window cannot open.
  platform_env_set("SDL_VIDEO_DRIVER", "x11");
  write_file(root / "settings.toml", "[launcher]\nskip = true\nrom = \"game.nds\"\n");
  // With "--launcher" and skip = true, the run still reaches the game. skip is written back as
  // false, and the game is given the ROM from settings.toml.
  LauncherRun r = run("quit", {"--launcher"});
  platform_env_set("SDL_VIDEO_DRIVER", "");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("[launcher] SDL_Init failed"), std::string::npos) << r.output;
  EXPECT_NE(read_file(root / "settings.toml").find("skip = false"), std::string::npos);
  EXPECT_NE(lngtest::lf_lines(read_file(root / "logs" / "last-run.log")).find("arg[3]=game.nds\n"), std::string::npos);
}

}  // namespace
