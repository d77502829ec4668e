// The real launcher binary in temporary installations, with the stand-in game.
#include "install_support.h"
#include "platform/platform.h"
#include "shell/app/log_caps.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::write_file;

using lngtest::LauncherRun;

class Installation : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"install"};
  fs::path root = scratch / "Larkmoor Native";

  void SetUp() override {
    platform_env_set("LNG_TEST_HIDDEN", "1");  // warnings go to standard error
    platform_env_set("STAND_IN_GAME_EXIT", "");
    // No display: the window cannot open (result 2), so nothing waits for a person.
    platform_env_set("DISPLAY", "");
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("SDL_VIDEO_DRIVER", "x11");
    platform_env_set("LNG_SCRIPT", "");
    lay_out(root);
  }

  // A release installation: the launcher, "kit" beside it and a built game.
  static void lay_out(const fs::path& at) {
    fs::create_directories(at / "kit");
    fs::create_directories(at / "game");
    fs::copy_file(LNG_LAUNCHER_BIN, at / "LarkmoorNative");
    fs::copy_file(LNG_STAND_IN_GAME_BIN, at / "game" / "cobalt_runner");
    write_file(at / "game" / "built.txt", "0.1\n");
  }

  // Started from elsewhere: the launcher must enter its own folder.
  LauncherRun run(const std::vector<std::string>& args = {}, const fs::path& at = {}) {
    return lngtest::run_launcher(at.empty() ? root : at, args, scratch.path().string());
  }

  std::string game_log() { return read_file(root / "logs" / "last-run.log"); }
};

TEST_F(Installation, SkipStartsTheGameDirectlyWithItsCommandLine) {
  write_file(root / "settings.toml", "[launcher]\nskip = true\nrom = \"roms/my game.nds\"\n");
  LauncherRun r = run({"--setup"});  // ignored by a release installation
  EXPECT_EQ(r.code, 0) << r.output;
  std::string log = game_log();
  EXPECT_NE(log.find("[stand-in game] started in " + root.string() + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find("arg[0]=" + (root / "game" / "cobalt_runner").string() + "\narg[1]=bios\n"
                     "arg[2]=--rom\narg[3]=roms/my game.nds\narg[4]=--config\narg[5]=game.toml\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("arg[16]=--diagnostics\narg[17]=off\narg[18]=--no-coverage-manifest\n"),
            std::string::npos);
  EXPECT_NE(log.find("[stand-in game] exiting with 0"), std::string::npos);  // stderr goes there too
  EXPECT_TRUE(fs::is_directory(root / "bios"));
  // A direct start touches neither the controls nor the settings.
  EXPECT_FALSE(fs::exists(root / "keybinds.ini"));
  EXPECT_EQ(read_file(root / "settings.toml"), "[launcher]\nskip = true\nrom = \"roms/my game.nds\"\n");
}

TEST_F(Installation, GameExitCodeIsPassedOnAndReported) {
  write_file(root / "settings.toml", "[launcher]\nskip = true\n");
  platform_env_set("STAND_IN_GAME_EXIT", "1");
  LauncherRun r = run();
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Larkmoor Native: The game stopped with an error (0x00000001). What it "
                          "printed is in logs/last-run.log.\n"),
            std::string::npos)
      << r.output;
  platform_env_set("STAND_IN_GAME_EXIT", "77");
  EXPECT_EQ(run().code, 77);
}

TEST_F(Installation, EachRunOverwritesTheGameLog) {
  write_file(root / "settings.toml", "[launcher]\nskip = true\n");
  write_file(root / "logs" / "last-run.log", std::string(100000, '~'));
  platform_env_set("STAND_IN_GAME_EXIT", "5");
  run();
  platform_env_set("STAND_IN_GAME_EXIT", "");
  LauncherRun r = run();
  EXPECT_EQ(r.code, 0);
  std::string log = game_log();
  EXPECT_EQ(log.find('~'), std::string::npos);
  EXPECT_EQ(log.find("exiting with 5"), std::string::npos);
  EXPECT_NE(log.find("exiting with 0"), std::string::npos);
}

