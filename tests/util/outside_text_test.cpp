// The one check of outside text: each class of character accepted or refused
// for plain text and for any text, at the edges of each class and of the cap;
// what the refusal says; and the shown form of a refused text.
#include "util/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using outside_text::Fault;
using outside_text::Use;

struct Case {
  const char* what;
  std::string text;
  Fault plain;  // as a name, an id, a version or a URL
  Fault any;    // as a description, a path or a tool's line
};

TEST(OutsideText, EachClassAtItsEdges) {
  const Fault ok = Fault::kNone, control = Fault::kControl, utf8 = Fault::kNotUtf8;
  const Fault nbsp = Fault::kNoBreakSpace, separator = Fault::kLineSeparator;
  const Case cases[] = {
      {"empty", "", ok, ok},
      {"ASCII", "Fast river-2_x.zip?q=1&r=%20", ok, ok},
      {"space", "a b", ok, ok},
      {"NUL", std::string("a\0b", 3), control, control},
      {"U+0001", "a\x01", control, control},
      {"tab", "a\tb", control, control},
      {"line feed", "a\nb", control, control},
      {"carriage return", "a\rb", control, control},
      {"U+001F", "\x1F", control, control},
      {"U+007E", "~", ok, ok},
      {"U+007F", "\x7F", control, control},
      {"U+0080", "\xC2\x80", control, control},
      {"U+0085 next line", "\xC2\x85", control, control},
      {"U+009F", "\xC2\x9F", control, control},
      {"U+00A0", "a\xC2\xA0" "b", nbsp, ok},
      {"U+00A1", "\xC2\xA1", ok, ok},
      {"U+00E9", "caf\xC3\xA9", ok, ok},
      {"U+2007 figure space", "\xE2\x80\x87", nbsp, ok},
      {"U+2027", "\xE2\x80\xA7", ok, ok},
      {"U+2028", "\xE2\x80\xA8", separator, ok},
      {"U+2029", "\xE2\x80\xA9", separator, ok},
      {"U+202F", "\xE2\x80\xAF", nbsp, ok},
      {"U+FEFF", "\xEF\xBB\xBF" "a", nbsp, ok},
      {"U+FFFD", "\xEF\xBF\xBD", ok, ok},
      {"4-byte U+1F600", "\xF0\x9F\x98\x80", ok, ok},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", ok, ok},
      {"above U+10FFFF", "\xF4\x90\x80\x80", utf8, utf8},
      {"F5 lead", "\xF5\x80\x80\x80", utf8, utf8},
      {"lone continuation", "a\x80" "b", utf8, utf8},
      {"overlong /", "\xC0\xAF", utf8, utf8},
      {"overlong / in 3 bytes", "\xE0\x80\xAF", utf8, utf8},
      {"overlong 4 bytes", "\xF0\x80\x80\xAF", utf8, utf8},
      {"C1 lead", "\xC1\xBF", utf8, utf8},
      {"surrogate U+D800", "\xED\xA0\x80", utf8, utf8},
      {"surrogate U+DFFF", "\xED\xBF\xBF", utf8, utf8},
      {"U+D7FF", "\xED\x9F\xBF", ok, ok},
      {"cut 2-byte", "a\xC3", utf8, utf8},
      {"cut 4-byte", "\xF0\x9F\x98", utf8, utf8},
      {"lead then ASCII", "\xE2" "ab", utf8, utf8},
      {"Latin-1 byte", "caf\xE9", utf8, utf8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outside_text::check(c.text, Use::kPlain).fault, c.plain) << c.what;
    EXPECT_EQ(outside_text::check(c.text, Use::kText).fault, c.any) << c.what;
  }
}

TEST(OutsideText, TheCapIsInBytesAndExactlyTheCapFits) {
  const std::string e_acute = "\xC3\xA9";  // two bytes, one character
  struct Cap {
    std::string text;
    size_t cap;
    Fault fault;
  } cases[] = {
      {std::string(127, 'a'), 127, Fault::kNone},
      {std::string(128, 'a'), 127, Fault::kTooLong},
      {"", 0, Fault::kNone},
      {"a", 0, Fault::kTooLong},
      {std::string(125, 'a') + e_acute, 127, Fault::kNone},
      {std::string(126, 'a') + e_acute, 127, Fault::kTooLong},  // counted in bytes, never cut inside
      {std::string(200, 'a') + "\x01", 127, Fault::kTooLong},   // the length is told first
  };
  for (const Cap& c : cases) {
    EXPECT_EQ(outside_text::check(c.text, Use::kPlain, c.cap).fault, c.fault) << c.text.size() << " / " << c.cap;
    EXPECT_EQ(outside_text::check(c.text, Use::kText, c.cap).fault, c.fault) << c.text.size() << " / " << c.cap;
  }
}

