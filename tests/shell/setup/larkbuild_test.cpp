#include "shell/setup/larkbuild.h"

#include "platform/platform.h"
#include "test_support.h"
#include "util/capped_log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How the Microsoft C runtime splits a command line into arguments (the rules
// quote_arg writes for), so quoting can be checked by a round trip.
std::vector<std::u16string> split_like_windows(const std::u16string& line) {
  std::vector<std::u16string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    // Spaces or tabs at the end of the line add no empty argument.
    if (i == line.size()) break;
    std::u16string arg;
    bool quoted = false;
    // Inside quotes a space or tab belongs to the argument; outside quotes it ends the argument.
    while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
      size_t slashes = 0;
      while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
      // A backslash run before a quote is halved. 2n backslashes give n and open or close quoting,
      // while 2n+1 give n and a literal quote, so three backslashes then a quote yield one
      // backslash and a quote.
      if (i < line.size() && line[i] == u'"') {
        arg.append(slashes / 2, u'\\');
        if (slashes % 2) {
          arg.push_back(u'"');
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(slashes, u'\\');
        if (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) arg.push_back(line[i++]);
      }
    }
    // Pushed even when empty, so a lone pair of quotes gives an empty argument.
    args.push_back(arg);
  }
  return args;
}

TEST(QuoteArg, FollowsTheWindowsRules) {
  struct Case {
    std::u16string arg;
    std::u16string quoted;
  };
  // An argument with no space, tab or quote passes unchanged. Any other, including the empty one,
  // is wrapped in quotes, and each inner quote gets a backslash. Backslash runs are doubled only
  // where a quote, inner or closing, follows them.
  const Case cases[] = {
      {u"plain", u"plain"},
      {u"C:\\Games\\rom.nds", u"C:\\Games\\rom.nds"},  // backslashes alone need nothing
      {u"", u"\"\""},
      {u"two words", u"\"two words\""},
      {u"tab\there", u"\"tab\there\""},
      {u"say \"hi\"", u"\"say \\\"hi\\\"\""},
      {u"a\\\"b", u"\"a\\\\\\\"b\""},            // a\"b: the run before a quote doubles, plus one
      {u"a\\\\\"b", u"\"a\\\\\\\\\\\"b\""},      // a\\"b
      {u"C:\\My Games\\", u"\"C:\\My Games\\\\\""},  // a folder: its last backslash doubles
      {u"x\\\\y z", u"\"x\\\\y z\""},            // a run before another character stays
      {u"end \\\\", u"\"end \\\\\\\\\""},        // a run at the end doubles
      {u"\"", u"\"\\\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(larkbuild::quote_arg(c.arg) == c.quoted)
        << "argument #" << (&c - cases) << " quoted wrongly";
  }
}

TEST(QuoteArg, CommandLineSplitsBackIntoTheSameArguments) {
  // Covers a space in a path, inner quotes, a trailing backslash before the closing quote, an
  // empty argument, a UNC path, backslashes mixed with quotes and a lone tab.
  std::vector<std::string> args = {"C:\\Larkmoor Native\\LarkmoorBuild.exe", "build", "--rom",
                                   "D:\\roms\\my \"best\" rom.nds", "--work", "C:\\My Games\\",
                                   "", "\\\\server\\share\\", "a\\\\\"\"b", "\t"};
  std::vector<std::u16string> expected;
  for (const std::string& a : args) expected.push_back(larkbuild::widen(a));
  EXPECT_TRUE(split_like_windows(larkbuild::command_line(args)) == expected);
  EXPECT_TRUE(larkbuild::command_line({"a b", "c"}) == u"\"a b\" c");
}

TEST(Widen, Utf8ToUtf16) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // Bad input gives one U+FFFD per maximal bad sequence. Where a byte cannot start a sequence or
  // cannot follow its lead (C0; ED then A0; F4 then 90), each byte is replaced on its own, giving
  // two, three and four. A valid start cut short, such as E2 82, gives one.
  const Case cases[] = {
      {"", u""},
      {"LarkmoorBuild --pack", u"LarkmoorBuild --pack"},
      {"caf\xC3\xA9", u"caf\u00E9"},                          // two bytes
      {"\xE2\x82\xAC 5", u"\u20AC 5"},                        // three bytes
      {"\xE3\x83\xA9\xE3\x83\xBC\xE3\x82\xAF", u"\u30E9\u30FC\u30AF"},
      {"x\xF0\x9F\x98\x80y", u"x\U0001F600y"},                // four bytes: a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      // Broken input: one U+FFFD per bad sequence, the rest decoded.
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xE2\x82", u"\uFFFD"},                    // cut short at the end
      {"\xE2\x82" "A", u"\uFFFDA"},               // cut short by another character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(larkbuild::widen(c.utf8) == c.utf16) << "case #" << (&c - cases);
  }
}

