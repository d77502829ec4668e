// The boot-timing trace. Its on/off decision is made once per process, so every
// case runs in a fresh child process (a re-executed death-test child).
#include "launcher/host/launcher_boot_timing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using lngtest::set_env;

// The threadsafe style makes each EXPECT_EXIT child re-execute the test binary, so the
// once-per-process on/off decision is made afresh in every case instead of being inherited from a
// forked parent.
void use_fresh_processes() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// One parsed trace line: milliseconds since the previous mark, milliseconds since the first mark,
// and the label.
struct Line {
  double delta, total;
  std::string label;
};

// Parses the child's standard error; a line that does not have the exact shape
// makes the whole output fail to parse.
bool parse_lines(const std::string& text, std::vector<Line>* lines, std::string* why) {
  std::istringstream in(text);
  std::string s;
  while (std::getline(in, s)) {
    // Fixed widths follow: a 7-column delta, the 11 characters " ms  total ", a 7-column total,
    // the 5 characters " ms  ", then the label, so a line shorter than the head plus 30 is
    // rejected.
    const std::string head = "[boot-timing] +";
    // "+%7.1f ms  total %7.1f ms  %s"
    if (s.compare(0, head.size(), head) != 0 || s.size() < head.size() + 7 + 11 + 7 + 5) {
      *why = "bad line: " + s;
      return false;
    }
    // Offsets from the head: delta at 0, separator at 7, total at 18, tail at 25, label from 30.
    std::string delta = s.substr(head.size(), 7);
    std::string mid = s.substr(head.size() + 7, 11);
    std::string total = s.substr(head.size() + 18, 7);
    std::string tail = s.substr(head.size() + 25, 5);
    if (mid != " ms  total " || tail != " ms  ") {
      *why = "bad separators: " + s;
      return false;
    }
    Line l;
    char* end = nullptr;
    l.delta = std::strtod(delta.c_str(), &end);
    // A non-zero *end means strtod left trailing text; the dot at index 5 pins one decimal
    // right-aligned in seven columns, as in "    0.0", so a wider value such as "100000.0" shifts
    // its dot to 6 and fails.
    if (*end || delta.find('.') != 5) {
      *why = "bad delta: " + s;
      return false;
    }
    l.total = std::strtod(total.c_str(), &end);
    if (*end || total.find('.') != 5) {
      *why = "bad total: " + s;
      return false;
    }
    // The label is everything after the fixed part, spaces included.
    l.label = s.substr(head.size() + 30);
    lines->push_back(l);
  }
  return true;
}

TEST(BootTiming, LinesCarryDeltaTotalAndLabel) {
  use_fresh_processes();
  // Run on the child's standard error: exactly four lines, the first at zero, null and empty
  // labels as "?", deltas non-negative and totals non-decreasing.
  auto well_formed = [](const std::string& err) {
    std::vector<Line> lines;
    std::string why;
    if (!parse_lines(err, &lines, &why)) {
      ADD_FAILURE() << why;
      return false;
    }
    if (lines.size() != 4) return false;
    // The first mark starts the clock.
    if (lines[0].delta != 0.0 || lines[0].total != 0.0 || lines[0].label != "first") return false;
    // A null or empty label shows as "?".
    if (lines[1].label != "?" || lines[2].label != "?" || lines[3].label != "last one") return false;
    // The sum starts at zero because the first line's delta is zero. Each printed value is off by
    // at most 0.05 ms, so line i allows 0.05 for its total plus 0.05 for each of its i deltas; at
    // i = 3 the window is ±0.2 ms.
    double sum = 0.0;
    for (size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].delta < 0.0 || lines[i].total < lines[i - 1].total) return false;
      sum += lines[i].delta;
      // Totals are the running sum of the deltas, up to the printed rounding.
      if (lines[i].total < sum - 0.05 * double(i + 1) || lines[i].total > sum + 0.05 * double(i + 1))
        return false;
    }
    return true;
  };
  // PSX_LAUNCHER_BOOT_TIMING is unset because, as the decision table shows, a non-empty value
  // there overrides LNG_BOOT_TIMING.
  EXPECT_EXIT(
      {
        set_env("PSX_LAUNCHER_BOOT_TIMING", nullptr);
        set_env("LNG_BOOT_TIMING", "1");
        launcher_boot_timing_mark("first");
        launcher_boot_timing_mark(nullptr);
        launcher_boot_timing_mark("");
        launcher_boot_timing_mark("last one");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), ::testing::Truly(well_formed));
}