TEST(OutsideText, TheRefusalSaysWhatAndWhere) {
  outside_text::Check c = outside_text::check("ab\x07", Use::kPlain);
  EXPECT_EQ(c.offset, 2u);
  EXPECT_EQ(c.why(), "holds a control character (U+0007)");
  EXPECT_EQ(outside_text::check("a\xC2\xA0", Use::kPlain).why(), "holds a no-break space (U+00A0)");
  EXPECT_EQ(outside_text::check("\xE2\x80\xA9", Use::kPlain).why(), "holds a line or paragraph separator (U+2029)");
  EXPECT_EQ(outside_text::check("\xC2\x9B", Use::kText).why(), "holds a control character (U+009B)");
  EXPECT_EQ(outside_text::check("ok\xC0\xAF", Use::kText).why(), "is not valid UTF-8 text");
  EXPECT_EQ(outside_text::check("ok\xC0\xAF", Use::kText).offset, 2u);
  EXPECT_EQ(outside_text::check(std::string(130, 'x'), Use::kText, 127).why(), "is 130 bytes long; at most 127 fit");
  EXPECT_EQ(outside_text::check("fine", Use::kPlain, 4).why(), "");
}

TEST(OutsideText, ReplacedMarksEachRefusedCharacterAndKeepsTheRest) {
  struct Shown {
    std::string text;
    Use use;
    std::string shown;
  } cases[] = {
      {"plain caf\xC3\xA9", Use::kPlain, "plain caf\xC3\xA9"},
      {"new\nline\r", Use::kText, "new?line?"},
      {"\x1B[31mred\x1B[0m", Use::kText, "?[31mred?[0m"},
      {"a\xC2\xA0" "b", Use::kPlain, "a?b"},
      {"a\xC2\xA0" "b", Use::kText, "a\xC2\xA0" "b"},
      {"\xC2\x85", Use::kText, "?"},           // one mark for a two-byte control
      {"caf\xE9!", Use::kText, "caf?!"},        // a byte of another code page
      {"\xC0\xAF", Use::kText, "??"},           // each byte of an overlong form
      {"\xF0\x9F\x98", Use::kText, "???"},      // a cut sequence
  };
  for (const Shown& c : cases) {
    const std::string shown = outside_text::replaced(c.text, c.use);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(outside_text::check(shown, c.use).ok()) << shown;
  }
  EXPECT_EQ(outside_text::replaced("a\nb", Use::kText, ' '), "a b");
}

}  // namespace

// A whole read passes only when every byte is printable ASCII, CR or LF: each
// byte value in turn, at every place of a 64-byte block and of the short
// rest after it, among ordinary text. When it passes, each line passes check().
TEST(OutsideText, PrintableAsciiLinesLooksAtEveryByte) {
  EXPECT_TRUE(outside_text::printable_ascii_lines(""));
  for (size_t length : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(150)}) {
    const std::string plain(length, 'a');
    EXPECT_TRUE(outside_text::printable_ascii_lines(plain)) << length;
    for (size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text = plain;
        text[at] = static_cast<char>(value);
        const bool want = (value >= 0x20 && value < 0x7F) || value == '\n' || value == '\r';
        ASSERT_EQ(outside_text::printable_ascii_lines(text), want) << "byte " << value << " at " << at << " of "
                                                                   << length;
      }
    }
  }
  const std::string lines = "[progress] 3/7 main.c\r\n[log] ~ok~\n\nplain {text} at 100%\r";
  ASSERT_TRUE(outside_text::printable_ascii_lines(lines));
  size_t start = 0;
  for (size_t at = 0; at <= lines.size(); ++at) {
    if (at < lines.size() && lines[at] != '\n' && lines[at] != '\r') continue;
    const std::string_view line(lines.data() + start, at - start);
    EXPECT_TRUE(outside_text::check(line, outside_text::Use::kText).ok()) << line;
    EXPECT_TRUE(outside_text::check(line, outside_text::Use::kPlain).ok()) << line;
    start = at + 1;
  }
}
