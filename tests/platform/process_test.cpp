/*
 * Checks the POSIX process layer against real system programs (/bin/sh, /bin/echo, /bin/sleep) and
 * /proc. Most tests start a process, read its piped output to the end, wait for the exit code and
 * then close the handle, in that order. Job tests have shell scripts write their background
 * members' ids into pid files in a scratch folder. They then use kill(pid, 0) to check that ending
 * the job removes those members: by kill, by the job's own end, or by the launcher's end. The
 * escapee script adds members that left the session or were orphaned.
 */
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <chrono>
#include <iterator>
#include <vector>
#include <thread>

namespace {

std::string read_all(PlatformProcess* p) {
  std::string out;
  char buffer[4096];
  int64_t n;
  while ((n = platform_process_read(p, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  return out;
}

PlatformSpawn shell(const std::string& script, PlatformOutput output = PLATFORM_OUTPUT_PIPE) {
  PlatformSpawn s;
  s.argv = {"/bin/sh", "-c", script};
  s.output = output;
  return s;
}

// Signal 0 only tests existence: an unreaped zombie still counts as alive, and a permission
// failure counts as gone.
bool alive(pid_t pid) { return kill(pid, 0) == 0; }

// Waits a little for a process that was just killed to disappear.
bool gone_soon(pid_t pid) {
  // About 2 s in 10 ms steps.
  for (int i = 0; i < 200 && alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !alive(pid);
}

TEST(Process, ArgumentsReachTheChildUntouchedByAnyShell) {
  PlatformSpawn s;
  // /bin/echo joins its arguments with single spaces; "$HOME", ";" and the quotes come back as
  // typed because no shell parses them.
  s.argv = {"/bin/echo", "two words", "$HOME", "a;b", "'q'"};
  s.output = PLATFORM_OUTPUT_PIPE;
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(read_all(p), "two words $HOME a;b 'q'\n");
  int code = -1;
  EXPECT_TRUE(platform_process_wait(p, &code));
  EXPECT_EQ(code, 0);
  platform_process_close(p);
}

TEST(Process, OutputAndErrorShareThePipeAndExitCodesComeBack) {
  struct Case {
    const char* script;
    int code;
  };
  // A death by signal 9 is expected to come back as 128 + 9 = 137, the shell convention.
  const Case cases[] = {{"echo out; echo err >&2; exit 3", 3}, {"exit 0", 0}, {"kill -9 $$", 128 + 9}};
  for (const Case& c : cases) {
    PlatformProcess* p = platform_process_start(shell(c.script), nullptr);
    ASSERT_NE(p, nullptr);
    std::string out = read_all(p);
    int code = -1;
    ASSERT_TRUE(platform_process_wait(p, &code));
    EXPECT_EQ(code, c.code) << c.script;
    // Only the first script prints anything.
    if (c.code == 3) {
      EXPECT_EQ(out, "out\nerr\n");
    }
    platform_process_close(p);
  }
}

TEST(Process, StandardInputIsEmpty) {
  // cat returns at once only if standard input is already at its end; an inherited terminal would
  // block the test.
  PlatformProcess* p = platform_process_start(shell("cat; echo done"), nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(read_all(p), "done\n");
  platform_process_wait(p, nullptr);
  platform_process_close(p);
}

TEST(Process, OutputToFileTruncatesAndRunsInTheGivenFolder) {
  lngtest::ScratchDir dir{"proc"};
  lngtest::write_file(dir / "log.txt", "an older and much longer log that must disappear\n");
  PlatformSpawn s = shell("pwd; echo err >&2", PLATFORM_OUTPUT_FILE);
  s.output_path = (dir / "log.txt").string();
  s.cwd = dir.path().string();
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  int code = -1;
  ASSERT_TRUE(platform_process_wait(p, &code));
  platform_process_close(p);
  // Standard error goes into the same file after standard output, and pwd prints the folder given
  // as cwd.
  EXPECT_EQ(lngtest::read_file(dir / "log.txt"), dir.path().string() + "\nerr\n");
}

TEST(Process, StartFailuresReportTheSystemError) {
  lngtest::ScratchDir dir{"proc"};
  // Created without execute permission, so starting it must fail with EACCES.
  lngtest::write_file(dir / "not-executable", "#!/bin/sh\n");
  struct Case {
    std::string program;
    int error;
  };
  const Case cases[] = {{(dir / "missing").string(), ENOENT},
                        {(dir / "not-executable").string(), EACCES},
                        {"", ENOENT}};
  for (const Case& c : cases) {
    PlatformSpawn s;
    s.argv = {c.program};
    int error = 0;
    EXPECT_EQ(platform_process_start(s, &error), nullptr) << c.program;
    EXPECT_EQ(error, c.error) << c.program;
    EXPECT_FALSE(platform_error_text(error).empty());
  }
  PlatformSpawn bad_dir = shell("true");
  bad_dir.cwd = (dir / "no-such-folder").string();
  int error = 0;
  EXPECT_EQ(platform_process_start(bad_dir, &error), nullptr);
  // A missing working folder fails the start with ENOENT instead of becoming a child exit code.
  EXPECT_EQ(error, ENOENT);
}

// The job ends the child and what it started, even while another thread is
// blocked reading the pipe.
TEST(Process, KillingAJobEndsTheWholeTreeAndUnblocksTheReader) {
  lngtest::ScratchDir dir{"proc"};
  std::string pidfile = (dir / "grandchild.pid").string();
  // $! is written before "ready" is printed, so once "ready" can be read the pid file is complete;
  // the final wait keeps the shell alive.
  PlatformSpawn s = shell("sleep 300 & echo $! > " + pidfile + "; echo ready; wait");
  s.job = true;
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  char first[6] = {};
  // Six bytes are exactly "ready\n"; receiving them shows the pid file has been written.
  ASSERT_EQ(platform_process_read(p, first, 6), 6);
  pid_t grandchild = std::stoi(lngtest::read_file(pidfile));
  ASSERT_TRUE(alive(grandchild));

  std::string rest;
  std::thread reader([&] { rest = read_all(p); });
  // The backgrounded sleep holds the pipe too, so the reader thread sees the end only if the kill
  // reaches the whole tree.
  platform_process_kill(p);
  reader.join();
  int code = -1;
  ASSERT_TRUE(platform_process_wait(p, &code));
  EXPECT_EQ(code, 128 + SIGKILL);
  EXPECT_TRUE(gone_soon(grandchild));
  platform_process_close(p);
}

TEST(Process, LeftoversOfAFinishedJobAreEnded) {
  lngtest::ScratchDir dir{"proc"};
  std::string pidfile = (dir / "left.pid").string();
  // This sleep sends its output elsewhere, so it holds no pipe and the shell exits 0 at once; the
  // wait must still end it.
  PlatformSpawn s = shell("sleep 300 >/dev/null 2>&1 & echo $! > " + pidfile);
  s.job = true;
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  int code = -1;
  ASSERT_TRUE(platform_process_wait(p, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gone_soon(std::stoi(lngtest::read_file(pidfile))));
  platform_process_close(p);
}

// The ways a tree member can try to leave its job: a new session, a double
// fork (its parent gone, it is nobody's child), and both.
const char kEscapees[] =
    "setsid sleep 301 </dev/null >/dev/null 2>&1 & echo $! > \"$0/setsid.pid\"; "
    "(sleep 302 & echo $! > \"$0/orphan.pid\") ; "
    "(setsid sh -c 'sleep 303 & echo $! > \"$0/both.pid\"' \"$0\" &) ; ";
// The file names the script writes into "$0", the scratch folder that escapee_job passes after the
// script.
const char* const kEscapeeFiles[] = {"setsid.pid", "orphan.pid", "both.pid"};

// The process ids the escapees wrote, once all of them have.
std::vector<pid_t> escapee_pids(const lngtest::ScratchDir& dir) {
  std::vector<pid_t> pids;
  for (int i = 0; i < 500; ++i) {
    pids.clear();
    for (const char* name : kEscapeeFiles) {
      std::string text = lngtest::read_file(dir / name);
      // A file counts only once its final newline is there, so a number still being written waits
      // for the next round.
      if (!text.empty() && text.back() == '\n') pids.push_back(std::stoi(text));
    }
    // Up to 500 rounds of 10 ms, about 5 s. A shorter list means some escapee never wrote, which
    // callers check with asserts.
    if (pids.size() == std::size(kEscapeeFiles)) break;
    usleep(10000);
  }
  return pids;
}

PlatformSpawn escapee_job(const lngtest::ScratchDir& dir, const std::string& then) {
  PlatformSpawn s;
  // With sh -c, the word after the script becomes $0, which is how the script finds the scratch
  // folder; then runs after the escapee lines.
  s.argv = {"/bin/sh", "-c", std::string(kEscapees) + then, dir.path().string()};
  s.output = PLATFORM_OUTPUT_PIPE;
  s.job = true;
  return s;
}

TEST(Process, KillingAJobEndsMembersThatLeftItsSessionOrWereOrphaned) {
  lngtest::ScratchDir dir{"proc"};
  // The final sleep keeps the shell alive, so it is the kill that ends it.
  PlatformProcess* p = platform_process_start(escapee_job(dir, "echo ready; sleep 300"), nullptr);
  ASSERT_NE(p, nullptr);
  std::vector<pid_t> pids = escapee_pids(dir);
  ASSERT_EQ(pids.size(), 3u);
  for (pid_t pid : pids) ASSERT_TRUE(alive(pid)) << pid;
  platform_process_kill(p);
  // Drains the pipe before the wait; the output itself is not checked.
  read_all(p);
  int code = -1;
  ASSERT_TRUE(platform_process_wait(p, &code));
  EXPECT_EQ(code, 128 + SIGKILL);
  for (pid_t pid : pids) EXPECT_TRUE(gone_soon(pid)) << pid;
  platform_process_close(p);
}

// The output of a job ends soon after its program, even while something it
// started holds the pipe open; the wait then ends that too.
TEST(Process, JobOutputEndsWithItsProgramAndLeftoversAreEnded) {
  lngtest::ScratchDir dir{"proc"};
  // The last setsid sleep keeps the pipe open while the shell exits 7, so read_all has to end
  // without it.
  PlatformSpawn s = escapee_job(dir, "setsid sleep 304 & echo last words; exit 7");
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  std::string out = read_all(p);  // without the limit this would take 300 s
  EXPECT_EQ(out, "last words\n");
  // The escapees wrote their files before the shell reached its last line, so the ids are ready
  // once output has ended.
  std::vector<pid_t> pids = escapee_pids(dir);
  ASSERT_EQ(pids.size(), 3u);
  int code = -1;
  ASSERT_TRUE(platform_process_wait(p, &code));
  EXPECT_EQ(code, 7);
  // The wait has to end the leftovers that outlived the shell.
  for (pid_t pid : pids) EXPECT_TRUE(gone_soon(pid)) << pid;
  platform_process_close(p);
}

// Whatever the launcher has open, however it was opened, stays its own.
TEST(Process, ChildrenInheritOnlyTheirStandardDescriptors) {
  // Without close-on-exec, any exec'd child would get this descriptor unless the launcher closes
  // it itself.
  int leaked = open("/dev/zero", O_RDONLY);  // no close-on-exec on purpose
  ASSERT_GE(leaked, 3);
  for (bool job : {false, true}) {
    // Looked at from here while the program runs: a shell listing its own
    // descriptors would also see the pipes it makes for its own pipelines.
    PlatformSpawn s;
    // Once running, sleep holds no files of its own, so its descriptor list shows what it
    // inherited.
    s.argv = {"/bin/sleep", "30"};
    s.output = PLATFORM_OUTPUT_PIPE;
    s.job = job;
    PlatformProcess* p = platform_process_start(s, nullptr);
    ASSERT_NE(p, nullptr);
    // The program's own start-up opens files for a moment (the dynamic
    // loader, locale data): an inherited descriptor is one that stays.
    const std::string dir = "/proc/" + std::to_string(platform_process_id(p)) + "/fd";
    std::vector<int> fds;
    // Up to 100 tries of 50 ms, about 5 s, until only 0, 1 and 2 remain.
    for (int tries = 0; tries < 100; ++tries) {
      fds.clear();
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        // With an error code, a folder not yet readable yields no entries, and the empty list
        // makes the loop try again.
        fds.push_back(std::atoi(entry.path().filename().c_str()));
      }
      std::sort(fds.begin(), fds.end());
      if (fds == std::vector<int>{0, 1, 2}) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(fds, (std::vector<int>{0, 1, 2})) << (job ? "job" : "plain");
    platform_process_kill(p);
    platform_process_wait(p, nullptr);
    platform_process_close(p);
  }
  close(leaked);
}

// The launcher's end, whichever way it comes, ends the trees it holds.
TEST(Process, LauncherEndEndsLiveJobs) {
  enum End { kExit, kSigterm, kSigkill };
  for (End end : {kExit, kSigterm, kSigkill}) {
    lngtest::ScratchDir dir{"proc"};
    // A forked copy of this test starts a job and then ends.
    pid_t tester = fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
      PlatformProcess* p = platform_process_start(escapee_job(dir, "sleep 300"), nullptr);
      // On a setup failure it exits at once with 1; the parent then finds fewer than three pids
      // and fails its assert.
      if (!p || escapee_pids(dir).size() != 3) std::_Exit(1);
      if (end == kExit) std::exit(0);
      // Keeps the job held until the parent's signal arrives.
      for (;;) pause();
    }
    std::vector<pid_t> pids = escapee_pids(dir);
    ASSERT_EQ(pids.size(), 3u) << "end " << end;
    if (end != kExit) kill(tester, end == kSigterm ? SIGTERM : SIGKILL);
    int status = 0;
    // Reaps the forked launcher before its job's members are checked.
    waitpid(tester, &status, 0);
    for (pid_t pid : pids) EXPECT_TRUE(gone_soon(pid)) << "end " << end << ", pid " << pid;
  }
}

TEST(Environment, SetGetAndEmptyRemoves) {
  EXPECT_TRUE(platform_env_set("LNG_TEST_VARIABLE", "a value"));
  EXPECT_EQ(platform_env_get("LNG_TEST_VARIABLE"), "a value");
  // The shell inherits our environment, so it prints the value just set.
  PlatformProcess* p = platform_process_start(shell("printf %s \"$LNG_TEST_VARIABLE\""), nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(read_all(p), "a value");
  platform_process_wait(p, nullptr);
  platform_process_close(p);
  EXPECT_TRUE(platform_env_set("LNG_TEST_VARIABLE", ""));
  // An empty value removes the variable entirely rather than leaving it set and empty.
  EXPECT_EQ(getenv("LNG_TEST_VARIABLE"), nullptr);
}

TEST(ExecutablePath, NamesThisTest) {
  std::string path = platform_exe_path();
  EXPECT_EQ(std::filesystem::path(path).filename(), "platform_tests");
  // /proc/self/exe is the running executable, so both paths must name the same file.
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

}  // namespace