// A game that floods its output cannot fill the disk: its log keeps the
// start of the run and its end, and the exit code is passed on as ever.
TEST_F(Installation, AFloodingGameLeavesALogWithinItsCap) {
  write_file(root / "settings.toml", "[launcher]\nskip = true\n");
  lngtest::ScopedEnv flood("STAND_IN_GAME_FLOOD_MB", "20");
  lngtest::ScopedEnv exit_code("STAND_IN_GAME_EXIT", "3");
  LauncherRun r = run();
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.output.find("The game stopped with an error (0x00000003). What it printed is in logs/last-run.log."),
            std::string::npos)
      << r.output;
  std::string log = game_log();
  EXPECT_LE(log.size(), velm::kGameLogCap);
  EXPECT_EQ(log.rfind("[stand-in game] started in " + root.string() + "\narg[0]=", 0), 0u) << log.substr(0, 200);
  EXPECT_NE(log.find(" bytes left out ...]\n[stand-in game] frame "), std::string::npos);
  const std::string end = "drawn\n[stand-in game] exiting with 3\n";
  ASSERT_GT(log.size(), end.size());
  EXPECT_EQ(log.substr(log.size() - end.size()), end);
}

TEST_F(Installation, FailedStartIsReported) {
  write_file(root / "settings.toml", "[launcher]\nskip = true\n");
  fs::remove(root / "game" / "cobalt_runner");
  write_file(root / "game" / "cobalt_runner", "not a program");  // present, so "built", but not startable
  LauncherRun r = run();
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Larkmoor Native: The game couldn't start (system error 13: Permission denied):\n" +
                          (root / "game" / "cobalt_runner").string() + "\n"),
            std::string::npos)
      << r.output;
}

