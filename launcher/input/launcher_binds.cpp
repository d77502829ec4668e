// The binding stores: loading the profile's store into the model's display
// texts, routing rebinds and resets to it, and the launcher file's hotkeys.
#include "launcher/input/launcher_binds.h"

#include "launcher/input/consoles/console_binds.h"
#include "launcher/input/keybinds.h"
#include "launcher/input/launcher_binds_internal.h"
#include "launcher/input/launcher_input.h"
#include "launcher/model/launcher_model_internal.h"
#include "launcher/host/launcher_text.h"
#include "launcher/host/launcher_ini_edit.h"
#include "launcher/host/launcher_user_file.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Parallel to kHotkeyDef: index h is hotkey h in both, and the key is matched case-insensitively
// inside the KeyMap section.
const char* const kHotkeyKey[LAUNCHER_HOTKEY_COUNT] = {
    "Fullscreen",   "Reset",         "Pause",     "PauseDimmed", "Turbo",         "WindowBigger",
    "WindowSmaller", "VolumeUp",     "VolumeDown", "DisplayPerf", "ToggleRenderer", "SolarBrighter",
    "SolarDimmer",  "SolarLive",     "Rewind",    "SaveStateMenu", "OpenLauncher", "TurboToggle"};

// Texts shown before the file is read; an empty entry leaves that hotkey's text empty unless the
// file names it.
const char* const kHotkeyDef[LAUNCHER_HOTKEY_COUNT] = {
    "Alt+Return", "Ctrl+R", "Shift+P", "P", "Tab", "", "", "Keypad +", "Keypad -",
    "F",          "R",      "",        "",  "",    "F8", "F7", "Ctrl+L", "F9"};

// Generic keybinds rows of the first twelve generic buttons (up, down, left,
// right, a, b, x, y, l, r, start, select), and of the GBA's ten.
const int kKbIndexSnes[12] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};
// GBA generic buttons 4 to 9 map to rows 0, 1, 4, 5, 6 and 7 of the generic file (a, b, l, r,
// start, select), skipping the x and y rows 2 and 3.
const int kGbaKbIndex[10] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};

const char kUnbound[] = "(unbound)";
// The hotkey section that read_hotkeys accepts in any letter case and launcher_binds_set_hotkey
// writes.
const char kKeyMap[] = "KeyMap";

using launcher_binds::Store;
using launcher_binds::store_of;

std::string s_hotkey_path = "config.ini";
// Empty means no store path was given; it is passed on as null so each store falls back to its own
// default file.
std::string s_store_path;
std::string s_failure_shown;  // the status line this file last put up

// False when there is no model or no profile.
bool is_profile(const LauncherModel* m, const char* id) {
  return m != nullptr && m->profile != nullptr && std::strcmp(m->profile->id, id) == 0;
}

// Keys in the generic store: the DS and the systems without a store of their
// own, and the Super Nintendo, whose gamepads are kept apart.
bool generic_keys(Store store) { return store == Store::generic || store == Store::snes; }

// The generic row of a profile button, or -1 when the generic store has none.
int generic_row(const LauncherModel* m, int button) {
  // Example: a profile whose pad_buttons maps button 2 to generic 4 gets row kKbIndexSnes[4] = 0;
  // without pad_buttons the profile button index is the generic button itself.
  if (m->profile == nullptr || button < 0 || button >= m->profile->button_count) return -1;
  const int generic = m->profile->pad_buttons != nullptr ? m->profile->pad_buttons[button].button : button;
  if (is_profile(m, "gba")) return generic >= 0 && generic < 10 ? kGbaKbIndex[generic] : -1;
  return generic >= 0 && generic < 12 ? kKbIndexSnes[generic] : -1;
}

// Fills only slot 0 of the first twelve profile buttons for players 1 and 2; a button without a
// generic row shows "(unbound)". launcher_binds_key_text returns a shared static buffer, so it is
// copied at once.
void refresh_generic(LauncherModel* m) {
  if (m->profile == nullptr) return;
  const int n = m->profile->button_count < 12 ? m->profile->button_count : 12;
  for (int p = 0; p < 2; ++p) {
    for (int b = 0; b < n; ++b) {
      const int row = generic_row(m, b);
      const int code = row >= 0 ? vesperkit_keybinds_get_button(p + 1, row) : 0;
      launcher_copy_text(m->key_text[p][b][0], sizeof m->key_text[p][b][0], launcher_binds_key_text(code));
    }
  }
}

