// The flag sheet drawn from the colour emoji font (see flags.cpp).
#pragma once

#include <string>

namespace am {

// Writes the 26 x 26 flag sheet as a PNG; false when the font has no colour
// strikes or the file cannot be written. `flags` receives the flags drawn.
bool writeFlagSheet(const std::string& font_path, const std::string& png_path, int* flags);

}  // namespace am
