/*
 * Remembers the window's logical size beside the settings file. The read gives each logical_width
 * and logical_height line to launcher_window_dimension, falling back to the defaults unless both
 * sides are valid, and clears the path when the file is unreadable. The write refuses an empty
 * path, so a cleared path is never written over.
 */
#include "launcher/host/launcher_window_size.h"

#include "launcher/host/launcher_ng_capi.h"
#include "launcher/host/launcher_user_file.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Used for both sides when either remembered side is missing or invalid.
constexpr int kDefaultW = 1100;
constexpr int kDefaultH = 880;
// Reading accepts sides from 200, below the launcher minimums that writing requires, so a stored
// 300 is read back, but 300 is never written.
constexpr int kMinSide = 200;
constexpr int kMaxSide = 16384;
constexpr size_t kPathLimit = 1024;
constexpr size_t kLineMax = 255;
// Three short lines; anything larger is not ours.
constexpr size_t kWindowSizeFileCap = 64 * 1024;

}  // namespace

// Decimal text within 200..16384 followed only by white space: "1280\r\n" gives 1280, while
// "1280px" and "150" give 0.
extern "C" int launcher_window_dimension(const char* text) {
  if (!text) return 0;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || value < kMinSide || value > kMaxSide) return 0;
  for (; *end; ++end) {
    if (!std::strchr(" \t\r\n", *end)) return 0;
  }
  return static_cast<int>(value);
}

// The folder is everything up to the last '/' or '\', so "cfg/config.ini" gives
// "cfg/launcher-window.ini" and "config.ini" gives "launcher-window.ini".
std::string launcher_window_size_path(const char* settings_path) {
  if (!settings_path || !*settings_path) return {};
  std::string path = settings_path;
  size_t cut = path.find_last_of("/\\");
  std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  if (folder.size() + 21 > kPathLimit) return {};
  return folder + "launcher-window.ini";
}

void launcher_window_size_read(std::string* path, int* w, int* h) {
  int width = 0, height = 0;
  std::string text;
  // A missing file leaves text empty, which yields the defaults below.
  if (!path->empty() && launcher_read_user_file(*path, kWindowSizeFileCap, &text).unreadable()) {
    path->clear();  // the user's file stays as it is: no size is written over it
  }
  // Lines of at most 255 bytes: a longer one is taken a piece at a time.
  for (size_t at = 0; at < text.size();) {
    const size_t newline = text.find('\n', at);
    // Each piece ends just after a newline or 255 bytes on, so a 300-byte line is read as pieces
    // of 255 and 45 bytes.
    const size_t end = std::min(newline == std::string::npos ? text.size() : newline + 1, at + kLineMax);
    const std::string line = text.substr(at, end - at);
    at = end;
    // Keys are matched only at the start of a piece; a later line overwrites an earlier one, and a
    // trailing newline counts as white space.
    if (line.compare(0, 14, "logical_width=") == 0) width = launcher_window_dimension(line.c_str() + 14);
    if (line.compare(0, 15, "logical_height=") == 0) height = launcher_window_dimension(line.c_str() + 15);
  }
  // One valid side alone is not kept: both sides fall back together.
  bool valid = width > 0 && height > 0;
  *w = valid ? width : kDefaultW;
  *h = valid ? height : kDefaultH;
}

bool launcher_window_size_write(const std::string& path, int w, int h) {
  if (path.empty() || w < kLauncherMinWindowW || w > kMaxSide || h < kLauncherMinWindowH || h > kMaxSide) return false;
  char text[128];
  int n = std::snprintf(text, sizeof text,
                        "# Launcher dimensions in logical UI units.\nlogical_width=%d\nlogical_height=%d\n", w, h);
  // Rejects a formatting error or a cut text before anything is written.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof text) return false;
  // Replaces the file in one atomic write and returns whether that write succeeded.
  return platform_write_file_atomic(path, text, static_cast<size_t>(n), nullptr);
}
