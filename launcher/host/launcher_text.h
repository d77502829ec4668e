// Small text readers shared by the window's modules.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// One "%d" as scanf reads it (leading white space and a sign), advancing `p`
// past it; false without digits. Saturates instead of overflowing.
inline bool launcher_scan_int(const char*& p, int* out) {
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  if (end == p) return false;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  *out = static_cast<int>(v);
  p = end;
  return true;
}

// Copies `text` (null reads as empty) into `out` of `size` bytes, cut to fit
// at a byte and always terminated, like every fixed text of the window.
inline void launcher_copy_text(char* out, size_t size, const char* text) {
  if (!out || size == 0) return;
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) std::memmove(out, text, n);
  out[n] = '\0';
}
