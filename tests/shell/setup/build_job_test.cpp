// The whole build job against the stand-in build tool, in scratch installs.
#include "shell/setup/build_job.h"
#include "shell/setup/larkbuild.h"

#include "platform/platform.h"
#include "platform/platform_driver.h"
#include "shell/app/log_caps.h"
#include "support/capped_log_check.h"
#include "test_support.h"

#include <gtest/gtest.h>


#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Args = std::vector<std::string>;

// The note a cancelled run leaves, with state kBuildIdle and an empty error; the cancel tests
// compare it exactly.
const char kStopped[] = "Stopped. Set Up carries on from where it got to.";
// The whole error for a tool that fails with no error line but printed plain lines. When it
// printed nothing, FailuresSayWhatHappened expects a different text.
const char kSilent[] = "LarkmoorBuild stopped without saying why. The last thing it printed is below";

// Two folders up from the test executable's folder, normalised without touching the disk. This
// finds the helper programs in the build tree whatever the working folder is.
fs::path build_tree_file(const char* relative) {
  return (lngtest::path_of(platform_exe_path()).parent_path() / "../.." / relative).lexically_normal();
}

using lngtest::ScopedEnv;

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool process_gone(long pid) { return !platform_process_id_alive(pid); }

// Polls every 10 ms and returns false once the limit passes with the process still alive, so
// callers report the pid instead of hanging.
bool gone_within(long pid, std::chrono::seconds limit) {
  auto deadline = Clock::now() + limit;
  while (!process_gone(pid)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// running is atomic, so it is polled every 5 ms without taking job.mutex; returns false if the
// limit passes first.
bool stopped_within(velm::BuildJob& job, std::chrono::seconds limit) {
  auto deadline = Clock::now() + limit;
  while (job.running.load()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The processes the stand-in tool reported ("[log] pid N", "[log] child N").
std::vector<long> logged_pids(const std::vector<std::string>& log) {
  std::vector<long> pids;
  // The status log holds lines without the "[log] " prefix the tool prints, so "child 4242" yields
  // 4242.
  for (const std::string& line : log) {
    for (std::string word : {"pid ", "child "}) {
      // rfind from position 0 is a starts-with test.
      if (line.rfind(word, 0) != 0) continue;
      long pid = std::strtol(line.c_str() + word.size(), nullptr, 10);
      // strtol gives 0 when no digits follow. Values of 0 and 1 are dropped, so force_end never
      // kills them.
      if (pid > 1) pids.push_back(pid);
    }
  }
  return pids;
}

// Ends a run that did not end by itself. When even a cancel cannot end it,
// kills what the tool said it started, so that the fault fails the test
// instead of hanging it.
void force_end(velm::BuildJob& job) {
  // A cancel is tried first. Logged processes are killed only if the run is still going after 10
  // s.
  job.cancel_run();
  if (stopped_within(job, std::chrono::seconds(10))) return;
  ADD_FAILURE() << "a cancel did not end the run";
  for (long pid : logged_pids(job.snapshot().log)) platform_process_id_kill(pid);
  if (stopped_within(job, std::chrono::seconds(10))) return;
  std::fprintf(stderr, "the build job cannot be stopped; giving up\n");
  // _Exit ends the whole test binary at once, running no destructors or atexit handlers, so a run
  // that cannot be stopped does not hang the suite.
  std::_Exit(1);
}

class BuildJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both helper programs must be built alongside the tests; the test stops here, before any run,
    // if either is missing.
    ASSERT_TRUE(fs::exists(tool)) << tool << " is not built";
    ASSERT_TRUE(fs::exists(game)) << game << " is not built";
    // Every layout folder lies under the scratch root, whose name holds a space, so each path
    // argument the job passes must arrive as a single field.
    fs::path root = dir.path();
    layout.root = root;
    layout.build_tool = tool;
    layout.seeds_dir = root / "kit" / "seeds";
    layout.recompiler = root / "kit" / "cobalt_recompile";
    layout.cobalt_dir = root / "kit" / "cobalt";
    layout.vesperkit_dir = root / "kit" / "vesperkit";
    layout.pack_dir = root / "pack";
    layout.build_dir = root / "build";
    layout.game_dir = root / "game";
    layout.game_exe = layout.game_dir / "cobalt_runner";
    layout.installed = layout.setup_enabled = true;
    // The ROM name adds a space and escaped high bytes; the expected build command compares it
    // byte for byte.
    rom = (root / "my rom \xC3\xA9.nds").string();
    lngtest::write_file(rom, "NDS");
    // STAND_IN_BUILD_RECORD points here, and the tool writes commands.txt and transcript.bin into
    // it, so the folder must exist before any run.
    fs::create_directories(root / "record");
  }

  void TearDown() override {
    // Whatever happened, leave no run behind.
    if (job.running.load()) force_end(job);
    // Joining here ends the worker thread before any fixture member, job included, is destroyed.
    if (job.worker.joinable()) job.worker.join();
  }

  // Waits for the run to publish its final state; a run that does not end
  // fails the test and is ended.
  velm::BuildStatus finish(std::chrono::seconds limit = std::chrono::seconds(60)) {
    // On timeout, the failure names the step the run was stuck in. The run is then ended so that a
    // final status can still be read.
    if (!stopped_within(job, limit)) {
      ADD_FAILURE() << "the build did not end in time; step: " << job.snapshot().step;
      force_end(job);
    }
    // The worker is joined before the snapshot, so the returned status is the last one it
    // published.
    if (job.worker.joinable()) job.worker.join();
    return job.snapshot();
  }

  // The number after "[log] <word> " once the tool has printed it, else -1.
  long wait_for_logged(const std::string& word) {
    auto deadline = Clock::now() + std::chrono::seconds(30);
    // Gives up after 30 s, or as soon as the run ends without the line, and then returns -1;
    // callers assert a positive result.
    while (Clock::now() < deadline && job.running.load()) {
      for (const std::string& line : job.snapshot().log) {
        // The number follows the word and one space, so "pid 812" gives 812.
        if (line.rfind(word + " ", 0) == 0) return std::strtol(line.c_str() + word.size() + 1, nullptr, 10);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the tool never logged its " << word;
    return -1;
  }

  // Each run of the tool: its arguments, program first.
  std::vector<Args> commands() const {
    std::vector<Args> out;
    // commands.txt holds one line per run, with fields separated by tabs, so an argument holding a
    // space stays one field.
    std::istringstream lines(lngtest::read_file(dir / "record" / "commands.txt"));
    std::string line;
    while (std::getline(lines, line)) {
      Args args;
      std::istringstream fields(line);
      std::string field;
      while (std::getline(fields, field, '\t')) args.push_back(field);
      out.push_back(args);
    }
    return out;
  }

  std::vector<std::string> command_names() const {
    std::vector<std::string> out;
    // The second field is the subcommand, "pack" or "build"; a line holding only the program gives
    // an empty name.
    for (const Args& a : commands()) out.push_back(a.size() > 1 ? a[1] : "");
    return out;
  }

  std::vector<std::string> tail() {
    // The worker changes progress under job.mutex, so the tail is copied while holding it.
    std::lock_guard<std::mutex> guard(job.mutex);
    return job.progress.tail.in_order();
  }

  fs::path tool = build_tree_file("tools/stand_in_build/LarkmoorBuild");
  fs::path game = build_tree_file("tools/stand_in_game/cobalt_runner");
  lngtest::ScratchDir dir{"lng build job"};  // a space in every path
  velm::Layout layout;
  std::string rom;
  // Declared before job, these set the environment before job is built and restore it only after
  // job is gone. A test's own ScopedEnv of the same name overrides the value for its scope.
  ScopedEnv record{"STAND_IN_BUILD_RECORD", (dir / "record").string()};
  ScopedEnv game_bin{"STAND_IN_GAME_BIN", game.string()};
  ScopedEnv scenario{"STAND_IN_BUILD_SCENARIO", "normal"};
  // When empty, a scenario acts on the build run; "pack" moves it to the pack run, as
  // FailingPackSkipsTheBuild shows.
  ScopedEnv at{"STAND_IN_BUILD_AT", ""};
  velm::BuildJob job;  // last: destroyed first, while the environment still stands
};

TEST_F(BuildJobTest, SuccessInstallsTheGameAndLogsEveryByte) {
  job.start(layout, rom);
  velm::BuildStatus s = finish();
  // A successful run ends Done at full progress on the install step, with no error, no note and an
  // eta of -1.
  EXPECT_EQ(s.state, velm::kBuildDone);
  EXPECT_FLOAT_EQ(s.progress, 1.0f);
  EXPECT_EQ(s.step, "Putting the game in place");
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.note, "");
  EXPECT_EQ(s.eta, -1);
  EXPECT_FALSE(job.running.load());

  const std::string root = dir.path().string();
  // Two runs in order: pack, then build, with each layout path passed as a flag value.
  const std::vector<Args> expected = {
      {tool.string(), "pack", "--pack", root + "/pack"},
      {tool.string(), "build", "--rom", rom, "--seeds", root + "/kit/seeds", "--recompiler",
       root + "/kit/cobalt_recompile", "--cobalt", root + "/kit/cobalt", "--vesperkit",
       root + "/kit/vesperkit", "--pack", root + "/pack", "--work", root + "/build", "--out",
       root + "/game"}};
  EXPECT_EQ(commands(), expected);
  // The program, the subcommand and eight flag and value pairs give 2 + 16 = 18 fields.
  EXPECT_EQ(commands().back().size(), 18u);

  {
    std::lock_guard<std::mutex> guard(job.mutex);
    EXPECT_GT(job.compile_started, job.started);  // noted when the compile step began
    // The twelve sources the stand-in writes, weighted by size to the end.
    EXPECT_EQ(job.progress.sizes.size(), 12u);
    EXPECT_EQ(job.progress.total_bytes, 176000u);
    EXPECT_EQ(job.progress.weighted, 1);
    EXPECT_FLOAT_EQ(job.progress.compile_fraction, 1.0f);
  }
  EXPECT_EQ(lngtest::read_file(layout.game_exe), lngtest::read_file(game));
  std::string transcript = lngtest::read_file(dir / "record" / "transcript.bin");
  EXPECT_NE(transcript.find("[step] compile\n"), std::string::npos);
  // setup.log holds exactly the bytes the tool printed, protocol lines included.
  EXPECT_EQ(lngtest::read_file(layout.build_dir / "logs" / "setup.log"), transcript);
  EXPECT_EQ(tail().size(), 8u);  // the compiler lines, none of them protocol
}

TEST_F(BuildJobTest, ToolErrorShowsItsMessageAndLogLines) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "fail_with_error");
  job.start(layout, rom);
  velm::BuildStatus st = finish();
  // The failure comes in the build run, so both runs are recorded and the tool's own message
  // becomes the error.
  EXPECT_EQ(st.state, velm::kBuildFailed);
  EXPECT_EQ(st.error, "The ROM could not be recompiled (overlay 3 is damaged)");
  EXPECT_EQ(st.log, (std::vector<std::string>{"reading the ROM header", "overlay 3: checksum mismatch"}));
  EXPECT_EQ(command_names(), (std::vector<std::string>{"pack", "build"}));
}

TEST_F(BuildJobTest, SilentFailureShowsTheLastPlainLines) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "fail_silent");
  job.start(layout, rom);
  velm::BuildStatus st = finish();
  EXPECT_EQ(st.state, velm::kBuildFailed);
  EXPECT_EQ(st.error, kSilent);
  std::vector<std::string> last8;
  for (int i = 3; i <= 10; ++i) last8.push_back("stand-in: plain line " + std::to_string(i) + " of 10");
  EXPECT_EQ(st.log, last8);
}