TEST(BootTiming, FirstLineReadsZero) {
  use_fresh_processes();
  // Pins the exact padding: "%7.1f" of zero is four spaces then "0.0".
  EXPECT_EXIT(
      {
        set_env("PSX_LAUNCHER_BOOT_TIMING", nullptr);
        set_env("LNG_BOOT_TIMING", "1");
        launcher_boot_timing_mark("vk:run_window:enter");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      HasSubstr("[boot-timing] +    0.0 ms  total     0.0 ms  vk:run_window:enter\n"));
}

// One row: the values set in the child and whether a trace line must appear.
struct DecisionCase {
  const char* psx;  // PSX_LAUNCHER_BOOT_TIMING; null: unset
  const char* lng;  // LNG_BOOT_TIMING
  bool on;
};

// Lets gtest name each case readably in failure output, printing "(unset)" for null.
std::ostream& operator<<(std::ostream& os, const DecisionCase& c) {
  return os << "PSX=" << (c.psx ? c.psx : "(unset)") << " LNG=" << (c.lng ? c.lng : "(unset)");
}

class BootTimingDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(BootTimingDecision, FirstNonEmptyVariableDecides) {
  use_fresh_processes();
  const DecisionCase c = GetParam();
  auto body = [&] {
    set_env("PSX_LAUNCHER_BOOT_TIMING", c.psx);
    set_env("LNG_BOOT_TIMING", c.lng);
    launcher_boot_timing_mark("probe");
    std::exit(0);
  };
  // On looks for the label after its two-space separator; off looks for any trace head at all.
  if (c.on)
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), HasSubstr("  probe\n"));
  else
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), Not(HasSubstr("[boot-timing]")));
}

// The first set, non-empty variable decides: {"0","1"} is off despite LNG, while {"","1"} is on
// because the empty first one is passed over. In these rows "0" and "0ff" read as off, but " 0"
// with a leading space and "yes" read as on.
INSTANTIATE_TEST_SUITE_P(Table, BootTimingDecision,
                         ::testing::Values(DecisionCase{nullptr, nullptr, false},
                                           DecisionCase{nullptr, "1", true},
                                           DecisionCase{"1", nullptr, true},
                                           DecisionCase{"0", "1", false},
                                           DecisionCase{"", "1", true},
                                           DecisionCase{"1", "0", true},
                                           DecisionCase{"", "", false},
                                           DecisionCase{nullptr, "0ff", false},
                                           DecisionCase{nullptr, "yes", true},
                                           DecisionCase{nullptr, " 0", true}));

// Each child marks, flips the variable, then marks again; the second mark follows the first
// decision both ways.
TEST(BootTiming, DecisionIsNotRevisited) {
  use_fresh_processes();
  // On stays on after the variable goes away.
  EXPECT_EXIT(
      {
        set_env("PSX_LAUNCHER_BOOT_TIMING", nullptr);
        set_env("LNG_BOOT_TIMING", "1");
        launcher_boot_timing_mark("before");
        set_env("LNG_BOOT_TIMING", nullptr);
        launcher_boot_timing_mark("after");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), ::testing::ContainsRegex("  before\n.*  after\n"));
  // Off stays off after the variable appears.
  EXPECT_EXIT(
      {
        set_env("PSX_LAUNCHER_BOOT_TIMING", nullptr);
        set_env("LNG_BOOT_TIMING", "0");
        launcher_boot_timing_mark("before");
        set_env("LNG_BOOT_TIMING", "1");
        launcher_boot_timing_mark("after");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), Not(HasSubstr("[boot-timing]")));
}

}  // namespace