// Without a window the launcher writes back what it started with and starts the game.
TEST_F(Installation, WithoutAWindowSettingsAreWrittenBackAndTheGameStarts) {
  write_file(root / "settings.toml",
             "# my settings\n[graphics]\nresolution = 9  # too high\n[display]\n"
             "fullscreen = \"sideways\"\n[launcher]\nskip = true\n");
  LauncherRun r = run({"--launcher"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(read_file(root / "settings.toml"),
            "# my settings\n[graphics]\nresolution = 4  # too high\nlinear_filtering = false\n"
            "smoothing_2d = \"xbr\"\nhd_letters = true\ntexture_smoothing = 2\n[display]\n"
            "fullscreen = \"off\"\nscreen_layout = \"stacked\"\nwindow_scale = 2\n[launcher]\nskip = false\n"
            "rom = \"velm.nds\"\n\n[audio]\nvolume = 100\n\n[input]\ndeadzone = 15\nsource = \"keyboard\"\n\n[discord]\npresence = true\n"
            "show_names = true\nshow_bells = true\n\n[saves]\nbackup_on_launch = true\nkeep_backups = 30\n");
  EXPECT_NE(read_file(root / "keybinds.ini").find("up      = Up\n"), std::string::npos);
  EXPECT_NE(game_log().find("arg[3]=velm.nds\n"), std::string::npos);
}

TEST_F(Installation, UnbuiltGameShowsTheLauncherAndRefusesToStart) {
  fs::remove(root / "game" / "built.txt");
  write_file(root / "settings.toml", "[launcher]\nskip = true\n");
  write_file(root / "keybinds.ini", "[player1]\nup = W\n");
  LauncherRun r = run();
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Larkmoor Native: The game hasn't been built yet. Open the launcher again "
                          "and press Set Up.\n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(root / "logs" / "last-run.log"));
  EXPECT_NE(read_file(root / "settings.toml").find("skip = false"), std::string::npos);
  EXPECT_NE(read_file(root / "keybinds.ini").find("up      = W\n"), std::string::npos);
}

// Folders where the files belong cannot be read: one warning names both
// before anything else happens, nothing is written over them (so no "couldn't
// be saved" follows), and the game still starts.
TEST_F(Installation, FoldersWhereFilesBelongAreToldAndTheGameStillStarts) {
  fs::create_directories(root / "settings.toml");
  fs::create_directories(root / "keybinds.ini");
  LauncherRun r = run();
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.output.find("Larkmoor Native: settings.toml couldn't be read (it is a folder). The launcher leaves it "
                          "as it is, so the settings you change now won't be saved.\n\n"
                          "keybinds.ini couldn't be read (it is a folder). The launcher leaves it as it is, so the "
                          "controls you change now won't be saved.\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("couldn't be saved"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::is_directory(root / "settings.toml"));
  EXPECT_TRUE(fs::is_directory(root / "keybinds.ini"));
  EXPECT_NE(game_log().find("arg[0]="), std::string::npos);
}

// Files the user made read-only are reported and left exactly as they are.
TEST_F(Installation, ReadOnlyFilesAreReportedAndLeftAlone) {
  const std::string settings = "[launcher]\nskip = false\n";
  const std::string controls = "[player1]\nup = W\n";
  write_file(root / "settings.toml", settings);
  write_file(root / "keybinds.ini", controls);
  fs::permissions(root / "settings.toml", fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
  fs::permissions(root / "keybinds.ini", fs::perms::owner_read, fs::perm_options::replace);
  LauncherRun r = run();
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Larkmoor Native: Your controls couldn't be saved to keybinds.ini.\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Larkmoor Native: Your settings couldn't be saved to settings.toml.\n"), std::string::npos);
  EXPECT_EQ(read_file(root / "settings.toml"), settings);
  EXPECT_EQ(read_file(root / "keybinds.ini"), controls);
  EXPECT_EQ(fs::status(root / "settings.toml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read);
}

// A FIFO where a file is expected never holds up the start: the settings
// files are told as unreadable and left alone, the ROM counts as not found.
TEST_F(Installation, FifosWhereFilesBelongDoNotBlock) {
  ASSERT_EQ(mkfifo((root / "settings.toml").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((root / "keybinds.ini").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((root / "velm.nds").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((root / "rom.cfg").c_str(), 0644), 0);
  LauncherRun r = run({"--launcher"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Larkmoor Native: settings.toml couldn't be read (it is not a regular file)."),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("keybinds.ini couldn't be read (it is not a regular file)."), std::string::npos);
  EXPECT_EQ(r.output.find("couldn't be saved"), std::string::npos) << r.output;
  for (const char* name : {"settings.toml", "keybinds.ini", "velm.nds", "rom.cfg"}) {
    EXPECT_EQ(fs::status(root / name).type(), fs::file_type::fifo) << name;
  }
}

// Without a private folder to hold an ASCII alias, a non-ASCII folder is refused.
TEST_F(Installation, NonAsciiFolderWithoutAliasIsRefused) {
  fs::path odd = scratch / "Sp\xC3\xAD" "el";
  lay_out(odd);
  write_file(odd / "settings.toml", "[launcher]\nskip = true\n");
  fs::create_directories(scratch / "shared-run");
  fs::permissions(scratch / "shared-run", fs::perms::all, fs::perm_options::replace);
  lngtest::ScopedEnv runtime("XDG_RUNTIME_DIR", (scratch / "shared-run").string());
  lngtest::ScopedEnv cache("XDG_CACHE_HOME", (odd / "cache").string());
  LauncherRun r = run({}, odd);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Larkmoor Native: Larkmoor Native can't run from this folder:\n" +
                          odd.string() + "\n\nIts path has letters"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(odd / "logs"));
}

// A folder such as /home/jos\xC3\xA9 works through its ASCII alias: every path
// the game is given is ASCII. (Its own getcwd() still names the real folder:
// the system resolves links in the current folder.)
TEST_F(Installation, NonAsciiFolderRunsThroughItsAsciiAlias) {
  fs::path odd = scratch / "jos\xC3\xA9" / "Larkmoor Native";
  lay_out(odd);
  write_file(odd / "settings.toml", "[launcher]\nskip = true\n");
  fs::create_directories(scratch / "run");
  fs::permissions(scratch / "run", fs::perms::owner_all, fs::perm_options::replace);
  lngtest::ScopedEnv runtime("XDG_RUNTIME_DIR", (scratch / "run").string());
  LauncherRun r = run({}, odd);
  EXPECT_EQ(r.code, 0) << r.output;
  std::string log = read_file(odd / "logs" / "last-run.log");
  const std::string alias_root = (scratch / "run" / "larkmoor-native").string();
  EXPECT_NE(log.find("[stand-in game] started in " + odd.string()), std::string::npos) << log;
  const size_t args = log.find("arg[0]=" + alias_root);
  ASSERT_NE(args, std::string::npos) << log;
  for (size_t i = args; i < log.size(); ++i) ASSERT_LT(static_cast<unsigned char>(log[i]), 128u) << log;
}

TEST_F(Installation, DeveloperLayoutWithoutItsFolderCannotStart) {
  fs::remove_all(root / "kit");
  LauncherRun r = run();
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Larkmoor Native: Can't open the game's folder:\n/velm/velmrecomp\n"),
            std::string::npos)
      << r.output;
}

}  // namespace