TEST_F(BuildJobTest, FailingPackSkipsTheBuild) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "fail_with_error");
  ScopedEnv a("STAND_IN_BUILD_AT", "pack");
  job.start(layout, rom);
  velm::BuildStatus st = finish();
  EXPECT_EQ(st.state, velm::kBuildFailed);
  // With the pack run failing, build is never started.
  EXPECT_EQ(command_names(), (std::vector<std::string>{"pack"}));
}

TEST_F(BuildJobTest, OddSplitsAndCrLfEachLineHandledOnce) {
  // Output arrives in pieces split mid-line and with CRLF endings; each of the three log lines
  // must come out once and whole.
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "odd_splits");
  job.start(layout, rom);
  velm::BuildStatus st = finish();
  EXPECT_EQ(st.state, velm::kBuildDone);
  EXPECT_EQ(st.log, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(st.step, "Compiling the game");
  EXPECT_EQ(st.detail, "arm9_main.c");
  // An empty tail shows that no piece of a split line was kept as a line of its own.
  EXPECT_TRUE(tail().empty()) << "a fragment was taken for a line: " << tail().front();
  EXPECT_EQ(lngtest::read_file(layout.build_dir / "logs" / "setup.log"),
            lngtest::read_file(dir / "record" / "transcript.bin"));
}

