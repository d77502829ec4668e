// The first run end to end: an installation without a built game, the ROM
// chosen through the built-in browser, Set Up with the stand-in build tool,
// cancel, failure, success and PLAY. Drives the real window with its debug
// script under a private X server.
#include "install_support.h"
#include "platform/platform.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::write_file;

// The setup page's controls, pressed by their labels.
const char kChooseRom[] = "press:Choose Your ROM...";
const char kSetUp[] = "press:Set Up";
const char kCancel[] = "press:Cancel";
const char kPlay[] = "press:PLAY";
// Waits (up to two minutes) until the build has finished and PLAY can be pressed.
const char kBuilt[] = "waitfor:PLAY";

class FirstRun : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"firstrun"};
  fs::path root = scratch / "Larkmoor Native";
  fs::path rom = scratch / "roms" / "my dump.nds";
  fs::path record = scratch / "record";
  fs::path shots = fs::path(LNG_SHOTS_DIR);
  PlatformProcess* launcher = nullptr;
  std::string output;

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server";
    fs::create_directories(root / "kit");
    fs::create_directories(record);
    fs::create_directories(shots);
    fs::copy_file(LNG_LAUNCHER_BIN, root / "LarkmoorNative");
    fs::copy_file(LNG_STAND_IN_BUILD_BIN, root / "LarkmoorBuild");
    lngtest::copy_assets(root);
    fs::create_directories(rom.parent_path());
    fs::copy_file(LNG_TEST_ROM, rom);
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("SDL_VIDEO_DRIVER", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("LNG_NO_DESKTOP_PICKER", "1");  // the built-in browser, never a desktop dialog
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
    platform_env_set("STAND_IN_GAME_BIN", LNG_STAND_IN_GAME_BIN);
    platform_env_set("STAND_IN_BUILD_RECORD", record.c_str());
    platform_env_set("STAND_IN_BUILD_SCENARIO", "normal");
    platform_env_set("STAND_IN_GAME_EXIT", "");
  }

  void TearDown() override {
    if (launcher) finish();
  }

  std::string shot(const std::string& name) { return (shots / ("setup-" + name + ".png")).string(); }

  // The steps that pick `path` in the built-in browser: its file field has
  // the focus when it opens; a typed path and Return choose the file.
  static std::string pick(const fs::path& path) {
    return std::string(kChooseRom) + ";waitfor:Use selected file;wait:1;text:" + path.string() + ";wait:1;key:Return;wait:3";
  }

  void start(const std::string& script) {
    platform_env_set("LNG_SCRIPT", script.c_str());
    PlatformSpawn spawn;
    spawn.argv = {(root / "LarkmoorNative").string()};
    spawn.output = PLATFORM_OUTPUT_PIPE;
    spawn.job = true;
    launcher = platform_process_start(spawn, nullptr);
    ASSERT_NE(launcher, nullptr);
  }

  int finish() {
    lngtest::LauncherRun r;
    lngtest::collect(launcher, &r);
    output += r.output;
    launcher = nullptr;
    platform_env_set("LNG_SCRIPT", "");
    return r.code;
  }

  int run(const std::string& script) {
    start(script);
    return finish();
  }

  static bool wait_for_file(const fs::path& path, int seconds = 60) {
    for (int i = 0; i < seconds * 20; ++i) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The commands the build tool was run with, in order ("pack", "build").
  std::vector<std::string> commands() {
    std::vector<std::string> out;
    std::string text = read_file(record / "commands.txt");
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      size_t tab = line.find('\t');
      if (tab != std::string::npos) out.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
      at = end + 1;
    }
    return out;
  }

  // Processes whose program is this installation's build tool.
  int build_tools_alive() {
    int count = 0;
    std::string tool = fs::canonical(root / "LarkmoorBuild").string();
    DIR* proc = opendir("/proc");
    if (!proc) return -1;
    while (dirent* e = readdir(proc)) {
      std::string link = std::string("/proc/") + e->d_name + "/exe";
      char target[4096];
      ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
      if (len <= 0) continue;
      target[len] = '\0';
      if (tool == target) ++count;
    }
    closedir(proc);
    return count;
  }
};

