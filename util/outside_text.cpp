#include "util/outside_text.h"

#include <cstdint>
#include <cstdio>

namespace outside_text {
namespace {

// Well-formed UTF-8 by its first byte: how long the sequence is and which
// second bytes may follow, which is where overlong forms, surrogates and
// code points above U+10FFFF are shut out. Later bytes are 80..BF.
struct Lead {
  unsigned char first, last;  // the lead bytes of this row
  int length;
  unsigned char second_min, second_max;
};

constexpr Lead kLeads[] = {
    {0x00, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The characters refused once decoded; `plain_only` rows are fine in kText.
struct Refused {
  char32_t first, last;
  Fault fault;
  bool plain_only;
};

constexpr Refused kRefused[] = {
    {0x0000, 0x001F, Fault::kControl, false},       // C0, tab and line breaks included
    {0x007F, 0x009F, Fault::kControl, false},       // DEL and C1
    {0x00A0, 0x00A0, Fault::kNoBreakSpace, true},   // no-break space
    {0x2007, 0x2007, Fault::kNoBreakSpace, true},   // figure space
    {0x2028, 0x2029, Fault::kLineSeparator, true},  // line and paragraph separators
    {0x202F, 0x202F, Fault::kNoBreakSpace, true},   // narrow no-break space
    {0xFEFF, 0xFEFF, Fault::kNoBreakSpace, true},   // zero-width no-break space (a stray byte-order mark)
};

struct FaultWords {
  Fault fault;
  const char* what;
};

constexpr FaultWords kWords[] = {
    {Fault::kControl, "a control character"},
    {Fault::kNoBreakSpace, "a no-break space"},
    {Fault::kLineSeparator, "a line or paragraph separator"},
};

// The length of the well-formed sequence at `at`, with its code point in
// `*cp`; 0 when the bytes there are not one.
size_t decode(std::string_view text, size_t at, char32_t* cp) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  for (const Lead& row : kLeads) {
    if (lead < row.first || lead > row.last) continue;
    const size_t n = static_cast<size_t>(row.length);
    if (text.size() - at < n) return 0;
    char32_t value = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[at + i]);
      const unsigned char min = i == 1 ? row.second_min : 0x80, max = i == 1 ? row.second_max : 0xBF;
      if (c < min || c > max) return 0;
      value = (value << 6) | (c & 0x3F);
    }
    *cp = value;
    return n;
  }
  return 0;  // 80..C1 and F5..FF never start a character
}

Fault fault_of(char32_t cp, Use use) {
  for (const Refused& row : kRefused) {
    if (cp >= row.first && cp <= row.last && (!row.plain_only || use == Use::kPlain)) return row.fault;
  }
  return Fault::kNone;
}

bool printable_ascii(char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

bool printable_ascii_lines(std::string_view bytes) {
  // Blocks of 64 bytes without a branch per byte, which the compiler turns
  // into vector compares; a block with anything else ends the look.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t at = 0;
  for (; at + 64 <= bytes.size(); at += 64) {
    uint8_t bad = 0;  // bytes, so the compares stay 16 to a register
    for (size_t i = 0; i < 64; ++i) {
      const uint8_t c = p[at + i];
      bad |= uint8_t(uint8_t(c - 0x20) > 0x5E) & uint8_t(c != '\n') & uint8_t(c != '\r');
    }
    if (bad) return false;
  }
  for (; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (!printable_ascii(c) && c != '\n' && c != '\r') return false;
  }
  return true;
}

std::string Check::why() const {
  char text[96];
  switch (fault) {
    case Fault::kNone:
      return {};
    case Fault::kTooLong:
      std::snprintf(text, sizeof text, "is %zu bytes long; at most %zu fit", length, cap);
      return text;
    case Fault::kNotUtf8:
      return "is not valid UTF-8 text";
    default:
      break;
  }
  const char* what = "a character that cannot be used";
  for (const FaultWords& w : kWords) {
    if (w.fault == fault) what = w.what;
  }
  std::snprintf(text, sizeof text, "holds %s (U+%04X)", what, static_cast<unsigned>(code_point));
  return text;
}

Check check(std::string_view text, Use use, size_t max_bytes) {
  Check result;
  result.length = text.size();
  result.cap = max_bytes;
  if (text.size() > max_bytes) {
    result.fault = Fault::kTooLong;
    result.offset = max_bytes;
    return result;
  }
  for (size_t at = 0; at < text.size();) {
    if (printable_ascii(text[at])) {  // most of any text: no table to walk
      ++at;
      continue;
    }
    char32_t cp = 0;
    const size_t n = decode(text, at, &cp);
    const Fault fault = n == 0 ? Fault::kNotUtf8 : fault_of(cp, use);
    if (fault != Fault::kNone) {
      result.fault = fault;
      result.code_point = n == 0 ? 0 : cp;
      result.offset = at;
      return result;
    }
    at += n;
  }
  return result;
}

std::string replaced(std::string_view text, Use use, char with) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const size_t n = decode(text, at, &cp);
    if (n == 0 || fault_of(cp, use) != Fault::kNone) {
      out += with;
      at += n == 0 ? 1 : n;
    } else {
      out.append(text.substr(at, n));
      at += n;
    }
  }
  return out;
}

}  // namespace outside_text