TEST_F(BuildJobTest, CancelDuringPackStopsTheToolAndTheNextStartBeginsWithPack) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "hang");
  ScopedEnv a("STAND_IN_BUILD_AT", "pack");
  job.start(layout, rom);
  // The tool logs its pid once it runs, so the cancel below lands while pack hangs.
  long pid = wait_for_logged("pid");
  ASSERT_GT(pid, 0);
  velm::BuildStatus running = job.snapshot();
  EXPECT_EQ(running.state, velm::kBuildRunning);
  // This is the step text shown while the pack run is going.
  EXPECT_EQ(running.step, "Downloading the compiler");
  EXPECT_GT(running.elapsed, 0);  // a running snapshot carries its times
  EXPECT_EQ(running.eta, -1);
  // The log is written as the output comes, not when the tool ends.
  std::string printed = lngtest::read_file(dir / "record" / "transcript.bin");
  ASSERT_NE(printed.find("[log] pid"), std::string::npos);
  // setup.log already matches what was printed before the tool ends.
  EXPECT_EQ(lngtest::read_file(layout.build_dir / "logs" / "setup.log"), printed);
  job.cancel_run();
  velm::BuildStatus st = finish();
  // A cancel is not a failure: the run goes back to Idle with kStopped as its note and no error.
  EXPECT_EQ(st.state, velm::kBuildIdle);
  EXPECT_EQ(st.note, kStopped);
  EXPECT_EQ(st.error, "");
  EXPECT_TRUE(process_gone(pid));
  // Only pack had run, so the next start must begin with pack again.
  EXPECT_EQ(command_names(), (std::vector<std::string>{"pack"}));

  // Nested over s, this switches the scenario back to normal for the rest of the test.
  ScopedEnv normal("STAND_IN_BUILD_SCENARIO", "normal");
  job.start(layout, rom);
  st = finish();
  EXPECT_EQ(st.state, velm::kBuildDone);
  EXPECT_EQ(st.note, "");
  // The second run starts again from pack, giving pack, pack, build.
  EXPECT_EQ(command_names(), (std::vector<std::string>{"pack", "pack", "build"}));
}

