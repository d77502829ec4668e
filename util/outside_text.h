// Text from outside the program -- mod files, a tool's output, the network,
// file names, the clipboard -- is checked here, and only here, before it
// reaches a file, a command line or the screen.
//
// Every use refuses invalid UTF-8 (overlong forms, surrogates, anything above
// U+10FFFF) and control characters (C0, DEL and C1, tab and line breaks
// included). Plain text -- a name, an id, a version, a URL -- also refuses the
// characters that look like a space or a line break but are none: no-break
// spaces and the line and paragraph separators. The caller chooses the cap, so
// a text that does not fit is refused instead of being cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace outside_text {

enum class Use {
  kPlain,  // a name, an id, a version, a URL: one run of ordinary characters
  kText,   // a description, a path, a line a tool printed: any printable text
};

enum class Fault { kNone, kTooLong, kNotUtf8, kControl, kNoBreakSpace, kLineSeparator };

constexpr size_t kNoCap = SIZE_MAX;

struct Check {
  Fault fault = Fault::kNone;
  char32_t code_point = 0;  // the refused character (control, no-break space, separator)
  size_t offset = 0;        // the byte where the fault starts
  size_t length = 0;        // the text's length in bytes
  size_t cap = kNoCap;      // the most bytes it may hold

  bool ok() const { return fault == Fault::kNone; }
  // What was wrong, worded to follow the text's name: "holds a control
  // character (U+0007)", "is 130 bytes long; at most 127 fit". Empty when ok.
  std::string why() const;
};

// Checks `text` for `use`: the length against `max_bytes` first, then each
// character from the start; the first fault found is reported.
Check check(std::string_view text, Use use, size_t max_bytes = kNoCap);

// Whether every byte of `bytes` is printable ASCII, CR or LF: then each line
// cut from them at those endings passes check() for either use as it stands.
// Meant for a whole read of a tool's output at once, far faster than a check
// per line.
bool printable_ascii_lines(std::string_view bytes);

// `text` with each character that check() refuses for `use`, and each byte
// that is not part of a valid UTF-8 sequence, replaced by `with` (an ASCII
// character): a form of a refused text that can still be shown or logged.
// The length is not capped.
std::string replaced(std::string_view text, Use use, char with = '?');

}  // namespace outside_text
