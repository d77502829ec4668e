// Processes, pipes and jobs through a helper program of our own, so these
// cases run the same on every system (the Windows build under Wine too).
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The helper is looked for beside this test's own executable, with the platform's executable
// suffix, so both must be built into the same folder.
std::string child_path() {
  fs::path self = lngtest::path_of(platform_exe_path());
  return lngtest::utf8(self.parent_path() / (std::string("lng_test_child") + platform_exe_suffix()));
}

// The first argument picks the helper's behaviour, and the rest follow it. Output defaults to a
// pipe, which is the only kind run reads.
PlatformSpawn child(std::vector<std::string> args, PlatformOutput output = PLATFORM_OUTPUT_PIPE) {
  PlatformSpawn s;
  s.argv = {child_path()};
  s.argv.insert(s.argv.end(), args.begin(), args.end());
  s.output = output;
  return s;
}

// Loops until platform_process_read returns 0 or a negative value; both end the text, so an error
// looks like an early end of output.
std::string read_all(PlatformProcess* p) {
  std::string out;
  char buffer[4096];
  int64_t n;
  while ((n = platform_process_read(p, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  return out;
}

// The child's output with the system's line ends made plain.
std::string lines(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

// Runs the child to its end: its output and exit code.
std::pair<std::string, int> run(const PlatformSpawn& s) {
  PlatformProcess* p = platform_process_start(s, nullptr);
  // A start failure yields -1 and a marker text that no test expects, so the test fails on its
  // checks instead of passing a null handle on.
  if (!p) return {"<did not start>", -1};
  // Output is read before the wait, so a child that fills the pipe is not left blocked while we
  // wait for it to exit. File or inherited output gives empty text.
  std::string out = s.output == PLATFORM_OUTPUT_PIPE ? read_all(p) : "";
  int code = -1;
  // A failed wait also reports -1, which no test expects as a real exit code.
  if (!platform_process_wait(p, &code)) code = -1;
  platform_process_close(p);
  return {lines(out), code};
}

// Polls every 10 ms, up to 3000 times, about 30 s. The result is a fresh check, so a process
// ending right at the limit still counts as gone.
bool gone_soon(int64_t pid) {
  for (int i = 0; i < 3000 && platform_process_id_alive(pid); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !platform_process_id_alive(pid);
}

// Waits up to 6000 × 10 ms, about 60 s. The helper writes the file through a temporary name, so
// once it exists it holds the whole number. Empty text gives -1 rather than a stoll exception.
int64_t wait_for_pid(const fs::path& pidfile) {
  for (int i = 0; i < 6000 && !fs::exists(pidfile); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string text = lngtest::read_file(pidfile);
  return text.empty() ? -1 : std::stoll(text);
}

TEST(ChildProcess, ArgumentsArriveExactlyWithoutAnyShell) {
  // Spaces, quotes, trailing backslashes and shell characters survive the
  // trip through the system's command line.
  std::vector<std::string> args = {"two words", "", "say \"hi\"", "C:\\My Games\\",
                                   "a\\\\\"b", "$HOME;%PATH%|&", "caf\xc3\xa9"};
  // The helper prints each argument on its own line, so the empty argument must come back as an
  // empty line; a dropped argument would shift everything after it.
  std::vector<std::string> all = {"echo"};
  all.insert(all.end(), args.begin(), args.end());
  std::string expected;
  for (const std::string& a : args) expected += a + "\n";
  auto [out, code] = run(child(all));
  EXPECT_EQ(out, expected);
  EXPECT_EQ(code, 0);
}

TEST(ChildProcess, OutputAndErrorShareThePipeAndExitCodesComeBack) {
  // 255 is the largest code that survives on POSIX systems, where an exit status keeps only 8
  // bits.
  for (int want : {0, 3, 255}) {
    auto [out, code] = run(child({"out-err", std::to_string(want)}));
    // "out" comes first because the helper flushes standard output before it writes "err".
    EXPECT_EQ(out, "out\nerr\n");
    EXPECT_EQ(code, want);
  }
}

TEST(ChildProcess, StandardInputIsEmpty) {
  // "read 0" means the child's standard input was at its end at once, rather than waiting on a
  // console or our own input.
  auto [out, code] = run(child({"stdin"}));
  EXPECT_EQ(out, "read 0\n");
}

TEST(ChildProcess, OutputToFileTruncatesAndRunsInTheGivenFolder) {
  lngtest::ScratchDir dir{"proc"};
  // The old text is longer than the helper's output, so without truncation its tail would remain
  // in the file.
  lngtest::write_file(dir / "log.txt", "an older and much longer log that must disappear\n");
  PlatformSpawn s = child({"cwd"}, PLATFORM_OUTPUT_FILE);
  s.output_path = lngtest::utf8(dir / "log.txt");
  s.cwd = lngtest::utf8(dir.path());
  auto [out, code] = run(s);
  EXPECT_EQ(code, 0);
  std::string logged = lines(lngtest::read_file(dir / "log.txt"));
  // Drops the final newline. Paths are compared as files, not text, since the system may spell the
  // same folder differently.
  EXPECT_TRUE(fs::equivalent(lngtest::path_of(logged.substr(0, logged.size() - 1)), dir.path()))
      << logged;
}

TEST(ChildProcess, StartFailuresReportTheSystemError) {
  lngtest::ScratchDir dir{"proc"};
  // A missing program and an empty name must both fail inside start, with a nonzero system code,
  // rather than as a child exit.
  for (std::string program : {lngtest::utf8(dir / "missing"), std::string()}) {
    PlatformSpawn s;
    s.argv = {program};
    int error = 0;
    EXPECT_EQ(platform_process_start(s, &error), nullptr) << program;
    EXPECT_NE(error, 0) << program;
    EXPECT_FALSE(platform_error_text(error).empty());
    EXPECT_NE(platform_error_label(error).find(std::to_string(error)), std::string::npos);
  }
  PlatformSpawn bad_dir = child({"cwd"});
  // A missing working folder is also reported as a start failure.
  bad_dir.cwd = lngtest::utf8(dir / "no-such-folder");
  int error = 0;
  EXPECT_EQ(platform_process_start(bad_dir, &error), nullptr);
  EXPECT_NE(error, 0);
}

// The job ends the child and what it started, even while another thread is
// blocked reading the pipe.
TEST(ChildProcess, KillingAJobEndsTheWholeTreeAndUnblocksTheReader) {
  lngtest::ScratchDir dir{"proc"};
  PlatformSpawn s = child({"tree", lngtest::utf8(dir / "grandchild.pid")});
  s.job = true;
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  // The grandchild is not our child and has no handle; its id arrives only through the pid file.
  int64_t grandchild = wait_for_pid(dir / "grandchild.pid");
  ASSERT_TRUE(platform_process_id_alive(grandchild));

  std::string rest;
  // The grandchild inherited the pipe and sleeps 300 s, so this read can only end once the kill
  // ends the whole tree; otherwise the join would hang.
  std::thread reader([&] { rest = read_all(p); });
  platform_process_kill(p);
  reader.join();
  int code = 0;
  ASSERT_TRUE(platform_process_wait(p, &code));
  // Only nonzero is checked, since a killed process's code differs between systems.
  EXPECT_NE(code, 0);
  EXPECT_TRUE(gone_soon(grandchild));
  platform_process_close(p);
}

// A job's output ends soon after its program, even while a process it left
// behind holds the pipe (a grandchild that sleeps for minutes).
TEST(ChildProcess, AJobsOutputEndsWithItsProgramWhileALeftoverHoldsThePipe) {
  lngtest::ScratchDir dir{"proc"};
  PlatformSpawn s = child({"leftover", lngtest::utf8(dir / "left.pid")});
  s.job = true;
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  // The grandchild inherited the pipe and still holds it; the read must nevertheless end once the
  // helper exits after printing "ready".
  EXPECT_EQ(lines(read_all(p)), "ready\n");  // without the limit this would take 300 s
  int code = -1;
  ASSERT_TRUE(platform_process_wait(p, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gone_soon(wait_for_pid(dir / "left.pid")));
  platform_process_close(p);
}

TEST(ChildProcess, LeftoversOfAFinishedJobAreEnded) {
  lngtest::ScratchDir dir{"proc"};
  // With inherited output no pipe is involved, so this checks only that the wait also ends the
  // job's leftover.
  PlatformSpawn s = child({"leftover", lngtest::utf8(dir / "left.pid")}, PLATFORM_OUTPUT_INHERIT);
  s.job = true;
  PlatformProcess* p = platform_process_start(s, nullptr);
  ASSERT_NE(p, nullptr);
  int code = -1;
  ASSERT_TRUE(platform_process_wait(p, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gone_soon(wait_for_pid(dir / "left.pid")));
  platform_process_close(p);
}

// A launcher that exits (or dies) without ending its job takes the job along.
TEST(ChildProcess, TheStartersExitEndsItsLiveJobs) {
  lngtest::ScratchDir dir{"proc"};
  // The helper starts a job and exits without closing it; the job's grandchild must then be ended
  // by that exit.
  auto [out, code] = run(child({"start-job", lngtest::utf8(dir / "job.pid")}, PLATFORM_OUTPUT_INHERIT));
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(gone_soon(wait_for_pid(dir / "job.pid")));
}

TEST(ChildProcess, ChildrenSeeTheEnvironmentWeSet) {
  ASSERT_TRUE(platform_env_set("LNG_TEST_VARIABLE", "a value \xc3\xa9"));
  EXPECT_EQ(platform_env_get("LNG_TEST_VARIABLE"), "a value \xc3\xa9");
  EXPECT_EQ(run(child({"env", "LNG_TEST_VARIABLE"})).first, "a value \xc3\xa9\n");
  // Only "" is checked here, in our view and the child's; whether the variable is removed or kept
  // empty is left open.
  ASSERT_TRUE(platform_env_set("LNG_TEST_VARIABLE", ""));
  EXPECT_EQ(platform_env_get("LNG_TEST_VARIABLE"), "");
  EXPECT_EQ(run(child({"env", "LNG_TEST_VARIABLE"})).first, "\n");
}

TEST(ChildProcess, ExecutablePathNamesThisTest) {
  fs::path path = lngtest::path_of(platform_exe_path());
  EXPECT_EQ(path.stem(), "platform_tests");
  EXPECT_TRUE(fs::exists(path));
  // The extension must match the suffix child_path adds to find the helper.
  EXPECT_EQ(path.extension().string(), platform_exe_suffix());
}

}  // namespace