TEST_F(BuildJobTest, CancelEndsWhatTheToolStarted) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "child");
  job.start(layout, rom);
  // The tool logs the pid of a process it started; the cancel must end that process as well as the
  // tool.
  long child = wait_for_logged("child");
  ASSERT_GT(child, 0);
  ASSERT_FALSE(process_gone(child));
  job.cancel_run();
  velm::BuildStatus st = finish();
  EXPECT_EQ(st.state, velm::kBuildIdle);
  EXPECT_EQ(st.note, kStopped);
  EXPECT_TRUE(gone_within(child, std::chrono::seconds(10))) << "child " << child << " still runs";
}

// A cancel that lands while the tool is still being started must stop it too.
TEST_F(BuildJobTest, CancelRightAfterStart) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "hang");
  ScopedEnv a("STAND_IN_BUILD_AT", "pack");
  // Five rounds: even rounds cancel at once and odd ones after 1 ms, so the cancel lands at
  // different points while the tool is starting.
  for (int i = 0; i < 5; ++i) {
    job.start(layout, rom);
    if (i % 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    job.cancel_run();
    // Each round must reach Idle within 20 s. The job is reused, so every start follows a finished
    // run.
    velm::BuildStatus st = finish(std::chrono::seconds(20));
    EXPECT_EQ(st.state, velm::kBuildIdle);
    EXPECT_EQ(st.note, kStopped);
  }
}

