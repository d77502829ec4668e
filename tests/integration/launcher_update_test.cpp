// Updates end to end: the real launcher in an installed layout, the stand-in
// build tool answering "latest", "fetch" and "apply-update". A newer release
// shows the header button, its download hands over to the updater, which
// waits for the launcher to quit, changes the installation and starts the
// launcher again.
#include "install_support.h"
#include "platform/platform.h"
#include "screenshot_support.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::write_file;
using Clock = std::chrono::steady_clock;

// The header button, once the check has offered the release.
const char kUpdateButton[] = "waitfor:Update to 0.2;press:Update to 0.2";

// Where the debug script found a control: its "[dbg] press: "LABEL" at X,Y" line.
bool control_at(const std::string& output, const std::string& verb, const std::string& label, int* x, int* y) {
  std::string key = "[dbg] " + verb + ": \"" + label + "\" at ";
  size_t at = output.find(key);
  return at != std::string::npos && std::sscanf(output.c_str() + at + key.size(), "%d,%d", x, y) == 2;
}

class Update : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"update"};
  fs::path root = scratch / "Larkmoor Native";
  fs::path record = scratch / "record";
  fs::path shots = fs::path(LNG_SHOTS_DIR);

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(root / "kit");
    fs::create_directories(root / "game");
    fs::create_directories(record);
    fs::create_directories(shots);
    fs::copy_file(LNG_LAUNCHER_BIN, root / "LarkmoorNative");
    fs::copy_file(LNG_STAND_IN_BUILD_BIN, root / "LarkmoorBuild");
    fs::copy_file(LNG_STAND_IN_GAME_BIN, root / "game" / "cobalt_runner");
    lngtest::copy_assets(root);
    write_file(root / "game" / "built.txt", "0.1\n");
    fs::copy_file(LNG_TEST_ROM, root / "game.nds");
    write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");  // see launcher_window_test.cpp
    platform_env_set("STAND_IN_BUILD_RECORD", record.c_str());
    platform_env_set("STAND_IN_UPDATE", "newer");
    platform_env_set("STAND_IN_UPDATE_FETCH", "ok");
    platform_env_set("STAND_IN_UPDATE_RESTART_SCRIPT", "wait:2;quit");
  }

  void TearDown() override {
    // Whatever a failed run left of the installation's programs ends here.
    for (pid_t pid : processes_of_installation()) kill(pid, SIGKILL);
    for (const char* name : {"STAND_IN_BUILD_RECORD", "STAND_IN_UPDATE", "STAND_IN_UPDATE_FETCH",
                             "STAND_IN_UPDATE_APPLY", "STAND_IN_UPDATE_RESTART_SCRIPT", "LNG_SCRIPT"}) {
      platform_env_set(name, "");
    }
  }

  lngtest::LauncherRun run(const std::string& script) {
    platform_env_set("LNG_SCRIPT", script.c_str());
    // Not a job: the updater it starts must outlive it, as it does for a user.
    lngtest::LauncherRun r = lngtest::run_launcher(root, {}, {}, false);
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }

  std::vector<std::vector<std::string>> update_commands() const {
    std::vector<std::vector<std::string>> out;
    std::istringstream lines(read_file(record / "update-commands.txt"));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> args;
      std::istringstream fields(line);
      for (std::string field; std::getline(fields, field, '\t');) args.push_back(field);
      out.push_back(args);
    }
    return out;
  }

  // Processes whose program lives in the installation.
  std::vector<pid_t> processes_of_installation() const {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* e = readdir(proc)) {
      pid_t pid = pid_t(std::atol(e->d_name));
      if (pid <= 0) continue;
      std::error_code ec;
      fs::path exe = fs::read_symlink(fs::path("/proc") / e->d_name / "exe", ec);
      if (!ec && exe.string().rfind(root.string(), 0) == 0) found.push_back(pid);
    }
    closedir(proc);
    return found;
  }

  bool wait_for_text(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (read_file(file).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool nothing_left_running(std::chrono::seconds limit) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (processes_of_installation().empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(Update, DownloadsHandsOverAndTheLauncherStartsAgain) {
  std::string offered = (shots / "update-offered.png").string();
  lngtest::LauncherRun r = run("waitfor:Update to 0.2;wait:2;shot:" + offered + ";" + kUpdateButton + ";wait:3000");
  ASSERT_EQ(r.code, 0) << r.output;  // the window closed as after Quit

  // The updater waited for the launcher, changed the installation and
  // started the launcher again, which checked once more and quit.
  ASSERT_TRUE(wait_for_text(root / "update-applied.txt", "restarted launcher exited with 0", std::chrono::seconds(90)))
      << read_file(root / "update-applied.txt") << r.output << read_file(root / "update" / "apply.log");
  EXPECT_EQ(read_file(root / "update-applied.txt").substr(0, 22), "stand-in release 0.2\nr");

  auto commands = update_commands();
  ASSERT_EQ(commands.size(), 4u);
  const std::string tool = (root / "LarkmoorBuild").string();
  const std::string update = (root / "update").string();
  EXPECT_EQ(commands[0], (std::vector<std::string>{tool, "latest", "--repo", "larkmoor-native/larkmoor-native"}));
  ASSERT_EQ(commands[1].size(), 8u);
  EXPECT_EQ(commands[1][1], "fetch");
  EXPECT_EQ(commands[1][5], update + "/release.zip");
  EXPECT_EQ(commands[1][7], "4096");
  ASSERT_EQ(commands[2].size(), 9u);
  EXPECT_EQ(commands[2][0], update + "/LarkmoorUpdate");
  EXPECT_EQ(commands[2][1], "apply-update");
  EXPECT_EQ(commands[2][3], update + "/release.zip");
  EXPECT_EQ(commands[2][5], root.string());
  EXPECT_EQ(commands[2][8], "--restart");
  EXPECT_EQ(commands[3][1], "latest");  // the restarted launcher's own check

  // The restarted launcher's check wrote the log last (the first check's
  // answer is the button the screenshot shows).
  EXPECT_NE(read_file(root / "update" / "check.log").find("[log] no newer release"), std::string::npos);
  EXPECT_NE(read_file(root / "update" / "fetch.log").find("[progress] 4096/4096"), std::string::npos);
  // The restarted launcher removed the copied updater and the archive it was handed.
  EXPECT_FALSE(fs::exists(root / "update" / "LarkmoorUpdate"));
  EXPECT_FALSE(fs::exists(root / "update" / "release.zip"));
  EXPECT_TRUE(nothing_left_running(std::chrono::seconds(10)));

  lngtest::Shot shot;
  ASSERT_TRUE(shot.load(offered));
  int bx = 0, by = 0;
  ASSERT_TRUE(control_at(r.output, "press", "Update to 0.2", &bx, &by)) << r.output;
  EXPECT_LT(by, 80);  // in the header
  // The caption is drawn in the theme's "good" colour: green-dominant pixels
  // inside the button.
  int green = 0;
  for (int y = by - 12; y < by + 12; ++y)
    for (int x = bx - 60; x < bx + 60; ++x) {
      const unsigned char* c = shot.at(x, y);
      if (c[1] > 120 && c[1] > c[0] + 30 && c[1] > c[2] + 10) ++green;
    }
  EXPECT_GT(green, 20);
}

TEST_F(Update, AFailedDownloadSaysSoAndTheLauncherStays) {
  platform_env_set("STAND_IN_UPDATE_FETCH", "fail");
  std::string failed = (shots / "update-failed.png").string();
  lngtest::LauncherRun r = run(std::string(kUpdateButton) +
                                 ";waitfor:Update Failed - Retry;hover:Update Failed - Retry;wait:60;shot:" + failed +
                                 ";quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(read_file(root / "update" / "fetch.log").find("[error] connection reset"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "update-applied.txt"));
  auto commands = update_commands();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1][1], "fetch");
  EXPECT_TRUE(nothing_left_running(std::chrono::seconds(10)));

  lngtest::Shot shot;
  ASSERT_TRUE(shot.load(failed));
  int bx = 0, by = 0;
  ASSERT_TRUE(control_at(r.output, "hover", "Update Failed - Retry", &bx, &by)) << r.output;
  EXPECT_GT(shot.colours(bx - 60, by - 12, bx + 60, by + 12), 4);  // the failure caption is drawn there
}

// The button works from another page too; an update that fails once the
// launcher has gone is told at the next start, in the header, once.
TEST_F(Update, AFailedUpdateIsToldAtTheNextStart) {
  platform_env_set("STAND_IN_UPDATE_APPLY", "fail");
  lngtest::LauncherRun r = run(std::string("wait:2;press:Settings;wait:2;") + kUpdateButton + ";wait:3000");
  platform_env_set("STAND_IN_UPDATE_APPLY", "");
  ASSERT_EQ(r.code, 0) << r.output;  // handed over from the settings page
  ASSERT_TRUE(wait_for_text(root / "update" / "apply.log", "[error] can't unpack", std::chrono::seconds(60)))
      << r.output;
  EXPECT_TRUE(nothing_left_running(std::chrono::seconds(30)));
  EXPECT_FALSE(fs::exists(root / "update-applied.txt"));

  platform_env_set("STAND_IN_UPDATE", "none");
  const std::string told = (shots / "update-last-failed.png").string();
  r = run("waitfor:The last update failed;hover:The last update failed;wait:30;shot:" + told + ";quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_FALSE(fs::exists(root / "update" / "apply.log"));
  EXPECT_NE(read_file(root / "update" / "apply-failed.log").find("the disk is full"), std::string::npos);
  lngtest::Shot shot;
  ASSERT_TRUE(shot.load(told));
  int x = 0, y = 0;
  ASSERT_TRUE(control_at(r.output, "hover", "The last update failed", &x, &y)) << r.output;
  EXPECT_LT(y, 80);  // in the header

  r = run("wait:90;press:The last update failed;wait:2;quit");  // once only
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("no control labelled \"The last update failed"), std::string::npos) << r.output;
}

TEST_F(Update, NoNewerReleaseShowsNoButton) {
  platform_env_set("STAND_IN_UPDATE", "none");
  std::string none = (shots / "update-none.png").string();
  lngtest::LauncherRun r = run("wait:90;shot:" + none + ";press:Update to 0.2;wait:30;quit");
  ASSERT_EQ(r.code, 0) << r.output;
  auto commands = update_commands();
  ASSERT_EQ(commands.size(), 1u);  // the check only
  EXPECT_EQ(commands[0][1], "latest");
  EXPECT_NE(r.output.find("no control labelled \"Update to 0.2\" is drawn"), std::string::npos) << r.output;
}

}  // namespace