// Every way of cutting the stream into three reads gives the same lines.
TEST(LineSplitter, LinesDoNotDependOnHowTheStreamArrives) {
  // Mixes CRLF, lone CR, runs of LF and a last line with no ending; empty lines are dropped.
  const std::string stream = "[step] compile\r\n\r\n[log] a\rb\n\n\n[progress] 1/2 x.c\r\r[done]";
  const std::vector<std::string> expected = {"[step] compile", "[log] a", "b", "[progress] 1/2 x.c",
                                             "[done]"};
  // Tries every pair of cut points i <= j, empty reads included, so a line or a CR LF pair split
  // across reads must come out the same.
  for (size_t i = 0; i <= stream.size(); ++i) {
    for (size_t j = i; j <= stream.size(); ++j) {
      larkbuild::LineSplitter splitter;
      std::vector<std::string> lines;
      auto collect = [&](std::string_view line) { lines.emplace_back(line); };
      splitter.feed(stream.data(), i, collect);
      splitter.feed(stream.data() + i, j - i, collect);
      splitter.feed(stream.data() + j, stream.size() - j, collect);
      splitter.finish(collect);
      ASSERT_EQ(lines, expected) << "cut at " << i << " and " << j;
    }
  }
}

// A final newline leaves nothing pending, so finish adds no call.
TEST(LineSplitter, NothingLeftAfterAFinalLineEnding) {
  larkbuild::LineSplitter splitter;
  int calls = 0;
  splitter.feed("one\n", 4, [&](std::string_view) { ++calls; });
  splitter.finish([&](std::string_view) { ++calls; });
  EXPECT_EQ(calls, 1);
}

// A line far longer than anything worth keeping costs only the limit, however
// it arrives; shorter lines pass whole.
TEST(LineSplitter, LongLinesAreCutToTheLimitAndMarked) {
  const size_t limit = larkbuild::kMaxLineBytes;
  const std::string mark = larkbuild::kCutMark;
  const std::string e_acute = "\xC3\xA9";
  struct Case {
    std::string name;
    std::string stream;
    std::vector<std::string> expected;
  };
  std::string at_limit(limit, 'a');
  // A two-byte character across the limit is left out whole.
  std::string straddling = std::string(limit - 1, 'b') + e_acute + "tail";
  // A longer line keeps its first limit bytes plus the mark, and the rest up to the next line
  // ending is discarded. So 3 * limit of y then CRLF yields one cut line followed by 'next'.
  const Case cases[] = {
      {"at the limit", at_limit + "\n", {at_limit}},
      {"one over", at_limit + "z\n", {at_limit + mark}},
      {"character at the cut", straddling + "\n", {std::string(limit - 1, 'b') + mark}},
      {"40 MB without an ending", std::string(40 << 20, 'x'), {std::string(limit, 'x') + mark}},
      {"long then short", std::string(3 * limit, 'y') + "\r\nnext\n", {std::string(limit, 'y') + mark, "next"}},
  };
  for (const Case& c : cases) {
    // Each stream is fed in 7-byte, 4 KiB, 64 KiB and whole pieces, so the cut must not depend on
    // where a read ends.
    for (size_t chunk : {size_t(7), size_t(4096), size_t(65536), c.stream.size()}) {
      if (c.stream.size() > (1u << 20) && chunk == 7) continue;  // byte-sized pieces of 40 MB take too long
      larkbuild::LineSplitter splitter;
      std::vector<std::string> lines;
      auto collect = [&](std::string_view line) { lines.emplace_back(line); };
      for (size_t at = 0; at < c.stream.size(); at += chunk) {
        splitter.feed(c.stream.data() + at, std::min(chunk, c.stream.size() - at), collect);
      }
      splitter.finish(collect);
      EXPECT_EQ(lines, c.expected) << c.name << ", chunks of " << chunk;
    }
  }
}