TEST_F(BuildJobTest, StartWhileRunningDoesNothing) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "hang");
  ScopedEnv a("STAND_IN_BUILD_AT", "pack");
  job.start(layout, rom);
  long pid = wait_for_logged("pid");
  ASSERT_GT(pid, 0);
  // A different tool path, so a second start that took effect would show in the recorded commands
  // or in the log.
  velm::Layout other = layout;
  other.build_tool = dir / "another tool";
  // On a helper thread, so a start that waits for the run fails the test
  // instead of hanging it.
  std::atomic<bool> returned{false};
  // The second start is called from another thread, as the UI would call it.
  std::thread ui([&] {
    job.start(other, "other.nds");
    returned = true;
  });
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!returned.load() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!returned.load()) {
    ADD_FAILURE() << "start waited for the run in progress";
    // Cancelling lets a start that is blocked on the run return, so the join below cannot hang.
    job.cancel_run();
  }
  ui.join();
  velm::BuildStatus st = job.snapshot();
  EXPECT_EQ(st.state, velm::kBuildRunning);
  EXPECT_EQ(st.log, (std::vector<std::string>{"pid " + std::to_string(pid)}));  // not reset
  // Still only the first pack run is recorded; the other tool never ran.
  EXPECT_EQ(command_names(), (std::vector<std::string>{"pack"}));
  job.cancel_run();
  EXPECT_EQ(finish().state, velm::kBuildIdle);
}

TEST_F(BuildJobTest, MissingToolCannotStart) {
  layout.build_tool = dir / "no such" / "LarkmoorBuild";
  job.start(layout, rom);
  velm::BuildStatus st = finish();
  EXPECT_EQ(st.state, velm::kBuildFailed);
  // This error names the full tool path.
  EXPECT_EQ(st.error, "can't start " + layout.build_tool.string());
  EXPECT_TRUE(st.log.empty());
  // setup.log is created even when the tool never starts.
  EXPECT_TRUE(fs::exists(layout.build_dir / "logs" / "setup.log"));
}

TEST_F(BuildJobTest, NoPipeMeansTheToolCannotStart) {
  // A copy of the native driver whose process_start fails with EMFILE, the error for running out
  // of descriptors, so no pipe or process can be made.
  PlatformDriver fake = g_platform_native;
  fake.process_start = [](const PlatformSpawn&, int* error) -> PlatformProcess* {
    *error = EMFILE;
    return nullptr;
  };
  // platform_set_driver returns the driver it replaced, which is put back right after the run so
  // later code spawns real processes.
  const PlatformDriver* previous = platform_set_driver(&fake);
  job.start(layout, rom);
  velm::BuildStatus st = finish();
  platform_set_driver(previous);
  EXPECT_EQ(st.state, velm::kBuildFailed);
  // This error names the tool without its path.
  EXPECT_EQ(st.error, "can't start LarkmoorBuild");
}

