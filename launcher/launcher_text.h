// Small text readers shared by the window's modules.
#pragma once

#include <climits>
#include <cstdlib>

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
