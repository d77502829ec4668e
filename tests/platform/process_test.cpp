#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

bool alive(pid_t pid) { return kill(pid, 0) == 0; }

// Waits a little for a process that was just killed to disappear.
bool gone_soon(pid_t pid) {
  for (int i = 0; i < 200 && alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !alive(pid);
}

TEST(Process, ArgumentsReachTheChildUntouchedByAnyShell) {
  PlatformSpawn s;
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
  const Case cases[] = {{"echo out; echo err >&2; exit 3", 3}, {"exit 0", 0}, {"kill -9 $$", 128 + 9}};
  for (const Case& c : cases) {
    PlatformProcess* p = platform_process_start(shell(c.script), nullptr);
    ASSERT_NE(p, nullptr);
    std::string out = read_all(p);
    int code = -1;
    ASSERT_TRUE(platform_process_wait(p, &code));
    EXPECT_EQ(code, c.code) << c.script;
    if (c.code == 3) {
      EXPECT_EQ(out, "out\nerr\n");
    }
    platform_process_close(p);
  }
}

TEST(Process, StandardInputIsEmpty) {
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
  EXPECT_EQ(lngtest::read_file(dir / "log.txt"), dir.path().string() + "\nerr\n");
}

TEST(Process, StartFailuresReportTheSystemError) {
  lngtest::ScratchDir dir{"proc"};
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
  EXPECT_EQ(error, ENOENT);
}

// The job ends the child and what it started, even while another thread is
// blocked reading the pipe.
TEST(Process, KillingAJobEndsTheWholeTreeAndUnblocksTheReader) {
  lngtest::ScratchDir dir{"proc"};
  std::string pidfile = (dir / "grandchild.pid").string();
  PlatformSpawn s = shell("sleep 300 & echo $! > " + pidfile + "; echo ready; wait");
  s.job = true;
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  char first[6] = {};
  ASSERT_EQ(platform_process_read(p, first, 6), 6);
  pid_t grandchild = std::stoi(lngtest::read_file(pidfile));
  ASSERT_TRUE(alive(grandchild));

  std::string rest;
  std::thread reader([&] { rest = read_all(p); });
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

TEST(Process, LauncherExitEndsLiveJobs) {
  lngtest::ScratchDir dir{"proc"};
  std::string pidfile = (dir / "job.pid").string();
  // A forked copy of this test starts a job and exits without waiting for it.
  pid_t tester = fork();
  ASSERT_GE(tester, 0);
  if (tester == 0) {
    PlatformSpawn s = shell("sleep 300 & echo $! > " + pidfile + "; wait", PLATFORM_OUTPUT_INHERIT);
    s.job = true;
    PlatformProcess* p = platform_process_start(s, nullptr);
    for (int i = 0; i < 500 && !std::filesystem::exists(pidfile); ++i) usleep(10000);
    std::exit(p ? 0 : 1);
  }
  int status = 0;
  waitpid(tester, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < 100 && lngtest::read_file(pidfile).empty(); ++i) usleep(10000);
  EXPECT_TRUE(gone_soon(std::stoi(lngtest::read_file(pidfile))));
}

TEST(Environment, SetGetAndEmptyRemoves) {
  EXPECT_TRUE(platform_env_set("LNG_TEST_VARIABLE", "a value"));
  EXPECT_EQ(platform_env_get("LNG_TEST_VARIABLE"), "a value");
  PlatformProcess* p = platform_process_start(shell("printf %s \"$LNG_TEST_VARIABLE\""), nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(read_all(p), "a value");
  platform_process_wait(p, nullptr);
  platform_process_close(p);
  EXPECT_TRUE(platform_env_set("LNG_TEST_VARIABLE", ""));
  EXPECT_EQ(getenv("LNG_TEST_VARIABLE"), nullptr);
}

TEST(ExecutablePath, NamesThisTest) {
  std::string path = platform_exe_path();
  EXPECT_EQ(std::filesystem::path(path).filename(), "platform_tests");
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

}  // namespace