TEST_F(BuildJobTest, DestroyingARunningJobEndsTheTool) {
  // In this scenario the tool logs four pids: its own and those of the processes it started.
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "escape");
  auto local = std::make_unique<velm::BuildJob>();
  local->start(layout, rom);
  std::vector<long> pids;
  auto deadline = Clock::now() + std::chrono::seconds(30);
  // Polls until four pids are logged, the run ends, or 30 s pass.
  while (pids.size() < 4 && Clock::now() < deadline && local->running.load()) {
    pids = logged_pids(local->snapshot().log);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(pids.size(), 4u) << "the tool never logged its children and itself";

  // Should the destructor not end the tool, this ends it so the test fails
  // rather than hangs.
  std::atomic<bool> destroyed{false}, rescued{false};
  // Gives the destructor 20 s. If it has not returned by then, the watchdog kills the logged
  // processes, so the test fails instead of hanging.
  std::thread watchdog([&] {
    auto limit = Clock::now() + std::chrono::seconds(20);
    while (!destroyed.load() && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (destroyed.load()) return;
    rescued = true;
    for (long pid : pids) platform_process_id_kill(pid);
  });
  // The destructor runs on this thread with the run still going; destroyed is set only once it
  // returns.
  local.reset();
  destroyed = true;
  watchdog.join();
  EXPECT_FALSE(rescued.load()) << "destroying the job left the tool running";
  // Each logged process, not only the tool, must be gone.
  for (long pid : pids) EXPECT_TRUE(gone_within(pid, std::chrono::seconds(10))) << pid;
}

// The tool's children that left its session or were orphaned, holding its
// output open: Cancel still ends all of them, and the run promptly.
TEST_F(BuildJobTest, CancelEndsEscapedChildrenAndReturnsPromptly) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "escape");
  job.start(layout, rom);
  std::vector<long> pids;
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (pids.size() < 4 && Clock::now() < deadline && job.running.load()) {
    pids = logged_pids(job.snapshot().log);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(pids.size(), 4u);
  // All four are alive before the cancel, so their absence afterwards is the cancel's doing.
  for (long pid : pids) ASSERT_FALSE(process_gone(pid)) << pid;
  job.cancel_run();
  // The limit is 15 s, well under the 60 s default, so a cancel that waits on output held open by
  // these processes fails the test.
  velm::BuildStatus st = finish(std::chrono::seconds(15));
  EXPECT_EQ(st.state, velm::kBuildIdle);
  EXPECT_EQ(st.note, kStopped);
  for (long pid : pids) EXPECT_TRUE(gone_within(pid, std::chrono::seconds(10))) << pid;
}

// A tool that succeeds while what it started still holds its output: the
// run ends Done when the tool exits, and the leftovers are ended.
TEST_F(BuildJobTest, RunEndsWhenTheToolExitsWhateverItsChildrenHold) {
  // The tool exits with success while the processes it started still hold its output.
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "escape_done");
  job.start(layout, rom);
  velm::BuildStatus st = finish(std::chrono::seconds(30));
  EXPECT_EQ(st.state, velm::kBuildDone);
  std::vector<long> pids = logged_pids(st.log);
  // Four pids are logged, and each must end within 10 s after the run.
  EXPECT_EQ(pids.size(), 4u);
  for (long pid : pids) EXPECT_TRUE(gone_within(pid, std::chrono::seconds(10))) << pid;
}

TEST_F(BuildJobTest, TheToolInheritsNoDescriptorOfTheLauncher) {
  // In this scenario the tool prints a "[log] fd" line for each descriptor it has open.
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "fds");
  job.start(layout, rom);
  velm::BuildStatus st = finish();
  EXPECT_EQ(st.state, velm::kBuildDone);
  std::string printed = lngtest::read_file(dir / "record" / "transcript.bin");
  EXPECT_NE(printed.find("[step] compile"), std::string::npos);
  // The record files the stand-in opens itself are the only ones it has.
  std::string own = (dir / "record").string();
  std::istringstream lines(printed);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("[log] fd ", 0) == 0) {
      EXPECT_NE(line.find(own), std::string::npos) << line;
    }
  }
}

