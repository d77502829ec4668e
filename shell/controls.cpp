/*
 * Maps the twelve DS buttons to keyboard scancodes and controller codes, and reads and writes them
 * as a keybinds file with [player1] and [pad1] sections. Controller codes share one number space:
 * 1 to 15 are the buttons of kPadButtons, up to 99 further numbered buttons, and 100 to 111 the
 * two directions of the six axes. read_controls starts from default_controls and changes only
 * lines it understands; controls_text writes just the header and every button of both sections.
 */
#include "shell/controls.h"

#include "platform/platform.h"
#include "shell/text_util.h"

#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_keyboard.h>

#include <cstdlib>
#include <fstream>

namespace velm {

const char* const kDsNames[kDsButtonCount] = {"up", "down", "left", "right", "a",     "b",
                                              "x",  "y",    "l",    "r",     "start", "select"};

const char* const kPadButtons[15] = {"a",         "b",          "x",           "y",
                                     "back",      "guide",      "start",       "leftstick",
                                     "rightstick", "leftshoulder", "rightshoulder", "dpup",
                                     "dpdown",    "dpleft",     "dpright"};

const char* const kPadAxes[6] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

namespace {

// Each axis takes two codes, minus then plus, so the six axes run from 100 to 111.
constexpr uint32_t kFirstAxisCode = 100;
constexpr uint32_t kLastPadCode = 111;

const char kHeader[] =
    "# Larkmoor Native controls, set in the launcher's Configure page.\n"
    "# [player1]: a keyboard key for each DS button, by SDL name.\n"
    "# [pad1]: a controller button (a, b, x, y, back, start, leftshoulder,\n"
    "# rightshoulder, leftstick, rightstick, dpup, dpdown, dpleft, dpright)\n"
    "# or axis (lefttrigger+, righttrigger+, leftx-, leftx+, lefty-, ...).\n"
    "# \"None\" leaves a button off. The game reads this when it starts.\n";

int button_index(const std::string& name) {
  for (int i = 0; i < kDsButtonCount; ++i) {
    if (name == kDsNames[i]) return i;
  }
  return -1;
}

std::string key_name(uint32_t code) {
  // Zero, out-of-range codes and scancodes SDL has no name for are all written as "None".
  if (code == 0 || code >= SDL_SCANCODE_COUNT) return "None";
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
  return name && *name ? name : "None";
}

// "up      = Up": names padded to eight columns.
std::string entry_line(int button, const std::string& value) {
  std::string line = kDsNames[button];
  line.resize(8, ' ');
  return line + "= " + value + "\n";
}

}  // namespace

Controls default_controls() {
  return Controls{{82, 81, 80, 79, 29, 27, 22, 4, 20, 26, 40, 42},
                  {12, 13, 14, 15, 1, 2, 3, 4, 10, 11, 7, 5}};
}

std::string pad_token(uint32_t code) {
  if (code >= 1 && code <= 15) return kPadButtons[code - 1];
  // Code 16 becomes "button15": the token's number is the code less one, which pad_code undoes by
  // adding one.
  if (code >= 16 && code < kFirstAxisCode) return "button" + std::to_string(code - 1);
  if (code >= kFirstAxisCode && code <= kLastPadCode) {
    uint32_t half = code - kFirstAxisCode;
    // Even offsets are the minus direction: code 103 is offset 3, axis lefty, "+".
    return std::string(kPadAxes[half / 2]) + ((half & 1) ? "+" : "-");
  }
  return "None";
}

uint32_t pad_code(const std::string& token) {
  // Tokens compare case-insensitively, so "DPUP" reads as dpup; anything unmatched is 0, which
  // pad_token writes as "None".
  std::string value = to_lower(token);
  for (uint32_t i = 0; i < 15; ++i) {
    if (value == kPadButtons[i]) return i + 1;
  }
  if (value.size() > 6 && value.compare(0, 6, "button") == 0) {
    return static_cast<uint32_t>(1 + std::atoi(value.c_str() + 6));
  }
  if (value.size() >= 2 && (value.back() == '+' || value.back() == '-')) {
    std::string axis = value.substr(0, value.size() - 1);
    for (uint32_t i = 0; i < 6; ++i) {
      if (axis == kPadAxes[i]) return kFirstAxisCode + 2 * i + (value.back() == '+' ? 1 : 0);
    }
  }
  return 0;
}

Controls read_controls(const std::filesystem::path& path) {
  Controls controls = default_controls();
  std::ifstream in(path, std::ios::binary);
  std::string raw, section;
  while (in && std::getline(in, raw)) {
    // getline keeps the "\r" of a Windows line end, so it is dropped before trimming.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string_view line = trim(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      // Headers compare lower-cased with their brackets and no inner trimming, so "[Player1]"
      // matches but "[ player1 ]" does not.
      section = to_lower(line);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    int button = button_index(to_lower(trim(line.substr(0, eq))));
    // Unknown button names are skipped, and a known one under any other section, or before the
    // first header, changes nothing.
    if (button < 0) continue;
    std::string value(trim(line.substr(eq + 1)));
    if (section == "[player1]") {
      // A name SDL does not know gives SDL_SCANCODE_UNKNOWN, 0, which key_name writes back as
      // "None".
      controls.keys[button] = SDL_GetScancodeFromName(value.c_str());
    } else if (section == "[pad1]") {
      controls.pads[button] = pad_code(value);
    }
  }
  return controls;
}

std::string controls_text(const Controls& controls) {
  std::string text = kHeader;
  text += "\n[player1]\n";
  for (int i = 0; i < kDsButtonCount; ++i) text += entry_line(i, key_name(controls.keys[i]));
  text += "\n[pad1]\n";
  for (int i = 0; i < kDsButtonCount; ++i) text += entry_line(i, pad_token(controls.pads[i]));
  return text;
}

bool write_controls(const std::filesystem::path& path, const Controls& controls) {
  std::string text = controls_text(controls);
  return platform_write_file_atomic(utf8(path), text.data(), text.size(), nullptr);
}

}  // namespace velm