TEST_F(FirstRun, WrongRomIsRefusedWithItsMessage) {
  fs::path wrong = scratch / "roms" / "other.nds";
  write_file(wrong, std::string(1 << 20, '\x11'));
  int code = run(pick(wrong) + ";shot:" + shot("wrong-rom") + ";" + kSetUp + ";wait:10;quit");
  EXPECT_EQ(code, 0) << output;
  EXPECT_FALSE(fs::exists(record / "commands.txt"));  // Set Up stayed disabled
  // Quitting keeps no ROM; the wrong one was not accepted as the game.
  EXPECT_FALSE(fs::exists(root / "game" / "built.txt"));
}

TEST_F(FirstRun, CancelEndsTheToolAndItsChildAndSetUpStartsAgainFromPack) {
  platform_env_set("STAND_IN_BUILD_SCENARIO", "child");
  std::string cancelled = shot("cancelled");
  start(pick(rom) + ";" + kSetUp + ";wait:90;shot:" + shot("running") + ";" + kCancel +
        ";wait:30;shot:" + cancelled + ";wait:240;quit");
  ASSERT_TRUE(wait_for_file(cancelled)) << output;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(build_tools_alive(), 0);  // the tool and the child it started are gone
  EXPECT_EQ(finish(), 0) << output;
  EXPECT_EQ(commands(), (std::vector<std::string>{"pack", "build"}));

  // Set Up again: a new run starts with the pack command.
  fs::remove(record / "commands.txt");
  platform_env_set("STAND_IN_BUILD_SCENARIO", "normal");
  // The verified ROM is remembered (rom.cfg), so Set Up can be pressed at once.
  int code = run(std::string(kSetUp) + ";" + kBuilt + ";quit");
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(commands(), (std::vector<std::string>{"pack", "build"}));
  EXPECT_TRUE(fs::exists(root / "game" / "built.txt"));
}

TEST_F(FirstRun, FailedBuildShowsItsReasonAndLog) {
  platform_env_set("STAND_IN_BUILD_SCENARIO", "fail_with_error");
  int code = run(pick(rom) + ";" + kSetUp + ";waitfor:Try Again;shot:" + shot("failed") + ";quit");
  EXPECT_EQ(code, 0) << output;
  EXPECT_FALSE(fs::exists(root / "game" / "built.txt"));
  std::string log = read_file(root / "build" / "logs" / "setup.log");
  EXPECT_NE(log.find("[error] "), std::string::npos) << log;
}

TEST_F(FirstRun, FromAnEmptyFolderToAStartedGame) {
  int code = run("wait:2;shot:" + shot("first") + ";" + pick(rom) + ";shot:" + shot("rom-chosen") + ";" + kSetUp +
                 ";wait:6;shot:" + shot("progress") + ";" + kBuilt + ";shot:" + shot("built") + ";" + kPlay +
                 ";wait:30");
  ASSERT_EQ(code, 0) << output;
  EXPECT_EQ(read_file(root / "game" / "built.txt"), "0.1\n");
  EXPECT_TRUE(fs::exists(root / "pack" / "pack.txt"));
  std::string commands = read_file(record / "commands.txt");
  EXPECT_NE(commands.find("build\t--rom\t" + rom.string() + "\t--seeds\t"), std::string::npos) << commands;
  std::string game = read_file(root / "logs" / "last-run.log");
  EXPECT_NE(game.find("arg[3]=" + rom.string() + "\n"), std::string::npos) << game << output;
  EXPECT_NE(read_file(root / "settings.toml").find("rom = \"" + rom.string() + "\""), std::string::npos);
}

}  // namespace
