// Every page of the real window used with a gamepad alone and with the
// keyboard alone, under a private X server: the d-pad or the arrows move the
// focus (checked on the way with the script's focused:, which also wants the
// control wholly in view), A or Return presses, B or Escape backs out of a
// list or a question. Each run changes one value on one page; the file it
// lands in is read afterwards. The focus frame is looked for in screenshots.
#include "install_support.h"
#include "platform/platform.h"
#include "screenshot_support.h"
#include "test_support.h"
#include "tools/make_test_save/save_maker.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lngtest::LauncherRun;
using lngtest::read_file;
using lngtest::Shot;
using lngtest::write_file;

const char kRiverMod[] = "# Makes the river in town run faster.\n[mod]\nname = \"Fast river\"\nenabled = false\n";

std::string save_bytes(const char* town, const char* player, uint32_t bells) {
  lngtools::SaveBlockSpec b;
  lngtools::encode_save_text(town, &b.town, nullptr);
  lngtools::encode_save_text(player, &b.players[0], nullptr);
  b.bells = bells;
  std::vector<uint8_t> bytes = lngtools::make_save_file(b, b, lngtools::kSaveFileSize);
  return std::string(bytes.begin(), bytes.end());
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

enum class Input { kPad, kKeys };

// A script of moves and presses, the same for both inputs: up, down, left,
// right, ok (A / Return), back (B / Escape); any other step (focused:, shot:,
// wait:, key:, padtap:) is a command of its own. A press that opens or closes
// something gets frames to do it.
std::string script(Input input, const std::vector<std::string>& steps) {
  const bool pad = input == Input::kPad;
  std::string s = pad ? "padattach:Test Pad;wait:3;" : "wait:3;";
  for (const std::string& step : steps) {
    const struct {
      const char* name;
      const char* button;
      const char* key;
    } kMoves[] = {{"up", "dpup", "Up"},     {"down", "dpdown", "Down"}, {"left", "dpleft", "Left"},
                  {"right", "dpright", "Right"}, {"ok", "a", "Return"}, {"back", "b", "escape"}};
    bool move = false;
    for (const auto& m : kMoves) {
      if (step != m.name) continue;
      s += pad ? std::string("padtap:") + m.button + ";" : std::string("key:") + m.key + ";";
      if (step == "ok" || step == "back") s += "wait:3;";
      move = true;
    }
    if (!move) s += step + ";";
  }
  return s + (pad ? "paddetach;wait:2;quit" : "wait:2;quit");
}

// From the window's start (PLAY has the focus) to a button of the header.
const std::vector<std::string> kToHeader = {"up", "up", "up", "up", "up", "focused:Credits"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Navigation : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"navigation"};
  fs::path root = scratch / "Larkmoor Native";
  fs::path home = scratch / "home";
  fs::path shots = fs::path(LNG_SHOTS_DIR);
  std::string current = save_bytes("Pine", "Ana", 100);
  std::string older = save_bytes("Oak", "Bo", 1000);

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(shots);
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("SDL_VIDEO_DRIVER", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("LNG_TEST_PADS", "1");
    platform_env_set("LNG_NO_DESKTOP_PICKER", "1");  // the built-in browser, never a desktop dialog
    platform_env_set("XDG_CACHE_HOME", (scratch / "cache").c_str());
    platform_env_set("STAND_IN_GAME_EXIT", "");
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
  }
  void TearDown() override { platform_env_set("LNG_TEST_PADS", ""); }

  // A fresh installation: built, with a ROM, a mod, a save and a backup; or,
  // for the setup page, not built and without a ROM (the one to choose is
  // the only file in the home folder, where the built-in browser opens).
  void install(bool built) {
    fs::remove_all(root);
    fs::remove_all(home);
    fs::create_directories(root / "kit");
    fs::create_directories(home);
    fs::copy_file(LNG_LAUNCHER_BIN, root / "LarkmoorNative");
    lngtest::copy_assets(root);
    if (!built) {
      fs::copy_file(LNG_TEST_ROM, home / "my dump.nds");
      return;
    }
    fs::create_directories(root / "game");
    fs::copy_file(LNG_STAND_IN_GAME_BIN, root / "game" / "cobalt_runner");
    write_file(root / "game" / "built.txt", "0.1\n");
    fs::copy_file(LNG_TEST_ROM, root / "game.nds");
    write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
    write_file(root / "mods" / "river.toml", kRiverMod);
    write_file(root / "velm.sav", current);
    write_file(root / "backups" / "velm-20240314-093000.sav", older);
  }

  LauncherRun run(const std::string& text) {
    lngtest::ScopedEnv script_env("LNG_SCRIPT", text);
    lngtest::ScopedEnv home_env("HOME", home.string());
    return lngtest::run_launcher(root, {});
  }

  std::string shot(Input input, const std::string& name) {
    return (shots / ((input == Input::kPad ? "nav-pad-" : "nav-keys-") + name + ".png")).string();
  }

  struct Page {
    const char* name;
    bool built;
    std::vector<std::string> steps;
    std::function<void(Navigation&, Input)> check;
  };

  // One run per page: it is reached and changed by `input` alone.
  void every_page(Input input) {
    const bool pad = input == Input::kPad;
    const std::vector<Page> pages = {
        {"dashboard", true,
         // The question is first put away with B / Escape, then answered.
         {"left", "focused:Skip launcher on boot", "ok", "focused:Cancel", "back", "focused:Skip launcher on boot",
          "ok", "right", "focused:Skip on Boot", "ok"},
         [](Navigation& t, Input) { EXPECT_TRUE(has(t.settings(), "[launcher]\nrom = \"game.nds\"\nskip = true\n")); }},
        {"settings", true,
         // B / Escape closes the opened list and leaves the focus on it, not on PLAY.
         kToHeader + std::vector<std::string>{"left", "left", "left", "focused:Settings", "ok", "focused:< Back",
                                              "down", "focused:##voldown", "left", "focused:##scale", "ok",
                                              "focused:2x", "back", "focused:##scale",
                                              "shot:" + shot(input, "settings"), "ok", "down", "down",
                                              "focused:4x", "ok", "focused:##scale"},
         [](Navigation& t, Input) {
           EXPECT_TRUE(has(t.settings(), "window_scale = 4\n")) << t.settings();
           EXPECT_TRUE(has(t.settings(), "volume = 100\n")) << t.settings();
         }},
        {"controller", true,
         pad ? std::vector<std::string>{"up", "up", "up", "focused:Configure", "ok", "focused:< Back", "down", "down",
                                        "left", "up", "focused:##csrc", "ok", "down", "down", "focused:##pad0", "ok",
                                        "down", "down", "down", "right", "right", "right", "focused:##bind7_0",
                                        "shot:" + shot(input, "controller"), "ok", "padtap:x", "wait:3",
                                        "focused:##bind7_0"}
             : std::vector<std::string>{"up", "up", "up", "focused:Configure", "ok", "focused:< Back", "down",
                                        "down", "down", "down", "focused:##bind7_0",
                                        "shot:" + shot(input, "controller"), "ok", "key:q", "wait:3",
                                        "focused:##bind7_0"},
         [](Navigation& t, Input in) {
           const std::string binds = read_file(t.root / "keybinds.ini");
           if (in == Input::kPad) {
             EXPECT_TRUE(has(t.settings(), "source = \"gamepad\"\n")) << t.settings();
             EXPECT_TRUE(has(binds, "\n[pad1]\n")) << binds;
             EXPECT_TRUE(has(binds.substr(binds.find("\n[pad1]\n")), "\ny       = x\n")) << binds;
           } else {
             EXPECT_TRUE(has(binds, "[player1]\nup      = Up\n")) << binds;
             EXPECT_TRUE(has(binds.substr(0, binds.find("\n[pad1]\n")), "\ny       = Q\n")) << binds;
           }
         }},
        {"saves", true,
         // The question is put away first: the save stays; then Replace restores the backup.
         kToHeader + std::vector<std::string>{"left", "left", "focused:Saves", "ok", "focused:< Back", "down",
                                              "focused:##backup0", "ok", "focused:Replace", "back",
                                              "focused:##backup0", "ok", "focused:Replace", "ok"},
         [](Navigation& t, Input) {
           EXPECT_TRUE(read_file(t.root / "velm.sav") == t.older) << "the backup was not restored";
           // Restoring copied the save it replaced into the backups first.
           size_t copies = 0;
           for (const auto& e : fs::directory_iterator(t.root / "backups")) copies += read_file(e.path()) == t.current;
           EXPECT_EQ(copies, 1u);
         }},
        {"mods", true,
         kToHeader + std::vector<std::string>{"left", "focused:Mods", "ok", "focused:< Back", "down", "down", "down",
                                              "down", "down", "down", "focused:Enable Fast river", "ok",
                                              "focused:Disable Fast river", "down", "down", "down", "down", "down",
                                              "down", "focused:Disable Save backups"},
         [](Navigation& t, Input) { EXPECT_TRUE(has(t.settings(), "\n[mods]\nriver = \"on\"\n")) << t.settings(); }},
        {"setup", false,
         // The browser opens with its File field taking keys; up goes into the list.
         {"up", "focused:Choose Your ROM...", "ok", "wait:3", "up", "focused:my dump.nds", "ok", "ok", "wait:3",
          "down", "focused:Set Up"},
         [](Navigation& t, Input) {
           EXPECT_EQ(read_file(t.root / "rom.cfg"), (t.home / "my dump.nds").string() + "\n");
         }},
    };
    for (const Page& page : pages) {
      SCOPED_TRACE(page.name);
      install(page.built);
      const std::string text = script(input, page.steps);
      LauncherRun r = run(text);
      ASSERT_EQ(r.code, 0) << r.output;
      EXPECT_EQ(count(r.output, "[dbg] focused: \""), count(text, "focused:")) << r.output;
      EXPECT_FALSE(has(r.output, "[dbg] focused: expected")) << r.output;
      EXPECT_FALSE(has(r.output, "[dbg] pad tap refused")) << r.output;
      page.check(*this, input);
    }
  }

  std::string settings() { return read_file(root / "settings.toml"); }
};

// Pixels close to the theme's focus colour: only the focus frame has it.
int focus_pixels(const Shot& shot) {
  int n = 0;
  for (int y = 0; y < shot.h; ++y) {
    for (int x = 0; x < shot.w; ++x) {
      const unsigned char* c = shot.at(x, y);
      if (std::abs(c[0] - 110) + std::abs(c[1] - 195) + std::abs(c[2] - 240) < 40) ++n;
    }
  }
  return n;
}

TEST_F(Navigation, EveryPageWithAGamepadAlone) {
  every_page(Input::kPad);
  // The focus frame is drawn in the theme's colour around the control the
  // pad reached, inside the page's cards.
  for (const char* page : {"settings", "controller"}) {
    SCOPED_TRACE(page);
    Shot s;
    ASSERT_TRUE(s.load(shot(Input::kPad, page)));
    EXPECT_GT(focus_pixels(s), 300);
  }
}

TEST_F(Navigation, EveryPageWithTheKeyboardAlone) { every_page(Input::kKeys); }

}  // namespace
