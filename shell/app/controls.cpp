#include "shell/app/controls.h"

#include "platform/platform.h"
#include "shell/app/text_util.h"
#include "shell/app/user_files.h"

#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_keyboard.h>

#include <charconv>

namespace velm {

const char* const kDsNames[kDsButtonCount] = {"up", "down", "left", "right", "a",     "b",
                                              "x",  "y",    "l",    "r",     "start", "select"};

const char* const kPadButtons[15] = {"a",         "b",          "x",           "y",
                                     "back",      "guide",      "start",       "leftstick",
                                     "rightstick", "leftshoulder", "rightshoulder", "dpup",
                                     "dpdown",    "dpleft",     "dpright"};

const char* const kPadAxes[6] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

namespace {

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

// SDL's name for a scancode, "None" when it has none or when the name would
// read back as another key (several scancodes share a name: 158, Return2, is
// named "Return", which reads as 40).
std::string key_name(uint32_t code) {
  if (code == 0 || code >= SDL_SCANCODE_COUNT) return "None";
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
  if (!name || !*name) return "None";
  if (static_cast<uint32_t>(SDL_GetScancodeFromName(name)) != code) return "None";
  return name;
}

uint32_t key_code(const std::string& name) {
  uint32_t code = static_cast<uint32_t>(SDL_GetScancodeFromName(name.c_str()));
  return key_name(code) == "None" ? 0 : code;
}

// "button" followed by plain decimal digits: button N is code N + 1, the
// same button as its name ("button5" is guide). Anything else (a sign,
// blanks, a number that would be an axis code or overflows) gives 0.
uint32_t button_code(std::string_view digits) {
  uint32_t number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size() || number >= kFirstAxisCode - 1) return 0;
  return number + 1;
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
  if (code >= 16 && code < kFirstAxisCode) return "button" + std::to_string(code - 1);
  if (code >= kFirstAxisCode && code <= kLastPadCode) {
    uint32_t half = code - kFirstAxisCode;
    return std::string(kPadAxes[half / 2]) + ((half & 1) ? "+" : "-");
  }
  return "None";
}

// A numbered button reads as that button ("button3" is y, written back as
// "y"); a number that would land among the axes ("button99" would be leftx-)
// leaves the button unbound instead.
uint32_t pad_code(const std::string& token) {
  std::string value = to_lower(token);
  for (uint32_t i = 0; i < 15; ++i) {
    if (value == kPadButtons[i]) return i + 1;
  }
  if (value.size() > 6 && value.compare(0, 6, "button") == 0) return button_code(std::string_view(value).substr(6));
  if (value.size() >= 2 && (value.back() == '+' || value.back() == '-')) {
    std::string axis = value.substr(0, value.size() - 1);
    for (uint32_t i = 0; i < 6; ++i) {
      if (axis == kPadAxes[i]) return kFirstAxisCode + 2 * i + (value.back() == '+' ? 1 : 0);
    }
  }
  return 0;
}

namespace {

Controls controls_from_lines(const std::vector<std::string>& lines) {
  Controls controls = default_controls();
  std::string section;
  for (const std::string& raw : lines) {
    std::string_view line = trim(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      section = to_lower(line);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    int button = button_index(to_lower(trim(line.substr(0, eq))));
    if (button < 0) continue;
    std::string value(trim(line.substr(eq + 1)));
    if (section == "[player1]") {
      controls.keys[button] = key_code(value);
    } else if (section == "[pad1]") {
      controls.pads[button] = pad_code(value);
    }
  }
  return controls;
}

}  // namespace

Controls read_controls(const std::filesystem::path& path, PlatformRead* how) {
  std::string bytes;
  PlatformRead r = read_user_file(path, &bytes);
  if (how) *how = r;
  return controls_from_lines(split_lines(bytes));  // the defaults unless it was read
}

Controls read_controls_text(std::string_view bytes) { return controls_from_lines(split_lines(bytes)); }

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
