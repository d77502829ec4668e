// Where the window's fonts and pictures are: the "assets" folder beside the
// executable, whatever the current folder.
#pragma once

#include <string>

// `path` made absolute against the executable's folder (absolute paths stay
// as they are; backslashes become slashes).
std::string launcher_asset_path(const char* path);
