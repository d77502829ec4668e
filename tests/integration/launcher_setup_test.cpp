// The first run end to end: an installation without a built game, the ROM
// chosen through the built-in browser, Set Up with the stand-in build tool,
// cancel, failure, success and PLAY. Drives the real window with its debug
// script under a private X server.
#include "install_support.h"
#include "screenshot_support.h"
#include "platform/platform.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
// The same with the longest texts a tool can put there: still found by label.
const char kCancelHuge[] = "press:Cancel";
const char kTryAgainHuge[] = "press:Try Again";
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
    platform_env_set("STAND_IN_BUILD_AT", "");
    platform_env_set("STAND_IN_GAME_EXIT", "");
  }

  void TearDown() override {
    // A failed step may leave a launcher whose script never quits.
    if (launcher && HasFailure()) platform_process_kill(launcher);
    if (launcher) finish();
  }

  std::string shot(const std::string& name) { return (shots / ("setup-" + name + ".png")).string(); }

  // The steps that pick `path` in the built-in browser: its file field has
  // the focus when it opens; a typed path and Return choose the file.
  static std::string pick(const fs::path& path) {
    // The script types at most 255 bytes per command: a long path goes in pieces.
    std::string typed, text = path.string();
    for (size_t at = 0; at < text.size(); at += 200) typed += ";text:" + text.substr(at, 200);
    return std::string(kChooseRom) + ";waitfor:Use selected file;wait:1" + typed + ";wait:1;key:Return;wait:3";
  }

  void start(const std::string& script) {
    // A remembered ROM turns "Choose Your ROM..." into "Change...": a script
    // that picks one starts from an installation that remembers none.
    if (script.find(kChooseRom) != std::string::npos) fs::remove(root / "rom.cfg");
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

// The right ROM at a path longer than the launcher keeps is refused as too
// long, not taken cut (and then called the wrong version).
TEST_F(FirstRun, ARomPathTooLongIsRefusedWithItsReason) {
  fs::path deep = scratch / "roms";
  while (deep.string().size() < 560) deep /= std::string(100, 'd');
  fs::create_directories(deep);
  fs::path long_rom = deep / "my dump.nds";
  fs::copy_file(rom, long_rom);
  int code = run("wait:2;" + pick(long_rom) + ";shot:" + shot("long-path") + ";" + kSetUp + ";wait:10;quit");
  EXPECT_EQ(code, 0) << output;
  EXPECT_FALSE(fs::exists(record / "commands.txt"));  // Set Up stayed disabled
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

// The processes the tool started (and the tool) as its transcript names them
// ("[log] child N", "[log] pid N"), once all four are there.
std::vector<pid_t> escapee_pids(const fs::path& record) {
  std::vector<pid_t> pids;
  // A loaded machine may take minutes to reach Set Up: wait up to five.
  for (int i = 0; i < 6000 && pids.size() < 4; ++i) {
    pids.clear();
    std::string text = read_file(record / "transcript.bin");
    for (const char* word : {"[log] child ", "[log] pid "}) {
      for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        long pid = std::atol(text.c_str() + at + std::strlen(word));
        if (pid > 1) pids.push_back(pid_t(pid));
      }
    }
    if (pids.size() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pids;
}

// However the launcher ends a build or ends itself, nothing the tool started
// is left 2 seconds later: not the children that started a session of their
// own, not the orphans of a double fork.
TEST_F(FirstRun, NothingTheToolStartedOutlivesCancelQuitOrTheLauncher) {
  enum End { kCancelButton, kQuit, kSigterm, kSigkill };
  const char* const names[] = {"Cancel", "Quit", "SIGTERM", "SIGKILL"};
  platform_env_set("STAND_IN_BUILD_SCENARIO", "escape");
  platform_env_set("STAND_IN_BUILD_AT", "pack");
  for (End end : {kCancelButton, kQuit, kSigterm, kSigkill}) {
    SCOPED_TRACE(names[end]);
    fs::remove(record / "transcript.bin");
    std::string cancelled = shot(std::string("escape-cancelled"));
    fs::remove(cancelled);
    std::string script = "wait:2;" + pick(rom) + ";" + kSetUp;
    if (end == kCancelButton) script += ";wait:150;" + std::string(kCancel) + ";wait:30;shot:" + cancelled;
    if (end == kQuit) script += ";wait:150;quit";
    script += ";wait:1000000;quit";
    start(script);
    std::vector<pid_t> pids = escapee_pids(record);
    ASSERT_EQ(pids.size(), 4u) << output;
    if (end == kCancelButton) {
      ASSERT_TRUE(wait_for_file(cancelled)) << output;
    }
    if (end == kSigterm || end == kSigkill) kill(pid_t(platform_process_id(launcher)), end == kSigterm ? SIGTERM : SIGKILL);
    if (end != kCancelButton) {
      finish();  // the launcher is gone, or going
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (pid_t pid : pids) EXPECT_NE(kill(pid, 0), 0) << "pid " << pid << " outlived the launcher's end";
    EXPECT_EQ(build_tools_alive(), 0);
    for (pid_t pid : pids) kill(pid, SIGKILL);  // so a failure here leaves nothing behind
    if (end == kCancelButton) {
      platform_process_kill(launcher);
      finish();
    }
  }
  platform_env_set("STAND_IN_BUILD_AT", "");
}

// Whatever the tool printed, the page's buttons stay where they can be
// pressed: a 512 KB detail while it runs, a 2 MB error and 100 KB log lines
// once it failed.
TEST_F(FirstRun, HugeOutputLeavesTheButtonsReachable) {
  platform_env_set("STAND_IN_BUILD_SCENARIO", "huge_detail");
  platform_env_set("STAND_IN_BUILD_AT", "pack");
  std::string cancelled = shot("huge-cancelled");
  fs::remove(cancelled);
  start("wait:2;" + pick(rom) + ";" + kSetUp + ";wait:90;shot:" + shot("huge-running") + ";" +
        kCancelHuge + ";wait:60;shot:" + cancelled + ";wait:1000000;quit");
  ASSERT_TRUE(wait_for_file(cancelled, 240)) << output;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(build_tools_alive(), 0) << "Cancel was out of reach";
  platform_process_kill(launcher);
  finish();

  platform_env_set("STAND_IN_BUILD_SCENARIO", "huge_lines");
  platform_env_set("STAND_IN_BUILD_AT", "");
  fs::remove(record / "commands.txt");
  // Try Again shows only once a run has failed; the second failure brings it back.
  int code = run("wait:2;" + pick(rom) + ";" + kSetUp + ";waitfor:Try Again;shot:" + shot("huge-failed") + ";" +
                 kTryAgainHuge + ";wait:5;waitfor:Try Again;quit");
  EXPECT_EQ(code, 0) << output;
  // Try Again ran both commands a second time.
  EXPECT_EQ(commands(), (std::vector<std::string>{"pack", "build", "pack", "build"}));
  platform_env_set("STAND_IN_BUILD_SCENARIO", "normal");
}

TEST_F(FirstRun, FailedBuildShowsItsReasonAndLog) {
  platform_env_set("STAND_IN_BUILD_SCENARIO", "fail_with_error");
  int code = run(pick(rom) + ";" + kSetUp + ";waitfor:Try Again;shot:" + shot("failed") + ";quit");
  EXPECT_EQ(code, 0) << output;
  EXPECT_FALSE(fs::exists(root / "game" / "built.txt"));
  std::string log = read_file(root / "build" / "logs" / "setup.log");
  EXPECT_NE(log.find("[error] "), std::string::npos) << log;

  // A silent failure: the log box opens on the last line printed.
  platform_env_set("STAND_IN_BUILD_SCENARIO", "fail_silent");
  code = run("wait:2;" + pick(rom) + ";" + kSetUp + ";waitfor:Try Again;wait:5;shot:" + shot("failed-silent") + ";quit");
  EXPECT_EQ(code, 0) << output;
  // The box's scroll bar grab sits at the bottom of its track, not the top.
  lngtest::Shot silent;
  ASSERT_TRUE(silent.load(shot("failed-silent")));
  auto brightness = [&](int y0, int y1) {
    long sum = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 1040; x < 1048; ++x) {
        const unsigned char* c = silent.at(x, y);
        sum += c[0] + c[1] + c[2];
      }
    }
    return sum;
  };
  long top = brightness(402, 440), bottom = brightness(490, 528);
  EXPECT_GT(bottom, top + top / 4) << "the log box did not open on its newest line";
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
