// The generic keybinds file: two players of sixteen generic keyboard buttons.
#include "launcher/input/keybinds.h"

#include "launcher/host/launcher_user_file.h"
#include "platform/platform.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The index of each name is the row number used by get and set, so this order is also the file
// order and the order of kDefaults and s_binds.
const char* const kRows[VESPERKIT_KEYBINDS_ROWS] = {"a",    "b",    "x",     "y",     "l",  "r",  "start", "select",
                                                     "up",   "down", "left",  "right", "l2", "r2", "l3",    "r3"};

const int kDefaults[VESPERKIT_KEYBINDS_ROWS] = {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0};

const char kHeader[] =
    "# Controller Keybinds\n"
    "# Edit values to customize. Restart the game to apply.\n"
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
    "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"
    "#\n"
    "# l2/r2/l3/r3 are only used by systems with a deeper button set than\n"
    "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.\n"
    "#\n"
    "# Both players default to the same keys. Only a player whose Input\n"
    "# source is Keyboard reads them, so this is not a conflict unless you\n"
    "# put BOTH players on the keyboard -- rebind one if you do.\n"
    "\n";

// Lowercase names accepted on read besides SDL's own; they are tried only after
// SDL_GetScancodeFromName fails, and are never written back.
const struct {
  const char* name;
  int code;
} kAliases[] = {{"enter", 40},  {"return", 40}, {"tab", 43},       {"space", 44},  {"lshift", 225},
                {"rshift", 229}, {"lctrl", 224}, {"rctrl", 228},    {"backslash", 49}, {"escape", 41},
                {"esc", 41},     {"backspace", 42}};

// A chosen path longer than kPathMax falls back to "keybinds.ini" in the current folder; file
// lines are cut to kLineMax characters before parsing.
constexpr size_t kPathMax = 511;
constexpr size_t kLineMax = 255;

// Starts equal to kDefaults for both players; a file read overwrites only the rows it names, so
// rows it leaves out keep these values.
int s_binds[2][VESPERKIT_KEYBINDS_ROWS] = {
    {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0},
    {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0}};
std::string s_path = "keybinds.ini";
bool s_unreadable = false;  // the file exists but could not be read: never overwrite it

// Every player number other than 2, including 0, 3 and negatives, selects player 1's row set.
int player_index(int player) { return player == 2 ? 1 : 0; }

std::string trim_space(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The folder ends at the later of the last '/' and the last '\'. Example: "games/snes/config.ini"
// gives "games/snes/keybinds.ini"; a bare "config.ini" or null gives "keybinds.ini" in the current
// folder.
std::string folder_keybinds_path(const char* path) {
  if (path == nullptr) return "keybinds.ini";
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  const char* last = slash > back ? slash : back;
  if (last == nullptr) return "keybinds.ini";
  std::string p(path, static_cast<size_t>(last - path) + 1);
  p += "keybinds.ini";
  return p.size() <= kPathMax ? p : "keybinds.ini";
}

int row_of(const std::string& key) {
  for (int i = 0; i < VESPERKIT_KEYBINDS_ROWS; ++i)
    if (key == kRows[i]) return i;
  return -1;
}

void read_text(const std::string& text) {
  int player = -1;  // lines outside [player1]/[player2] are ignored
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // The line is cut to kLineMax before trimming, so text past 255 characters on one line is
    // dropped, not read as a new line.
    std::string line = trim_space(text.substr(at, std::min(end - at, kLineMax)));
    at = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Only the exact names player1 and player2 between the brackets switch players; any other
    // section, or spaces inside the brackets, makes the following keys ignored.
    if (line[0] == '[') {
      const size_t close = line.find(']');
      const std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      player = name == "player1" ? 0 : (name == "player2" ? 1 : -1);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || player < 0) continue;
    // Row names match case-insensitively and a repeated row takes its last value. A value neither
    // SDL nor kAliases knows, such as "None", sets the row to 0 rather than keeping its old key.
    const int row = row_of(lower(trim_space(line.substr(0, eq))));
    if (row < 0) continue;
    s_binds[player][row] = vesperkit_keybinds_code_from_name(trim_space(line.substr(eq + 1)).c_str());
  }
}