// All-blank input gives an empty string rather than a substr from npos.
std::string trim(const std::string& s, const char* blanks) {
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

bool equal_nocase(const std::string& a, const char* b) {
  return launcher_model_text_equal_nocase(a.c_str(), b);
}

void set_hotkey_text(LauncherModel* m, int h, const std::string& value) {
  const bool none = equal_nocase(value, "None") || equal_nocase(value, kUnbound);
  launcher_copy_text(m->hotkey_text[h], sizeof m->hotkey_text[h], none ? kUnbound : value.c_str());
}

// A missing or unreadable file leaves the defaults that load copied in. Leading spaces and tabs
// and trailing spaces, tabs and carriage returns are stripped, so CRLF files read the same.
void read_hotkeys(LauncherModel* m) {
  std::string text;
  if (!launcher_read_user_file(s_hotkey_path, kLauncherSettingsFileCap, &text).ok()) return;
  bool in_keymap = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    line = line.substr(start);
    const size_t last = line.find_last_not_of(" \t\r");
    line.resize(last + 1);
    if (line[0] == '#') continue;
    if (line[0] == '[') {
      // A whole-line, case-insensitive match; any other section stops KeyMap keys from being read
      // until the next [KeyMap].
      in_keymap = equal_nocase(line, "[KeyMap]");
      continue;
    }
    const size_t eq = line.find('=');
    if (!in_keymap || eq == std::string::npos) continue;
    const std::string name = trim(line.substr(0, eq), " \t");
    std::string value = line.substr(eq + 1);
    // Text after a '#' in the value is dropped as a comment before trimming.
    const size_t hash = value.find('#');
    if (hash != std::string::npos) value.resize(hash);
    value = trim(value, " \t");
    // Each matching hotkey name updates its text, so a repeated name takes its last value; unknown
    // names are skipped.
    for (int h = 0; h < LAUNCHER_HOTKEY_COUNT; ++h)
      if (equal_nocase(name, kHotkeyKey[h])) set_hotkey_text(m, h, value);
  }
}

// Modifiers come out in the fixed order Ctrl, Alt, Shift: key P with Shift and Ctrl held gives
// "Ctrl+Shift+P". The result is capped at 63 characters, and key 0 or a key SDL cannot name gives
// "None".
std::string hotkey_value(int key, int modifiers) {
  if (key == 0) return "None";
  const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(key));
  if (name == nullptr || name[0] == '\0') return "None";
  std::string text;
  if (modifiers & SDL_KMOD_CTRL) text += "Ctrl+";
  if (modifiers & SDL_KMOD_ALT) text += "Alt+";
  if (modifiers & SDL_KMOD_SHIFT) text += "Shift+";
  text += name;
  if (text.size() > 63) text.resize(63);
  return text;
}

}  // namespace

namespace launcher_binds {

// Discards any write failure still pending from before, so end_change reports only failures of
// this change.
void begin_change() { launcher_take_write_failure(nullptr, nullptr); }

// Runs after every change. Without a failure it clears only a status line this file itself put up;
// with one it reloads every store from disk so the page shows what the files hold, then reports
// the path and reason.
void end_change(LauncherModel* m) {
  std::string path, reason;
  if (!launcher_take_write_failure(&path, &reason)) {
    // A change that went through clears what an earlier failed one said.
    if (!s_failure_shown.empty() && s_failure_shown == m->status_message) m->status_message[0] = '\0';
    return;
  }
  // The copies are needed because launcher_binds_load reassigns s_hotkey_path and s_store_path
  // from the pointers it is given.
  const std::string hotkeys = s_hotkey_path, store = s_store_path;
  launcher_binds_load(m, hotkeys.c_str(), store.empty() ? nullptr : store.c_str());
  launcher_take_write_failure(nullptr, nullptr);  // the reload writes nothing the page asked for
  char text[sizeof m->status_message];
  std::snprintf(text, sizeof text, "Could not save %s (%s); the binding is unchanged.", path.c_str(), reason.c_str());
  launcher_copy_text(m->status_message, sizeof m->status_message, text);
  s_failure_shown = m->status_message;
}

}  // namespace launcher_binds

