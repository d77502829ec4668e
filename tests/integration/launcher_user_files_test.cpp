// The user's settings and bind files under a real window run: a FIFO in a
// file's place never holds up the start and is still a FIFO afterwards, and a
// file the user cannot read is told once and kept byte for byte after Quit
// while the other files are still saved.
#include "install_support.h"
#include "platform/platform.h"
#include "support/ordinary_user.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using lngtest::LauncherRun;
using lngtest::read_file;
using lngtest::write_file;

// A window run takes a few seconds; one that has not ended by then hangs.
constexpr std::chrono::seconds kHang{90};

const char kSettings[] = "# my settings\n[launcher]\nrom = \"game.nds\"\n[audio]\nvolume = 35 # quiet\n";
const char kControls[] = "# mine\n[player1]\nup = W\n";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class UserFiles : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"user-files"};
  fs::path root = scratch / "Larkmoor Native";

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(root / "kit");
    fs::create_directories(root / "game");
    fs::copy_file(LNG_LAUNCHER_BIN, root / "LarkmoorNative");
    fs::copy_file(LNG_STAND_IN_GAME_BIN, root / "game" / "cobalt_runner");
    fs::copy_file(LNG_TEST_HOST_BIN, root / "test_host");
    lngtest::copy_assets(root);
    write_file(root / "game" / "built.txt", "0.1\n");
    fs::copy_file(LNG_TEST_ROM, root / "game.nds");
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("STAND_IN_GAME_EXIT", "");
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
  }

  // Runs `program` of the installation with `args` and the script; `as_user`
  // runs it as an ordinary user (root reads any file). False when it hung.
  bool run(const std::string& program, const std::vector<std::string>& args, const std::string& script,
           LauncherRun* r, bool as_user = false) {
    PlatformSpawn spawn;
    spawn.argv = {(root / program).string()};
    spawn.argv.insert(spawn.argv.end(), args.begin(), args.end());
    spawn.cwd = root.string();
    if (as_user) {
      EXPECT_TRUE(lngtest::give_to_ordinary_user(scratch.path()));
      spawn.argv = lngtest::ordinary_user_command(spawn.argv);
    }
    // The ordinary user's caches go to the scratch folder, never to root's home.
    lngtest::ScopedEnv home("HOME", scratch.path().string());
    lngtest::ScopedEnv cache("XDG_CACHE_HOME", (scratch / "cache").string());
    lngtest::ScopedEnv steps("LNG_SCRIPT", script);
    return lngtest::run_within(spawn, kHang, r);
  }
  std::string shot(const char* name) { return (scratch / (std::string(name) + ".png")).string(); }
};

// Each file the launcher reads at start, as a FIFO without a writer: the
// window opens (its screenshot is taken), the script quits it, and the FIFO
// is left as it is. The shell's files are told in a warning, the window's
// own on standard error (and its status line).
TEST_F(UserFiles, FifosDoNotHoldUpTheWindow) {
  struct Case {
    const char* file;
    const char* told;
  };
  const Case cases[] = {
      {"keybinds.ini", "Larkmoor Native: keybinds.ini couldn't be read (it is not a regular file)."},
      {"settings.toml", "Larkmoor Native: settings.toml couldn't be read (it is not a regular file)."},
      {"launcher.ini", "[launcher] cannot read launcher.ini (it is not a regular file); it is left as it is"},
      {"launcher-window.ini",
       "[launcher] cannot read launcher-window.ini (it is not a regular file); it is left as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(root / "settings.toml", kSettings);
    fs::remove(root / c.file);
    ASSERT_EQ(mkfifo((root / c.file).c_str(), 0644), 0);
    LauncherRun r;
    ASSERT_TRUE(run("LarkmoorNative", {}, "wait:2;shot:" + shot(c.file) + ";quit", &r)) << r.output;
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot(c.file))) << r.output;  // the window was there
    EXPECT_TRUE(has(r.output, c.told)) << r.output;
    EXPECT_TRUE(fs::is_fifo(root / c.file));
    fs::remove(root / c.file);
  }
}

// The Super Nintendo host's settings file, named config.ini when the host
// names none, read before the window opens.
TEST_F(UserFiles, FifoConfigIniDoesNotHoldUpTheHostWindow) {
  ASSERT_EQ(mkfifo((root / "config.ini").c_str(), 0644), 0);
  LauncherRun r;
  ASSERT_TRUE(run("test_host", {"--system", "snes", "--settings-path", ""},
                  "wait:2;shot:" + shot("config") + ";view:settings;wait:1;caphk:0;key:F11;wait:2;quit", &r))
      << r.output;
  EXPECT_EQ(r.code, 1) << r.output;  // Quit
  EXPECT_TRUE(fs::exists(shot("config"))) << r.output;
  EXPECT_TRUE(has(r.output, "[launcher] cannot read config.ini (it is not a regular file); it is left as it is"))
      << r.output;
  EXPECT_TRUE(fs::is_fifo(root / "config.ini"));
}

// settings.toml or keybinds.ini with no permissions at all: after Quit it is
// as it was, byte for byte, the user was told once, and the other file is
// still saved with the window's choices.
TEST_F(UserFiles, UnreadableFilesAreToldAndKeptWhileTheOtherIsSaved) {
  struct Case {
    const char* locked;
    const char* told;
  };
  const Case cases[] = {
      {"settings.toml",
       "Larkmoor Native: settings.toml couldn't be read (Permission denied). The launcher leaves it as it is, so "
       "the settings you change now won't be saved.\n"},
      {"keybinds.ini",
       "Larkmoor Native: keybinds.ini couldn't be read (Permission denied). The launcher leaves it as it is, so "
       "the controls you change now won't be saved.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locked);
    write_file(root / "settings.toml", kSettings);
    write_file(root / "keybinds.ini", kControls);
    ASSERT_EQ(chmod((root / c.locked).c_str(), 0), 0);
    LauncherRun r;
    ASSERT_TRUE(run("LarkmoorNative", {}, "view:settings;wait:1;press:##voldown;wait:2;quit", &r, true))
        << r.output;
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(has(r.output, c.told)) << r.output;
    EXPECT_EQ(r.output.find(c.told), r.output.rfind(c.told)) << "told once\n" << r.output;
    chmod((root / c.locked).c_str(), 0600);
    const std::string settings = read_file(root / "settings.toml");
    const std::string controls = read_file(root / "keybinds.ini");
    if (std::string(c.locked) == "settings.toml") {
      EXPECT_EQ(settings, kSettings);
      EXPECT_TRUE(has(controls, "[player1]\nup      = W\n")) << controls;  // saved in the game's format
    } else {
      EXPECT_EQ(controls, kControls);
      EXPECT_TRUE(has(settings, "volume = 30 # quiet\n")) << settings;  // 35, one step down
    }
  }
}

}  // namespace
