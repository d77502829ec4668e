// The real launcher window on native Wayland (a headless weston), where SDL sizes
// windows in points: a scaled desktop must not enlarge the window or the size it
// remembers.
#include "install_support.h"
#include "platform/platform.h"
#include "screenshot_support.h"
#include "test_support.h"
#include "weston_display.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using lngtest::LauncherRun;
using lngtest::read_file;
using lngtest::Shot;
using lngtest::write_file;

// Where the script found a control: "[dbg] hover: "LABEL" at X,Y" as X and Y.
bool control_at(const std::string& output, const std::string& label, double* x, double* y) {
  std::string mark = "[dbg] hover: \"" + label + "\" at ";
  size_t at = output.find(mark);
  if (at == std::string::npos) return false;
  char* end = nullptr;
  *x = std::strtod(output.c_str() + at + mark.size(), &end);
  if (!end || *end != ',') return false;
  *y = std::strtod(end + 1, nullptr);
  return true;
}

class WaylandWindow : public ::testing::TestWithParam<int> {
 protected:
  lngtest::ScratchDir scratch{"wayland"};
  fs::path root = scratch / "Larkmoor Native";
  lngtest::WestonDisplay weston;

  void SetUp() override {
    if (!weston.start(scale())) GTEST_SKIP() << "no headless Wayland compositor: " << weston.why();
    fs::create_directories(root / "kit");
    fs::create_directories(root / "game");
    fs::copy_file(LNG_LAUNCHER_BIN, root / "LarkmoorNative");
    fs::copy_file(LNG_STAND_IN_GAME_BIN, root / "game" / "cobalt_runner");
    lngtest::copy_assets(root);
    write_file(root / "game" / "built.txt", "0.1\n");
    fs::copy_file(LNG_TEST_ROM, root / "game.nds");
    write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  }

  int scale() const { return GetParam(); }

  LauncherRun run(const std::string& script) {
    lngtest::ScopedEnv driver("SDL_VIDEO_DRIVER", "wayland");
    lngtest::ScopedEnv display("WAYLAND_DISPLAY", weston.socket());
    lngtest::ScopedEnv runtime("XDG_RUNTIME_DIR", weston.runtime_dir());
    lngtest::ScopedEnv x11("DISPLAY", nullptr);
    lngtest::ScopedEnv forced("LNG_FORCE_SCALE", nullptr);
    lngtest::ScopedEnv hidden("LNG_TEST_HIDDEN", "1");
    lngtest::ScopedEnv commands("LNG_SCRIPT", script);
    lngtest::ScopedEnv game("STAND_IN_GAME_EXIT", "");
    // See the X11 window tests: the desktop libraries SDL loads leave unreadable leaks.
    lngtest::ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0");
    return lngtest::run_launcher(root, {});
  }

  std::string shot(const std::string& name) { return (scratch / (name + ".png")).string(); }
};

TEST_P(WaylandWindow, OpensAtItsSizeInPointsAndRemembersItUnscaled) {
  // First run: the default size; the page is drawn at the desktop's scale.
  LauncherRun first = run("wait:2;hover:PLAY;shot:" + shot("first") + ";quit");
  ASSERT_EQ(first.code, 0) << first.output;
  Shot s;
  ASSERT_TRUE(s.load(shot("first"))) << first.output;
  EXPECT_EQ(s.w, 1100 * scale()) << first.output;
  EXPECT_EQ(s.h, 880 * scale()) << first.output;
  EXPECT_GT(s.colours(0, 0, s.w, s.h / 10), 8);  // the header is drawn, not blank
  EXPECT_EQ(read_file(root / "launcher-window.ini"),
            "# Launcher dimensions in logical UI units.\nlogical_width=1100\nlogical_height=880\n");
  // The layout is the same in points at every scale: PLAY sits in the bottom-right corner.
  double x = 0, y = 0;
  ASSERT_TRUE(control_at(first.output, "PLAY", &x, &y)) << first.output;
  EXPECT_GT(x, 1100 * 0.75);
  EXPECT_LT(x, 1100.0);
  EXPECT_GT(y, 880 * 0.85);
  EXPECT_LT(y, 880.0);

  // Second run: a remembered size opens as that size and is written back unchanged.
  write_file(root / "launcher-window.ini", "logical_width=900\nlogical_height=700\n");
  LauncherRun second = run("wait:2;shot:" + shot("second") + ";quit");
  ASSERT_EQ(second.code, 0) << second.output;
  ASSERT_TRUE(s.load(shot("second"))) << second.output;
  EXPECT_EQ(s.w, 900 * scale());
  EXPECT_EQ(s.h, 700 * scale());
  EXPECT_EQ(read_file(root / "launcher-window.ini"),
            "# Launcher dimensions in logical UI units.\nlogical_width=900\nlogical_height=700\n");
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandWindow, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "scale" + std::to_string(info.param);
                         });

}  // namespace
