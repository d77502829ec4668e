// The twelve DS controls and keybinds.ini, the file the game reads them from.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

constexpr int kDsButtonCount = 12;

// The DS buttons in file and array order.
extern const char* const kDsNames[kDsButtonCount];
// Pad tokens for codes 1..15 (SDL gamepad button number + 1).
extern const char* const kPadButtons[15];
// Axis names; code 100 + 2*i + (1 for the positive half).
extern const char* const kPadAxes[6];

struct Controls {
  uint32_t keys[kDsButtonCount];  // SDL scancodes; 0 = none
  uint32_t pads[kDsButtonCount];  // pad codes; 0 = none
};

// The factory controls.
Controls default_controls();

// File token of a pad code ("None" for 0 and anything undefined) and back.
std::string pad_token(uint32_t code);
uint32_t pad_code(const std::string& token);

// The defaults overridden by what the file sets; a file that is absent or
// cannot be read gives the defaults, and `*how` (when given) tells which.
Controls read_controls(const std::filesystem::path& path, PlatformRead* how = nullptr);
// The same from the file's bytes.
Controls read_controls_text(std::string_view bytes);
// The whole file's text for `controls`.
std::string controls_text(const Controls& controls);
// Replaces the file; false when it could not be written (the old one stays).
bool write_controls(const std::filesystem::path& path, const Controls& controls);

}  // namespace velm
