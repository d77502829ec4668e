#include "launcher/host/launcher_window_size.h"

#include "launcher/host/launcher_ng_capi.h"
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDefaultW = 1100;
constexpr int kDefaultH = 880;
constexpr int kMinSide = 200;
constexpr int kMaxSide = 16384;
constexpr size_t kPathLimit = 1024;

}  // namespace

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

std::string launcher_window_size_path(const char* settings_path) {
  if (!settings_path || !*settings_path) return {};
  std::string path = settings_path;
  size_t cut = path.find_last_of("/\\");
  std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  if (folder.size() + 21 > kPathLimit) return {};
  return folder + "launcher-window.ini";
}

void launcher_window_size_read(const std::string& path, int* w, int* h) {
  int width = 0, height = 0;
  // Only a regular file: a FIFO in its place must not hold up the window.
  if (FILE* f = path.empty() ? nullptr : platform_open_regular_file(path, nullptr)) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "logical_width=", 14) == 0) width = launcher_window_dimension(line + 14);
      if (std::strncmp(line, "logical_height=", 15) == 0) height = launcher_window_dimension(line + 15);
    }
    std::fclose(f);
  }
  bool valid = width > 0 && height > 0;
  *w = valid ? width : kDefaultW;
  *h = valid ? height : kDefaultH;
}

bool launcher_window_size_write(const std::string& path, int w, int h) {
  if (path.empty() || w < kLauncherMinWindowW || w > kMaxSide || h < kLauncherMinWindowH || h > kMaxSide) return false;
  char text[128];
  int n = std::snprintf(text, sizeof text,
                        "# Launcher dimensions in logical UI units.\nlogical_width=%d\nlogical_height=%d\n", w, h);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof text) return false;
  return platform_write_file_atomic(path, text, static_cast<size_t>(n), nullptr);
}