// ---- run_process_lines against the stand-in build tool ---------------------

fs::path stand_in_tool() {
  return (fs::path(platform_exe_path()).parent_path() / "../../tools/stand_in_build/LarkmoorBuild")
      .lexically_normal();
}

using lngtest::ScopedEnv;

class RunProcessLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(stand_in_tool())) << stand_in_tool() << " is not built";
  }
  lngtest::ScratchDir dir{"lng larkbuild"};
  ScopedEnv at{"STAND_IN_BUILD_AT", "pack"};
  ScopedEnv record{"STAND_IN_BUILD_RECORD", dir.path().string()};
};

TEST_F(RunProcessLines, LinesLogAndExitCode) {
  ScopedEnv scenario("STAND_IN_BUILD_SCENARIO", "odd_splits");
  std::vector<std::string> lines;
  std::string log = (dir / "check.log").string();
  CappedLog capped;
  ASSERT_TRUE(capped.create(log, 1 << 20));
  int code = larkbuild::run_process_lines({stand_in_tool().string(), "pack", "--pack", (dir / "pack").string()},
                                          &capped, [&](const std::string& line, bool) { lines.push_back(line); });
  capped.close();
  EXPECT_EQ(code, 0);
  const std::vector<std::string> expected = {
      "[step] recompile", "[log] one", "[log] two", "[progress] 1/2 arm9_main.c", "[step] compile",
      "[progress] 1/1 arm9_main.c", "[log] three", "[done]"};
  EXPECT_EQ(lines, expected);
  std::string transcript = lngtest::read_file(dir / "transcript.bin");
  EXPECT_FALSE(transcript.empty());
  EXPECT_EQ(lngtest::read_file(log), transcript);
}

TEST_F(RunProcessLines, ExitCodeOfAFailureAndAMissingLogFolder) {
  ScopedEnv scenario("STAND_IN_BUILD_SCENARIO", "fail_silent");
  std::vector<std::string> lines;
  CappedLog log;
  // A log in a missing folder cannot be created, yet the run still goes ahead with that log.
  EXPECT_FALSE(log.create((dir / "no such folder" / "x.log").string(), 1 << 20));
  int code = larkbuild::run_process_lines({stand_in_tool().string(), "pack", "--pack", (dir / "pack").string()},
                                          &log, [&](const std::string& line, bool) { lines.push_back(line); });
  // The program's own exit code is returned, and all 11 of its lines still reach the callback.
  EXPECT_EQ(code, 2);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines.back(), "stand-in: plain line 10 of 10");
}

// The run ends with the program, even while processes it started hold its
// output, and those end with it.
TEST_F(RunProcessLines, EndsWithTheProgramAndTakesItsTreeAlong) {
  ScopedEnv scenario("STAND_IN_BUILD_SCENARIO", "escape_done");
  std::vector<long> children;
  int code = larkbuild::run_process_lines(
      {stand_in_tool().string(), "pack", "--pack", (dir / "pack").string()}, nullptr,
      [&](const std::string& line, bool) {
        if (line.rfind("[log] child ", 0) == 0) children.push_back(std::stol(line.substr(12)));
      });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(children.size(), 3u);
  // Polls each pid for up to 1000 * 10 ms = 10 s. kill with signal 0 only tests whether the
  // process exists, and a failure means it is gone.
  for (long pid : children) {
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
      gone = kill(pid_t(pid), 0) != 0;
      if (!gone) usleep(10000);
    }
    EXPECT_TRUE(gone) << pid;
  }
}

TEST_F(RunProcessLines, ProgramThatCannotStart) {
  int calls = 0;
  CappedLog log;
  ASSERT_TRUE(log.create((dir / "x.log").string(), 1 << 20));
  // A path that does not exist cannot start, so run_process_lines returns -1 and never calls the
  // callback.
  int code = larkbuild::run_process_lines({(dir / "missing").string(), "pack"}, &log,
                                          [&](const std::string&, bool) { ++calls; });
  EXPECT_EQ(code, -1);
  EXPECT_EQ(calls, 0);
}

}  // namespace
