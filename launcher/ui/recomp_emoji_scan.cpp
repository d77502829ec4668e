// Finding emoji sequences in UTF-8 text: keycaps, flag pairs, emoji with
// their presentation selector, skin tone and tag run, joined by U+200D.
#include <cstdint>

#include "launcher/ui/recomp_emoji.h"

namespace {

// Both bounds are inclusive.
struct Range {
  uint32_t lo, hi;
};

// Default emoji presentation (Unicode emoji data).
constexpr Range kEmojiPresentation[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

// Emoji shown as text unless followed by U+FE0F.
constexpr Range kTextPresentation[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA}, {0x2328, 0x2328}, {0x23CF, 0x23CF},
    {0x23ED, 0x23EF},   {0x23F1, 0x23F2},   {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB},
    {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FC}, {0x2600, 0x2604}, {0x260E, 0x260E},
    {0x2611, 0x2611},   {0x2618, 0x2618},   {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623},
    {0x2626, 0x2626},   {0x262A, 0x262A},   {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2640, 0x2640},
    {0x2642, 0x2642},   {0x265F, 0x2660},   {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668},
    {0x267B, 0x267B},   {0x267E, 0x267E},   {0x2692, 0x2692}, {0x2694, 0x2697}, {0x2699, 0x2699},
    {0x269B, 0x269C},   {0x26A0, 0x26A0},   {0x26A7, 0x26A7}, {0x26B0, 0x26B1}, {0x26C8, 0x26C8},
    {0x26CF, 0x26CF},   {0x26D1, 0x26D1},   {0x26D3, 0x26D3}, {0x26E9, 0x26E9}, {0x26F0, 0x26F1},
    {0x26F4, 0x26F4},   {0x26F7, 0x26F9},   {0x2702, 0x2702}, {0x2708, 0x2709}, {0x270C, 0x270D},
    {0x270F, 0x270F},   {0x2712, 0x2712},   {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D},
    {0x2721, 0x2721},   {0x2733, 0x2734},   {0x2744, 0x2744}, {0x2747, 0x2747}, {0x2763, 0x2764},
    {0x27A1, 0x27A1},   {0x2934, 0x2935},   {0x2B05, 0x2B07}, {0x3030, 0x3030}, {0x303D, 0x303D},
    {0x3297, 0x3297},   {0x3299, 0x3299},   {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F202, 0x1F202},
    {0x1F237, 0x1F237},
};

// A linear scan over every range; the order of the table does not affect the result.
template <size_t N>
bool in(const Range (&ranges)[N], uint32_t cp) {
  for (const Range& r : ranges) {
    if (cp >= r.lo && cp <= r.hi) return true;
  }
  return false;
}

constexpr uint32_t kVs16 = 0xFE0F, kZwj = 0x200D, kKeycap = 0x20E3, kTagEnd = 0xE007F;

bool is_skin_tone(uint32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
// Modifier bases of the text-presentation set (☝ ⛹ ✌ ✍): with a skin tone
// straight after them they are emoji, U+FE0F or not (phone keyboards and the
// Windows emoji panel send them so, and the tone's sequence has no FE0F).
bool is_text_modifier_base(uint32_t cp) { return cp == 0x261D || cp == 0x26F9 || cp == 0x270C || cp == 0x270D; }
// The 26 regional-indicator letters used in flag pairs.
bool is_regional(uint32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
// Tag characters without the cancel tag U+E007F, which closes a run instead.
bool is_tag(uint32_t cp) { return cp >= 0xE0020 && cp <= 0xE007E; }
bool is_keycap_base(uint32_t cp) { return cp == '#' || cp == '*' || (cp >= '0' && cp <= '9'); }

// UTF-8 reader where an invalid or cut sequence is one U+FFFD of one byte.
struct Text {
  const unsigned char* s;
  size_t n;

  uint32_t at(size_t pos, size_t* len) const {
    if (pos >= n) {
      *len = 0;
      return 0;
    }
    unsigned char c = s[pos];
    // extra is the number of continuation bytes the lead byte announces. It is -1 for a stray
    // continuation byte and for lead bytes 0xF8 and above.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The sequence must end before n. For example, with n = 3 and pos = 1, lead byte 0xE2 (extra
    // 2) gives 1 + 2 >= 3, so the sequence is cut and read as one U+FFFD byte. For ASCII the test
    // never fires because pos < n.
    if (extra < 0 || pos + extra >= n + (extra == 0 ? 1 : 0)) {
      *len = 1;
      return extra == 0 ? c : 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
      unsigned char cc = s[pos + i];
      if ((cc & 0xC0) != 0x80) {
        *len = 1;
        return 0xFFFD;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // This rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and
    // UTF-16 surrogates.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      *len = 1;
      return 0xFFFD;
    }
    *len = size_t(extra) + 1;
    return cp;
  }
  // The pos < n guard makes the end of the text compare unequal, even for want == 0.
  bool next_is(size_t pos, uint32_t want, size_t* len) const { return pos < n && at(pos, len) == want; }
};

// An optional skin tone and a tag run closed by U+E007F, after an emoji.
size_t modifiers(const Text& t, size_t pos, bool allow_tone) {
  size_t len;
  // A skin tone directly after the emoji is taken first; the tag run, if any, must follow it.
  if (allow_tone && pos < t.n && is_skin_tone(t.at(pos, &len))) pos += len;
  size_t p = pos;
  while (p < t.n && is_tag(t.at(p, &len))) p += len;
  // A tag run counts only if it has at least one tag and is closed by U+E007F. Otherwise the tags
  // stay outside the sequence and the end after the tone is returned.
  if (p > pos && t.next_is(p, kTagEnd, &len)) return p + len;
  return pos;
}

// The end of one element starting at pos, or 0 when none starts there.
size_t element(const Text& t, size_t pos) {
  size_t len, l2;
  uint32_t cp = t.at(pos, &len);
  size_t p = pos + len;
  // A keycap needs its base, an optional U+FE0F, then U+20E3. A bare digit, '#' or '*' returns 0,
  // so plain text is not taken as emoji.
  if (is_keycap_base(cp)) {
    if (t.next_is(p, kVs16, &l2)) p += l2;
    return t.next_is(p, kKeycap, &l2) ? p + l2 : 0;
  }
  if (is_regional(cp)) {
    // A lone regional indicator still forms an element. Indicators pair greedily, so a run of four
    // reads as two pairs.
    if (p < t.n && is_regional(t.at(p, &l2))) p += l2;
    return p;
  }
  // A skin tone on its own is an emoji, but it cannot take a second tone.
  if (in(kEmojiPresentation, cp) || is_skin_tone(cp)) {
    if (t.next_is(p, kVs16, &l2)) p += l2;
    return modifiers(t, p, !is_skin_tone(cp));
  }
  // Text-presentation characters count only when U+FE0F follows them directly.
  if (in(kTextPresentation, cp) && t.next_is(p, kVs16, &l2)) return modifiers(t, p + l2, true);
  if (is_text_modifier_base(cp) && p < t.n && is_skin_tone(t.at(p, &l2))) return modifiers(t, p, true);
  return 0;
}

// Elements are chained across U+200D. A joiner not followed by a valid element is left out, so the
// sequence ends before it.
size_t sequence(const Text& t, size_t pos) {
  size_t end = element(t, pos);
  if (end == 0) return 0;
  size_t len;
  while (t.next_is(end, kZwj, &len)) {
    size_t next = element(t, end + len);
    if (next == 0) break;
    end = next;
  }
  return end;
}

}  // namespace

// When no sequence starts at pos, the scan steps one decoded character, so it never begins inside
// a well-formed multi-byte character. An out_pos or out_len of null is skipped.
extern "C" int recomp_emoji_scan(const char* text, size_t length, size_t from, size_t* out_pos, size_t* out_len) {
  if (text == nullptr) return 0;
  Text t{reinterpret_cast<const unsigned char*>(text), length};
  size_t pos = from;
  while (pos < length) {
    size_t end = sequence(t, pos);
    if (end > pos) {
      if (out_pos) *out_pos = pos;
      if (out_len) *out_len = end - pos;
      return 1;
    }
    size_t len;
    t.at(pos, &len);
    pos += len;
  }
  return 0;
}