TEST_F(BuildJobTest, FailuresSayWhatHappened) {
  struct Case {
    const char* scenario;
    std::string error;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"no_game", "LarkmoorBuild said it was done, but the game isn't at " + layout.game_exe.string(), {}},
      {"silent_empty", "LarkmoorBuild stopped without saying why, and it printed nothing that explains it", {}},
  };
  // The same job runs each scenario in turn; each start follows the finished run before it.
  for (const Case& c : cases) {
    ScopedEnv s("STAND_IN_BUILD_SCENARIO", c.scenario);
    job.start(layout, rom);
    velm::BuildStatus st = finish();
    EXPECT_EQ(st.state, velm::kBuildFailed) << c.scenario;
    EXPECT_EQ(st.error, c.error) << c.scenario;
    EXPECT_EQ(st.log, c.log) << c.scenario;
    // A failed run leaves no game behind, even when the tool said it was done.
    EXPECT_FALSE(fs::exists(layout.game_exe)) << c.scenario;
  }
}

// setup.log keeps every byte; the status keeps a bounded part of each line.
TEST_F(BuildJobTest, HugeLinesAreLoggedWholeAndKeptCut) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "huge_lines");
  job.start(layout, rom);
  // The 120 s limit allows for the tool printing tens of megabytes.
  velm::BuildStatus st = finish(std::chrono::seconds(120));
  EXPECT_EQ(st.state, velm::kBuildFailed);
  const std::string mark = larkbuild::kCutMark;
  // The error is cut to kMaxLineBytes - 8 bytes of its text plus kCutMark. Each log line is cut to
  // kMaxLineBytes - 6 bytes plus the mark.
  EXPECT_EQ(st.error, std::string(larkbuild::kMaxLineBytes - 8, 'E') + mark);
  ASSERT_EQ(st.log.size(), 3u);
  for (const std::string& line : st.log) EXPECT_EQ(line.size(), larkbuild::kMaxLineBytes - 6 + mark.size());
  // setup.log is as large as the transcript, so no byte was cut from it.
  EXPECT_EQ(fs::file_size(layout.build_dir / "logs" / "setup.log"),
            fs::file_size(dir / "record" / "transcript.bin"));
  // 42u << 20 is 44,040,192 bytes, so the huge lines reached setup.log whole.
  EXPECT_GT(fs::file_size(layout.build_dir / "logs" / "setup.log"), 42u << 20);
}

// A build that floods its output leaves setup.log within its cap: the first
// lines, the count of what was left out, and the output's newest lines.
TEST_F(BuildJobTest, AFloodOfOutputLeavesALogWithinItsCap) {
  ScopedEnv s("STAND_IN_BUILD_SCENARIO", "flood");
  // Asks for 100 MB of output, which the test then requires to be larger than kSetupLogCap.
  ScopedEnv mb("STAND_IN_BUILD_FLOOD_MB", "100");
  job.start(layout, rom);
  finish(std::chrono::seconds(120));
  const std::string printed = lngtest::read_file(dir / "record" / "transcript.bin");
  const std::string log = lngtest::read_file(layout.build_dir / "logs" / "setup.log");
  ASSERT_GT(printed.size(), velm::kSetupLogCap);
  EXPECT_LE(log.size(), velm::kSetupLogCap);
  // The log still ends with the tool's final "[done]" line, so the newest output is kept.
  EXPECT_EQ(log.substr(log.size() - 7), "[done]\n");
  // is_capped checks the rest of the log against what was printed and the cap.
  EXPECT_TRUE(capped_test::is_capped(log, printed, velm::kSetupLogCap));
}

}  // namespace
