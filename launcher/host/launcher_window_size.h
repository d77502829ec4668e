// launcher-window.ini: the window's logical size remembered between runs.
#pragma once

#include <string>

// The smallest window, in logical units, that the pages lay out in (the page
// buttons beside the title, PLAY beside the footer's switch). The window cannot
// be made smaller, and a smaller size is never remembered.
constexpr int kLauncherMinWindowW = 820;
constexpr int kLauncherMinWindowH = 600;

// The size file beside `settings_path` ("" when none is used).
std::string launcher_window_size_path(const char* settings_path);

// Reads the remembered size from the file at `*path` ("" reads none); 1100 x
// 880 when the file is missing or either dimension is missing or invalid.
// When the file is there but cannot be read it is reported and `*path` is
// cleared, so that no size is written over it at close.
void launcher_window_size_read(std::string* path, int* w, int* h);

// Remembers the size when both sides are within the minimum window size..16384;
// false otherwise (the previous file stays) or when the file cannot be written.
bool launcher_window_size_write(const std::string& path, int w, int h);
