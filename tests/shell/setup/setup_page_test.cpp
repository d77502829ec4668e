// The setup page's record of a finished build, with the page not drawn: the
// result counts whatever the window shows, and when the window closes.
#include "shell/setup/setup_page.h"

#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using lngtest::ScopedEnv;

fs::path build_tree_file(const char* relative) {
  return (fs::path(platform_exe_path()).parent_path() / "../.." / relative).lexically_normal();
}

class SetupPageResult : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(tool)) << tool << " is not built";
    velm::setup::SetupPage& p = velm::setup::page();
    fs::path root = dir.path();
    p.layout = velm::Layout();
    p.layout.root = root;
    p.layout.build_tool = tool;
    p.layout.pack_dir = root / "pack";
    p.layout.build_dir = root / "build";
    p.layout.game_dir = root / "game";
    p.layout.game_exe = root / "game" / "cobalt_runner";
    p.layout.seeds_dir = p.layout.recompiler = p.layout.cobalt_dir = p.layout.vesperkit_dir = root / "kit";
    p.layout.installed = p.layout.setup_enabled = true;
    p.version = "0.1";
    p.built = false;
    rom = (root / "rom.nds").string();
    lngtest::write_file(rom, "NDS");
  }

  void TearDown() override { velm::setup::page().job.stop(); }

  // Waits for the run to end without anything drawing or polling the page.
  void wait_for_end() {
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (velm::setup::page().job.running.load() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(velm::setup::page().job.running.load()) << "the build did not end";
  }

  std::string built_txt() { return lngtest::read_file(dir / "game" / "built.txt"); }

  fs::path tool = build_tree_file("tools/stand_in_build/LarkmoorBuild");
  lngtest::ScratchDir dir{"lng setup page"};
  std::string rom;
  ScopedEnv game_bin{"STAND_IN_GAME_BIN", build_tree_file("tools/stand_in_game/cobalt_runner").string()};
  ScopedEnv scenario{"STAND_IN_BUILD_SCENARIO", "normal"};
  ScopedEnv record{"STAND_IN_BUILD_RECORD", nullptr};
};

// Another page is on screen: only the framework's per-frame question runs.
TEST_F(SetupPageResult, ABuildThatEndsOnAnotherPageIsRecorded) {
  velm::setup::SetupPage& p = velm::setup::page();
  p.job.start(p.layout, rom);
  wait_for_end();
  EXPECT_FALSE(velm::setup::needed());
  EXPECT_TRUE(p.built);
  EXPECT_EQ(built_txt(), "0.1\n");
}

// The window closed before any frame saw the end.
TEST_F(SetupPageResult, ABuildThatEndsAsTheWindowClosesIsRecorded) {
  velm::setup::SetupPage& p = velm::setup::page();
  p.job.start(p.layout, rom);
  wait_for_end();
  velm::setup::finish_with_window();
  EXPECT_TRUE(p.built);
  EXPECT_EQ(built_txt(), "0.1\n");
}

// A build still running when the window closes ends, with the processes the
// tool started, however they tried to leave; nothing is recorded.
TEST_F(SetupPageResult, ClosingTheWindowEndsARunningBuild) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "escape");
  velm::setup::SetupPage& p = velm::setup::page();
  p.job.start(p.layout, rom);
  std::vector<long> pids;
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (pids.size() < 4 && Clock::now() < deadline) {
    pids.clear();
    for (const std::string& line : p.job.snapshot().log) {
      if (line.rfind("child ", 0) == 0) pids.push_back(std::atol(line.c_str() + 6));
      if (line.rfind("pid ", 0) == 0) pids.push_back(std::atol(line.c_str() + 4));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(pids.size(), 4u);
  // On a helper thread, so that a close that never returns fails the test.
  std::atomic<bool> returned{false};
  std::thread ui([&] {
    velm::setup::finish_with_window();
    returned = true;
  });
  deadline = Clock::now() + std::chrono::seconds(20);
  while (!returned.load() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!returned.load()) {
    ADD_FAILURE() << "closing the window waited for the tool's children";
    for (long pid : pids) kill(pid_t(pid), SIGKILL);
  }
  ui.join();
  EXPECT_EQ(p.job.state(), velm::kBuildIdle);
  EXPECT_FALSE(p.built);
  EXPECT_EQ(built_txt(), "");
  for (long pid : pids) {
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
      gone = kill(pid_t(pid), 0) != 0;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << pid;
  }
}

}  // namespace
