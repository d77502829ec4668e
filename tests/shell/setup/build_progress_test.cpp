/*
 * Checks the estimator that turns the build tool's output lines into a status for the setup page.
 * Bracketed protocol lines set the step caption, detail, bar fraction, error and log, and any
 * other line goes into an eight-line tail. The step table gives each step a slice of the bar, and
 * the compile slice can be weighted by the sizes of the sources found under work_dir. Each test
 * feeds lines through Fed, which sets work_dir and pack_phase before the first line. fill_times
 * and running_line turn clock readings and a status into elapsed time, an estimate and one line of
 * text.
 */
#include "shell/setup/build_progress.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Feeds lines to a fresh estimator and status, as one run would.
struct Fed {
  velm::BuildProgress progress;
  velm::BuildStatus status;
  // work_dir and pack_phase go in before the first line, because the compile step reads work_dir
  // as it begins and [done] reads pack_phase.
  Fed(const Lines& lines, bool pack_phase = false, const fs::path& work_dir = {}) {
    progress.work_dir = work_dir;
    progress.pack_phase = pack_phase;
    for (const std::string& line : lines) progress.line(line, status);
  }
};

// Each case feeds a fresh run and checks every field. For example, configure spans 0.09 to 0.11,
// so 1/2 lands at 0.09 + 0.02 * 0.5 = 0.10.
TEST(BuildProgress, ProtocolLines) {
  struct Case {
    const char* what;
    Lines lines;
    std::string step;
    std::string detail;
    double progress;
    std::string error;
    Lines log;
    Lines tail;
  };
  // Worked values: download spans 0 to 0.045, so 30/70 gives 0.045 * 30 / 70. ' +3x/6.0e0abc'
  // reads as 3 over 6, giving 0.10. 007/28 is decimal 7, giving 0.095, and the long pair is
  // exactly 1:2, giving 0.10. In the never-back case configure 2/2 reaches 0.11; after that, 1/2,
  // the download start at 0 and 1/70 leave the bar there while the detail still changes. 80/70 is
  // held at the step's end, 0.045.
  const Case cases[] = {
      {"a known step shows its caption and start", {"[step] recompile"},
       "Recompiling the game into C", "", 0.05, "", {}, {}},
      {"names are exact and case-sensitive", {"[step] Compile", "[step] compile ", "[step]  compile"},
       "", "", 0, "", {}, {}},
      {"a new step clears the detail", {"[step] download", "[progress] 10/70", "[step] unpack"},
       "Unpacking the compiler", "", 0.045, "", {}, {}},
      {"download: MB of MB", {"[step] download", "[progress] 30/70"},
       "Downloading the compiler", "30 of 70 MB", 0.045 * 30 / 70, "", {}, {}},
      {"download: the rest after a space is dropped", {"[step] download", "[progress] 12.5/70 more text"},
       "Downloading the compiler", "12.5 of 70 MB", 0.045 * 12.5 / 70, "", {}, {}},
      {"recompile: the first word of the rest", {"[step] recompile", "[progress] 3/12 arm9_ov01.c written"},
       "Recompiling the game into C", "arm9_ov01.c", 0.05 + 0.04 * 3 / 12, "", {}, {}},
      {"configure moves the bar, not the detail", {"[step] configure", "[progress] 1/2 cmake"},
       "Getting the compile ready", "", 0.10, "", {}, {}},
      {"a total of 0 is ignored", {"[step] download", "[progress] 5/0"},
       "Downloading the compiler", "", 0, "", {}, {}},
      {"no slash is ignored", {"[step] download", "[progress] 5"},
       "Downloading the compiler", "", 0, "", {}, {}},
      {"before any step, progress is ignored", {"[progress] 5/10"}, "", "", 0, "", {}, {}},
      {"an unknown step ignores progress but keeps the caption",
       {"[step] recompile", "[progress] 1/2 a.c", "[step] link", "[progress] 2/2 b.c"},
       "Recompiling the game into C", "a.c", 0.07, "", {}, {}},
      {"numbers are read leniently", {"[step] configure", "[progress]  +3x/6.0e0abc rest"},
       "Getting the compile ready", "", 0.10, "", {}, {}},
      {"zero-led and very long counts", {"[step] configure", "[progress] 007/28", "[progress] 012345678901234567/24691357802469134"},
       "Getting the compile ready", "", 0.10, "", {}, {}},
      {"text without a number counts 0", {"[step] configure", "[progress] abc/2", "[progress] 1/abc"},
       "Getting the compile ready", "", 0.09, "", {}, {}},
      {"the bar never goes back",
       {"[step] configure", "[progress] 2/2", "[progress] 1/2", "[step] download", "[progress] 1/70"},
       "Downloading the compiler", "1 of 70 MB", 0.11, "", {}, {}},
      {"counting past the total stays inside the step", {"[step] download", "[progress] 80/70"},
       "Downloading the compiler", "80 of 70 MB", 0.045, "", {}, {}},
      {"the last error wins", {"[error] first", "[error] second"}, "", "", 0, "second", {}, {}},
      {"log lines", {"[log] one", "[log] two"}, "", "", 0, "", {"one", "two"}, {}},
      {"prefixes only at the very start, with their space",
       {"[progress]5/10", " [log] x", "[LOG] y", "[error]z", "[step]compile", "plain"},
       "", "", 0, "", {}, {"[progress]5/10", " [log] x", "[LOG] y", "[error]z", "[step]compile", "plain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fed f(c.lines);
    EXPECT_EQ(f.status.step, c.step);
    EXPECT_EQ(f.status.detail, c.detail);
    EXPECT_NEAR(f.status.progress, c.progress, 1e-6);
    EXPECT_EQ(f.status.error, c.error);
    EXPECT_EQ(f.status.log, c.log);
    EXPECT_EQ(f.progress.tail.in_order(), c.tail);
    EXPECT_EQ(f.status.state, velm::kBuildIdle);  // the job's business, never the lines'
  }
}

// What the page shows of the tool's lines is text it can draw: colour codes,
// stray control bytes and another code page's letters are marked, the rest
// of the line kept (setup.log keeps every byte as the tool wrote it).
TEST(BuildProgress, ShownLinesHoldOnlyPrintableText) {
  // Covers a control byte in a detail, escape codes in an error, a lone non-UTF-8 byte, valid
  // two-byte UTF-8, a well-formed C1 control, a tab and an overlong pair.
  Fed f({"[step] recompile", "[progress] 1/2 ov\x01" "01.c written", "[error] \x1B[31mcompiler failed\x1B[0m",
         "[log] M\xFCller's folder", "[log] caf\xC3\xA9 \xC2\x85 ok", "warning:\tunused", "plain \xC0\xAF"});
  // The detail keeps only the first word after the count, so the cleaned 'ov?01.c' stays and
  // 'written' is dropped.
  EXPECT_EQ(f.status.detail, "ov?01.c");
  EXPECT_EQ(f.status.error, "?[31mcompiler failed?[0m");
  // Valid UTF-8 such as é passes as is. C2 85 is a well-formed character but a control, so it
  // becomes one '?', while a lone invalid byte becomes its own '?', as in M?ller.
  EXPECT_EQ(f.status.log, (Lines{"M?ller's folder", "caf\xC3\xA9 ? ok"}));
  // Tail lines are cleaned the same way: the tab counts as a control byte, and each byte of the
  // overlong C0 AF becomes its own '?'.
  EXPECT_EQ(f.progress.tail.in_order(), (Lines{"warning:?unused", "plain ??"}));
}

// [done] sets the bar even backwards. After configure 2/2 it sits at 0.11, and [done] puts it at
// 0.05 with pack_phase and at 1.0 without, clearing the estimate to -1.
TEST(BuildProgress, DoneSetsTheBarOutrightByCommand) {
  for (bool pack_phase : {true, false}) {
    Fed f({"[step] configure", "[progress] 2/2"}, pack_phase);
    f.status.eta = 30;
    f.progress.line("[done]", f.status);
    EXPECT_FLOAT_EQ(f.status.progress, pack_phase ? 0.05f : 1.0f);
    EXPECT_EQ(f.status.eta, -1);
  }
  Fed trailing({"[done] and more"}, false);
  EXPECT_FLOAT_EQ(trailing.status.progress, 1.0f);
}

// Thirteen log lines and nine plain lines each overflow their limit by one, so only the oldest of
// each, l1 and t1, is dropped.
TEST(BuildProgress, LogKeepsTwelveAndTailKeepsEight) {
  Lines lines;
  for (int i = 1; i <= 13; ++i) lines.push_back("[log] l" + std::to_string(i));
  for (int i = 1; i <= 9; ++i) lines.push_back("t" + std::to_string(i));
  Fed f(lines);
  ASSERT_EQ(f.status.log.size(), 12u);
  EXPECT_EQ(f.status.log.front(), "l2");
  EXPECT_EQ(f.status.log.back(), "l13");
  ASSERT_EQ(f.progress.tail.size(), 8u);
  EXPECT_EQ(f.progress.tail.in_order().front(), "t2");
  EXPECT_EQ(f.progress.tail.in_order().back(), "t9");
}

// However many lines came, the tail is the newest eight in the order they came.
TEST(BuildProgress, TailIsTheNewestLinesInOrder) {
  // The counts cover none, fewer than eight, exactly eight, one past, a whole multiple (16) and
  // one past it (17). For 23 lines the expected tail is t16 to t23.
  for (int count : {0, 3, 8, 9, 16, 17, 23}) {
    Lines lines, newest;
    for (int i = 1; i <= count; ++i) lines.push_back("t" + std::to_string(i));
    for (int i = std::max(1, count - 7); i <= count; ++i) newest.push_back("t" + std::to_string(i));
    Fed f(lines);
    EXPECT_EQ(f.progress.tail.in_order(), newest) << count << " lines";
  }
}

// Walks the steps in bar order. Each row must start where the previous one ended and be non-empty,
// and the last must end at 1.0; the empty name gives no row.
TEST(BuildProgress, StepTableCoversTheWholeBarInOrder) {
  const char* const names[] = {"download", "unpack", "recompile", "configure", "compile", "install"};
  float from = 0;
  for (const char* name : names) {
    const velm::StepRange* row = velm::BuildProgress::range(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_FLOAT_EQ(row->from, from) << name;
    EXPECT_LT(row->from, row->to) << name;
    from = row->to;
  }
  EXPECT_FLOAT_EQ(from, 1.0f);
  EXPECT_STREQ(velm::BuildProgress::range("compile")->caption, "Compiling the game");
  EXPECT_STREQ(velm::BuildProgress::range("install")->caption, "Putting the game in place");
  EXPECT_EQ(velm::BuildProgress::range(""), nullptr);
}

// ---- Compile weighting over real generated sources --------------------------

class CompileWeighting : public ::testing::Test {
 protected:
  // Only direct children of recomp and gen ending exactly in '.c' are sources. Here that gives
  // three distinct names, and 1000 + 3000 + 4000 + 2000 = 10000 bytes, because both a.c files
  // count towards the total.
  void SetUp() override {
    lngtest::write_file(dir / "recomp/a.c", std::string(1000, 'x'));
    lngtest::write_file(dir / "recomp/b.c", std::string(3000, 'x'));
    lngtest::write_file(dir / "gen/c.c", std::string(4000, 'x'));
    lngtest::write_file(dir / "gen/a.c", std::string(2000, 'x'));  // same name: both compile
    // Not sources: other extensions, a nested folder, a folder named like one.
    lngtest::write_file(dir / "recomp/notes.txt", std::string(500, 'x'));
    lngtest::write_file(dir / "recomp/upper.C", std::string(500, 'x'));
    lngtest::write_file(dir / "recomp/a.c.bak", std::string(500, 'x'));
    lngtest::write_file(dir / "gen/nested/d.c", std::string(500, 'x'));
    fs::create_directories(dir / "gen/folder.c");
  }
  double bar(double f) const { return 0.11 + 0.885 * f; }
  lngtest::ScratchDir dir{"lng-progress"};
};

// Beginning the compile step scans the folders and puts the bar at the step's start. Weighting
// stays undecided (-1) until the first progress line, and the size map keeps one entry per name,
// a.c at 2000.
TEST_F(CompileWeighting, SourcesAreScannedWhenTheCompileStepBegins) {
  Fed f({"[step] compile"}, false, dir.path());
  EXPECT_EQ(f.progress.sizes, (std::map<std::string, uint64_t>{{"a.c", 2000}, {"b.c", 3000}, {"c.c", 4000}}));
  EXPECT_EQ(f.progress.total_bytes, 10000u);
  EXPECT_EQ(f.progress.weighted, -1);
  EXPECT_EQ(f.status.step, "Compiling the game");
  EXPECT_NEAR(f.status.progress, 0.11, 1e-6);
}

TEST_F(CompileWeighting, EachLineCountsItsFileByBytes) {
  // 5 expected, 3 found: two more count 1 MiB each.
  const double denominator = 2.0 * 1048576 + 10000;
  // 5 expected is not fewer than the 3 names found, so weighting is chosen (1). b.c then counts
  // its 3000 bytes over 2 * 1048576 + 10000 instead of 5/5.
  Fed f({"[step] compile", "[progress] 5/5 b.c"}, false, dir.path());
  EXPECT_EQ(f.progress.weighted, 1);
  EXPECT_EQ(f.status.detail, "b.c");
  EXPECT_NEAR(f.progress.compile_fraction, 3000 / denominator, 1e-6);  // not 5/5
  EXPECT_NEAR(f.status.progress, bar(3000 / denominator), 1e-6);
  f.progress.line("[progress] 2/5 generated_later.c", f.status);  // not scanned: 1 MiB
  EXPECT_NEAR(f.progress.compile_fraction, (3000 + 1048576) / denominator, 1e-6);
  EXPECT_NEAR(f.status.progress, bar((3000 + 1048576) / denominator), 1e-6);
}

TEST_F(CompileWeighting, FewerExpectedThanFoundCountsPlainlyForTheRestOfTheStep) {
  // 2 expected is fewer than the 3 names found, so lines count plainly: 1/2 gives 0.5, and the
  // choice holds for the rest of the step.
  Fed f({"[step] compile", "[progress] 1/2 b.c"}, false, dir.path());
  EXPECT_EQ(f.progress.weighted, 0);
  EXPECT_NEAR(f.progress.compile_fraction, 0.5, 1e-6);
  f.progress.line("[progress] 6/10 a.c", f.status);  // 10 >= 3 now, still plain
  EXPECT_EQ(f.progress.weighted, 0);
  EXPECT_NEAR(f.progress.compile_fraction, 0.6, 1e-6);
  EXPECT_NEAR(f.status.progress, bar(0.6), 1e-6);

  // A repeated compile step rescans and decides again.
  lngtest::write_file(dir / "gen/e.c", std::string(5000, 'x'));
  // The rescan finds four names (a.c, b.c, c.c, e.c) and 15000 bytes, counting both copies of a.c.
  // done_bytes restarts at 0.
  f.progress.line("[step] compile", f.status);
  EXPECT_EQ(f.progress.total_bytes, 15000u);
  EXPECT_EQ(f.progress.done_bytes, 0);
  // 4 expected is not fewer than 4 names, so this time the step is weighted: e.c gives 5000 /
  // 15000 with no 1 MiB extras.
  f.progress.line("[progress] 1/4 e.c", f.status);
  EXPECT_EQ(f.progress.weighted, 1);
  EXPECT_NEAR(f.progress.compile_fraction, 5000.0 / 15000, 1e-6);
  EXPECT_NEAR(f.status.progress, bar(0.6), 1e-6);  // a lower fraction never moves the bar back
}

TEST(BuildProgressSizes, MissingFoldersMeanEveryFileCountsTheSame) {
  lngtest::ScratchDir dir("lng-progress");
  // No folders means no names found, so all four expected files count 1 MiB each, and x.c gives
  // 1048576 / 4194304 = 0.25.
  Fed f({"[step] compile", "[progress] 1/4 x.c"}, false, dir / "no such folder");
  EXPECT_TRUE(f.progress.sizes.empty());
  EXPECT_EQ(f.progress.weighted, 1);
  EXPECT_NEAR(f.progress.compile_fraction, 0.25, 1e-6);
}

// ---- Times ------------------------------------------------------------------

TEST(BuildTimes, EstimateOnlyWhenTheCompileHasRunLongEnough) {
  using std::chrono::seconds;
  const auto now = std::chrono::steady_clock::time_point() + seconds(100000);
  struct Case {
    const char* step;
    float fraction;
    int compile_seconds;
    double eta_before;
    double eta;
  };
  // An estimate needs the compile step, a fraction of at least 0.25 and at least 60 s of
  // compiling. It scales the compile time by the work left: 120 s at 0.5 gives 120 * 0.5 / 0.5 =
  // 120, and 60 s at 0.25 gives 60 * 0.75 / 0.25 = 180.
  const Case cases[] = {
      {"compile", 0.5f, 120, -1, 120},
      {"compile", 0.25f, 60, -1, 180},  // both thresholds are inclusive
      {"compile", 0.24f, 600, -1, -1},
      {"compile", 0.9f, 59, -1, -1},
      {"install", 0.9f, 600, -1, -1},
      {"compile", 0.1f, 600, 42, 42},  // no estimate keeps what the status had
  };
  for (const Case& c : cases) {
    velm::BuildStatus s;
    s.eta = c.eta_before;
    velm::fill_times(s, now - seconds(3725), now - seconds(c.compile_seconds), now, c.step, c.fraction);
    EXPECT_DOUBLE_EQ(s.elapsed, 3725);
    EXPECT_NEAR(s.eta, c.eta, 1e-3) << c.step << " " << c.fraction << " " << c.compile_seconds;
  }
}

TEST(BuildTimes, RunningLine) {
  struct Case {
    double elapsed;
    double eta;
    const char* detail;
    const char* text;
  };
  // Elapsed shows minutes:seconds with the seconds cut down (5.9 shows 0:05) and the minutes
  // unbounded (62:05). The estimate rounds up to whole minutes with a floor of one: 61 s and 90 s
  // read 2 minutes, 0 and 60 s read a minute, and 121 s reads 3. A negative estimate or an empty
  // detail adds no part.
  const Case cases[] = {
      {3725, -1, "", "62:05"},
      {5.9, -1, "", "0:05"},
      {61, 61, "", "1:01  -  about 2 minutes left"},
      {0, 60, "", "0:00  -  about a minute left"},
      {0, 0, "", "0:00  -  about a minute left"},
      {0, 121, "", "0:00  -  about 3 minutes left"},
      {100, 90, "main.c", "1:40  -  about 2 minutes left  -  main.c"},
      {7, -1, "30 of 70 MB", "0:07  -  30 of 70 MB"},
  };
  for (const Case& c : cases) {
    velm::BuildStatus s;
    s.elapsed = c.elapsed;
    s.eta = c.eta;
    s.detail = c.detail;
    EXPECT_EQ(velm::running_line(s), c.text);
  }
}

}  // namespace
