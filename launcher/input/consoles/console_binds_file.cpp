// Shared reading and writing of the per-console controls files.
#include "launcher/input/consoles/console_binds_file.h"

#include <SDL3/SDL_keyboard.h>

#include <cstdio>
#include <cstring>

#include "launcher/host/launcher_ini_edit.h"
#include "launcher/host/launcher_user_file.h"

namespace console_binds {

// Clamps the table's count into 0..VK_BIND_MAX_INPUTS, so a missing table or a negative count
// gives 0, and every loop bounded by inputs() then skips the table entirely.
int State::inputs() const {
  if (!table || table->input_count < 0) return 0;
  return table->input_count > VK_BIND_MAX_INPUTS ? VK_BIND_MAX_INPUTS : table->input_count;
}

// At least 1 even without a table, and at most VK_BIND_MAX_PLAYERS; a table with players 0 still
// reports one player.
int State::players() const {
  if (!table || table->players < 1) return 1;
  return table->players > VK_BIND_MAX_PLAYERS ? VK_BIND_MAX_PLAYERS : table->players;
}

// Linear scan in table order, so on duplicate names the first one wins; the table is only reached
// when inputs() is above 0, which means it is not null.
int State::input_index(const std::string& name) const {
  for (int i = 0; i < inputs(); ++i) {
    if (table->inputs && table->inputs[i] && launcher_ini_equal(name, table->inputs[i])) return i;
  }
  return -1;
}

// No range check on input: callers keep it below inputs(), and a null name comes back as "".
const char* State::input_name(int input) const {
  return table && table->inputs && table->inputs[input] ? table->inputs[input] : "";
}

bool State::valid(int player, int input) const {
  return player >= 0 && player < players() && input >= 0 && input < inputs();
}

// Fills both slots of every array input, so inputs past the table's count are cleared too;
// defaults are laid out two per input, so input 3 slot 1 reads key_defaults[7].
void State::reset_keys(int player) {
  if (player < 0 || player >= VK_BIND_MAX_PLAYERS) return;
  for (int i = 0; i < VK_BIND_MAX_INPUTS; ++i) {
    for (int s = 0; s < 2; ++s) {
      keys[player][i][s] = (i < inputs() && table->key_defaults) ? table->key_defaults[i * 2 + s] : 0;
    }
  }
}

// Covers every array player, not just players(), and leaves all pads unbound.
void State::reset_all() {
  for (int p = 0; p < VK_BIND_MAX_PLAYERS; ++p) {
    reset_keys(p);
    for (VkPadInput& pad : pads[p]) pad = VkPadInput{VK_BIND_PAD_NONE, 0, '+'};
  }
}

// ASCII only; bytes outside A-Z pass through unchanged.
std::string lower(std::string s) {
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return s;
}

std::string trim(const std::string& s) { return launcher_ini_trim(s); }

bool read(State& state, const std::string& path, const Visit& visit) {
  state.path = path;
  state.readable = true;
  std::string text;
  // The read is capped at kLauncherSettingsFileCap; the path is stored first so the *_path getters
  // report it even when reading fails.
  const PlatformRead r = launcher_read_user_file(path, kLauncherSettingsFileCap, &text);
  state.readable = !r.unreadable();  // reported by the read; never rewritten
  // False for both a missing and an unreadable file; callers use state.readable to tell them
  // apart, and write defaults only when the file is missing.
  if (!r.ok()) return false;
  std::string section;
  for (const std::string& raw : launcher_split_lines(text)) {
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header with no ']' resets to the flat section; "[ input.p1 ]" becomes "input.p1".
      section = close == std::string::npos ? std::string() : trim(line.substr(1, close - 1));
      continue;
    }
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // A NUL ends a value, as it does for the runtimes' C readers; what follows
    // it would otherwise ride along and be written back into the line.
    const std::string value = line.substr(eq + 1);
    // One visit per line in file order, so a visitor that assigns keeps the last of any repeated
    // key.
    visit(section, trim(line.substr(0, eq)), trim(value.substr(0, value.find('\0'))));
  }
  return true;
}

// Edits the loaded file rather than replacing it, so lines no module sets survive; each given line
// is set with the caller's separator.
void write(State& state, const std::vector<Line>& lines, const char* separator) {
  if (!state.readable) {
    launcher_note_write_failure(state.path, kLauncherUnreadableNotWritten);
    return;
  }
  LauncherIniEdit edit;
  std::string error;
  // A load failure is treated like an unreadable file, and nothing is saved.
  if (!edit.load(state.path, &error)) {  // reported by the load; the file stays as it is
    launcher_note_write_failure(state.path, kLauncherUnreadableNotWritten);
    return;
  }
  if (state.table && state.table->header) edit.start_with(launcher_split_lines(state.table->header));
  for (const Line& l : lines) edit.set(l.section, l.key, l.value, separator);
  edit.save(&error);  // a failure is noted by the save
}

// SDL's own names are tried first; the aliases map to SDL scancode values, such as "enter" and
// "return" both to 40.
int32_t key_code(const std::string& name) {
  std::string n = trim(name);
  if (n.empty() || launcher_ini_equal(n, "none")) return 0;
  SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
  if (sc != SDL_SCANCODE_UNKNOWN) return sc;
  static const struct {
    const char* alias;
    int32_t code;
  } kAliases[] = {{"enter", 40},  {"return", 40}, {"tab", 43},       {"space", 44},  {"lshift", 225},
                  {"rshift", 229}, {"lctrl", 224}, {"rctrl", 228},    {"backslash", 49}, {"escape", 41},
                  {"esc", 41},     {"backspace", 42}, {"comma", 54}, {"keypad comma", 133}};
  // Every alias is shorter than 31 characters, so the cut only drops names that could never match.
  std::string l = lower(n.substr(0, 31));
  for (const auto& a : kAliases) {
    if (l == a.alias) return a.code;
  }
  return 0;
}

std::string key_name(int32_t code) {
  // Checked before calling SDL so that only real scancodes are looked up, and the file always
  // receives a name.
  if (code <= 0 || code >= SDL_SCANCODE_COUNT) return "None";
  const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
  return n && *n ? n : "None";
}

}  // namespace console_binds