// Codes outside 1 to SDL_SCANCODE_COUNT - 1, and codes SDL has no name for, are written as "None",
// which reads back as 0.
std::string key_name(int code) {
  if (code <= 0 || code >= SDL_SCANCODE_COUNT) return "None";
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
  return name != nullptr && name[0] != '\0' ? name : "None";
}

std::string file_text() {
  std::string text = kHeader;
  for (int p = 0; p < 2; ++p) {
    text += p == 0 ? "[player1]\n" : "[player2]\n";
    for (int r = 0; r < VESPERKIT_KEYBINDS_ROWS; ++r) {
      char line[128];
      // "%-7s" pads each row name to seven characters so the equals signs line up; a name too long
      // for the 128-byte line is cut by snprintf.
      std::snprintf(line, sizeof line, "%-7s = %s\n", kRows[r], key_name(s_binds[p][r]).c_str());
      text += line;
    }
    text += "\n";
  }
  return text;
}

bool write_file() {
  const std::string text = file_text();
  int error = 0;
  // The failure is recorded through launcher_note_write_failure, where launcher_binds' end_change
  // picks it up to show a status line.
  if (!platform_write_file_atomic(s_path, text.data(), text.size(), &error)) {
    launcher_note_write_failure(s_path, platform_error_text(error));
    return false;
  }
  std::printf("[Keybinds] Wrote %s\n", s_path.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace

extern "C" {

int vesperkit_keybinds_code_from_name(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  const SDL_Scancode code = SDL_GetScancodeFromName(name);
  if (code != SDL_SCANCODE_UNKNOWN) return static_cast<int>(code);
  // The alias lookup lowercases at most the first 31 characters, so "ESC" and "esc" both find the
  // escape alias.
  const std::string key = lower(std::string(name).substr(0, 31));
  for (const auto& alias : kAliases)
    if (key == alias.name) return alias.code;
  return 0;
}

void vesperkit_keybinds_init(const char* path) {
  s_path = folder_keybinds_path(path);
  std::string text;
  const PlatformRead got = launcher_read_user_file(s_path, kLauncherSettingsFileCap, &text);
  s_unreadable = got.unreadable();
  // A missing file is created from the current bindings, which are the defaults on a first run; an
  // unreadable one is neither read nor written.
  if (got.absent()) {
    write_file();
  } else if (got.ok()) {
    read_text(text);
    std::printf("[Keybinds] Loaded %s\n", s_path.c_str());
    std::fflush(stdout);
  }
}

int vesperkit_keybinds_get_button(int player, int row) {
  if (row < 0 || row >= VESPERKIT_KEYBINDS_ROWS) return 0;
  return s_binds[player_index(player)][row];
}

void vesperkit_keybinds_set_button(int player, int row, int code) {
  if (row < 0 || row >= VESPERKIT_KEYBINDS_ROWS) return;
  // Changes memory only; the file is rewritten by vesperkit_keybinds_save.
  s_binds[player_index(player)][row] = code;
}

void vesperkit_keybinds_reset_player(int player) {
  // Also memory only and not blocked by s_unreadable; the caller saves afterwards.
  std::memcpy(s_binds[player_index(player)], kDefaults, sizeof kDefaults);
}

bool vesperkit_keybinds_save(void) {
  // The file could not be read at init (and was reported then): never overwrite it.
  if (s_unreadable) launcher_note_write_failure(s_path, kLauncherUnreadableNotWritten);
  return !s_unreadable && write_file();
}

const char* vesperkit_keybinds_path(void) { return s_path.c_str(); }

}  // extern "C"