extern "C" {

const char* launcher_hotkey_key(int hotkey) {
  return hotkey >= 0 && hotkey < LAUNCHER_HOTKEY_COUNT ? kHotkeyKey[hotkey] : nullptr;
}

const char* launcher_hotkey_default(int hotkey) {
  return hotkey >= 0 && hotkey < LAUNCHER_HOTKEY_COUNT ? kHotkeyDef[hotkey] : nullptr;
}

// Returns a static buffer that the next call overwrites, so callers copy it at once. Example: 514
// gives "Mouse2".
const char* launcher_binds_key_text(int code) {
  static char s_text[32];
  if (code >= 513 && code <= 517) {
    std::snprintf(s_text, sizeof s_text, "Mouse%d", code - 512);
    return s_text;
  }
  if (code <= 0 || code >= SDL_SCANCODE_COUNT) return kUnbound;
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
  if (name == nullptr || name[0] == '\0') return kUnbound;
  launcher_copy_text(s_text, sizeof s_text, name);
  return s_text;
}

void launcher_binds_load(LauncherModel* model, const char* hotkey_path, const char* store_path) {
  // The paths are kept even when model is null, so later hotkey writes and end_change's reload use
  // them.
  s_hotkey_path = hotkey_path != nullptr && hotkey_path[0] != '\0' ? hotkey_path : "config.ini";
  s_store_path = store_path != nullptr ? store_path : "";
  if (model == nullptr) return;
  const Store store = store_of(model);
  const char* path = s_store_path.empty() ? nullptr : s_store_path.c_str();
  // The generic keybinds file is read only for stores that keep keys there; console_load then runs
  // for every store.
  if (generic_keys(store)) vesperkit_keybinds_init(path);
  launcher_binds::console_load(model, store, path, s_hotkey_path.c_str());
  launcher_binds_hydrate_psx_pad_names(model);
  launcher_binds_hydrate_snes_pad_names(model);
  launcher_binds_refresh(model);
  launcher_binds_refresh_camera(model);
  // Defaults go in first so that hotkeys missing from the file still show their default text after
  // read_hotkeys.
  for (int h = 0; h < LAUNCHER_HOTKEY_COUNT; ++h)
    launcher_copy_text(model->hotkey_text[h], sizeof model->hotkey_text[h], kHotkeyDef[h]);
  read_hotkeys(model);
}

void launcher_binds_refresh(LauncherModel* model) {
  if (model == nullptr) return;
  const Store store = store_of(model);
  if (generic_keys(store)) refresh_generic(model);
  launcher_binds::console_refresh(model, store);
}

void launcher_binds_set_button(LauncherModel* model, int player, int button, int code) {
  launcher_binds_set_button_slot(model, player, button, 0, code);
}

void launcher_binds_set_button_slot(LauncherModel* model, int player, int button, int slot, int code) {
  if (model == nullptr) return;
  const Store store = store_of(model);
  launcher_binds::begin_change();
  if (!generic_keys(store)) {
    launcher_binds::console_set_key(model, store, player, button, slot, code);
  } else if ((player == 1 || player == 2) && slot == 0 && generic_row(model, button) >= 0) {
    vesperkit_keybinds_set_button(player, generic_row(model, button), code);
    vesperkit_keybinds_save();
    // The text is set even when the save failed; end_change then reloads the stores from disk and
    // refreshes the texts.
    launcher_copy_text(model->key_text[player - 1][button][0], 32, launcher_binds_key_text(code));
  }
  launcher_binds::end_change(model);
}

void launcher_binds_set_field(LauncherModel* model, int player, int button, int kind, int code, char sign) {
  if (model == nullptr) return;
  const Store store = store_of(model);
  // The Super Nintendo keeps its keys in the generic file but its pads in its own store, so it is
  // the only generic-key store that gets past this check.
  if (generic_keys(store) && store != Store::snes) return;
  launcher_binds::begin_change();
  launcher_binds::console_set_pad(model, store, player, button, kind, code, sign);
  launcher_binds::end_change(model);
}

void launcher_binds_set_pad_button(LauncherModel* model, int player, int button, int code) {
  if (model == nullptr) return;
  // The window's pad codes: button + 1, or 100 + 2 x axis (+1 for the positive half).
  int kind = VK_BIND_PAD_NONE, value = 0;
  char sign = '+';
  // Examples: code 1 is button 0 and code 26 is button 25; code 100 is axis 0 '-', 101 is axis 0
  // '+', 111 is axis 5 '+'. Code 0 keeps kind NONE to unbind, and any other code is ignored.
  if (code >= 1 && code <= 26) {
    kind = VK_BIND_PAD_BUTTON;
    value = code - 1;
  } else if (code >= 100 && code <= 111) {
    kind = VK_BIND_PAD_AXIS;
    value = (code - 100) / 2;
    sign = (code - 100) % 2 ? '+' : '-';
  } else if (code != 0) {
    return;
  }
  launcher_binds_set_field(model, player, button, kind, value, sign);
}

void launcher_binds_reset_player(LauncherModel* model, int player) {
  if (model == nullptr || player < 1 || player > RECOMP_LAUNCHER_MAX_PLAYERS) return;
  const Store store = store_of(model);
  launcher_binds::begin_change();
  // The generic file is reset only for players 1 and 2, but console_reset runs for every store and
  // every player in range.
  if (generic_keys(store) && (player == 1 || player == 2)) {
    vesperkit_keybinds_reset_player(player);
    vesperkit_keybinds_save();
  }
  launcher_binds::console_reset(model, store, player);
  launcher_binds_refresh(model);
  launcher_binds::end_change(model);
}

void launcher_binds_set_hotkey(LauncherModel* model, int hotkey, int key, int modifiers) {
  if (model == nullptr || hotkey < 0 || hotkey >= LAUNCHER_HOTKEY_COUNT) return;
  const std::string value = hotkey_value(key, modifiers);
  launcher_binds::begin_change();
  // The model text changes only when the file was written, and it takes the same string that was
  // written.
  if (launcher_ini_kv_write(s_hotkey_path.c_str(), kKeyMap, kHotkeyKey[hotkey], value.c_str()))
    set_hotkey_text(model, hotkey, value);
  launcher_binds::end_change(model);
}

bool launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value) {
  // Forwards unchanged to launcher_ini_write_key.
  return launcher_ini_write_key(path, section, key, value);
}

}  // extern "C"
