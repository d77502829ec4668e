// NES keys, pads, zapper and camera keys in the runtime's keybinds file.
#include "launcher/input/consoles/nes_binds.h"

#include <SDL3/SDL_gamepad.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/input/consoles/console_binds_file.h"
#include "launcher/host/launcher_text.h"

namespace {

namespace cb = console_binds;

// Sections and public calls are limited to four players, whatever the table allows.
constexpr int kPlayers = 4;
// Listed in the order of the VK_NES_CAMERA_* values, so camera[c] is read and written under
// kCameraKeys[c].
const char* const kCameraKeys[VK_NES_CAMERA_COUNT] = {"look_up", "look_down", "look_left", "look_right", "roll",
                                                      "zoom",    "sprite_size", "reset",   "toggle"};

// Wraps the shared state with the NES-only settings; deadzone and analog are kept as text and
// written back exactly as stored.
struct Nes {
  cb::State state;
  // Each entry is a cleaned, comma-separated list of SDL gamepad button names; an empty string
  // means unbound.
  std::string pads[kPlayers][VK_BIND_MAX_INPUTS];  // button names as listed
  std::string deadzone[kPlayers], analog[kPlayers];
  bool zapper_mouse = false, zapper_crosshair = false;
  int32_t camera[VK_NES_CAMERA_COUNT] = {};
};
Nes s_nes;

// Section names must be the prefix plus a number from 1 to 4 written without leading zeros, so
// "Gamepad3" gives 2 while "gamepad5" gives -1.
int numbered(const std::string& section, const char* prefix) {
  std::string l = cb::lower(section), p = prefix;
  if (l.compare(0, p.size(), p) != 0 || l.size() <= p.size()) return -1;
  int n = std::atoi(l.c_str() + p.size());
  return std::to_string(n) == l.substr(p.size()) && n >= 1 && n <= kPlayers ? n - 1 : -1;
}

// The listed pad buttons with every name checked against SDL's.
std::string clean_pad_list(const std::string& value) {
  // An empty value runs the loop once with an empty name, which SDL rejects, so the result is "".
  std::string out;
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    std::string name = cb::lower(cb::trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    // Names SDL does not know are dropped, and the rest are lowercased and joined with ", ".
    if (SDL_GetGamepadButtonFromString(name.c_str()) != SDL_GAMEPAD_BUTTON_INVALID) out += (out.empty() ? "" : ", ") + name;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Deadzone "16000" and analog "true" are the values written for a missing file; the zapper is off
// and all camera keys are unbound.
void reset_defaults() {
  s_nes.state.reset_all();
  for (int p = 0; p < kPlayers; ++p) {
    for (std::string& pad : s_nes.pads[p]) pad.clear();
    s_nes.deadzone[p] = "16000";
    s_nes.analog[p] = "true";
  }
  s_nes.zapper_mouse = s_nes.zapper_crosshair = false;
  for (int32_t& c : s_nes.camera) c = 0;
}

// Accepts "true" in any case or "1"; everything else is false.
bool truth(const std::string& v) { return cb::lower(v) == "true" || v == "1"; }

void visit(const std::string& section, const std::string& key, const std::string& value) {
  std::string s = cb::lower(section), k = cb::lower(key);
  if (int p = numbered(section, "gamepad"); p >= 0) {
    // The deadzone is normalized through atoi, so "8000abc" becomes "8000" and "abc" becomes "0".
    if (k == "deadzone") s_nes.deadzone[p] = std::to_string(std::atoi(value.c_str()));
    else if (k == "analog") s_nes.analog[p] = truth(value) ? "true" : "false";
    else if (int i = s_nes.state.input_index(key); i >= 0) s_nes.pads[p][i] = clean_pad_list(value);
  } else if (int p = numbered(section, "player"); p >= 0) {
    // Player keys are stored as key names, not numbers, and an unknown name unbinds.
    if (int i = s_nes.state.input_index(key); i >= 0) s_nes.state.keys[p][i][0] = cb::key_code(value);
  } else if (s == "zapper") {
    if (k == "mouse") s_nes.zapper_mouse = truth(value);
    if (k == "crosshair") s_nes.zapper_crosshair = truth(value);
  } else if (s == "camera") {
    // Unknown camera keys are ignored, since a key only sets the slot whose name it matches.
    for (int c = 0; c < VK_NES_CAMERA_COUNT; ++c) {
      if (k == kCameraKeys[c]) s_nes.camera[c] = cb::key_code(value);
    }
  }
}

void save() {
  cb::State& st = s_nes.state;
  std::vector<cb::Line> lines;
  // Limited by both the table and kPlayers, so no section is written for players the arrays or the
  // public calls cannot reach.
  const int players = st.players() < kPlayers ? st.players() : kPlayers;
  for (int p = 0; p < players; ++p) {
    std::string section = "gamepad" + std::to_string(p + 1);
    for (int i = 0; i < st.inputs(); ++i) lines.push_back({section, st.input_name(i), s_nes.pads[p][i].empty() ? "none" : s_nes.pads[p][i]});
    lines.push_back({section, "deadzone", s_nes.deadzone[p]});
    lines.push_back({section, "analog", s_nes.analog[p]});
  }
  for (int p = 0; p < players; ++p) {
    for (int i = 0; i < st.inputs(); ++i) {
      // Keys are written as names, with "None" for 0, and key_code reads "none" back as 0.
      lines.push_back({"player" + std::to_string(p + 1), st.input_name(i), cb::key_name(st.keys[p][i][0])});
    }
  }
  lines.push_back({"zapper", "mouse", s_nes.zapper_mouse ? "true" : "false"});
  lines.push_back({"zapper", "crosshair", s_nes.zapper_crosshair ? "true" : "false"});
  for (int c = 0; c < VK_NES_CAMERA_COUNT; ++c) lines.push_back({"camera", kCameraKeys[c], cb::key_name(s_nes.camera[c])});
  cb::write(st, lines, " = ");
}

void try_save() {
  try { save(); } catch (...) {}
}

// Takes a 1-based player and also checks it against kPlayers.
bool valid(int player, int input) { return player >= 1 && player <= kPlayers && s_nes.state.valid(player - 1, input); }

}  // namespace

extern "C" {

void vk_nes_binds_configure(const VkBindTable* table) {
  s_nes.state.table = table;
  reset_defaults();
}

void vk_nes_binds_init(const char* path) {
  try {
    reset_defaults();
    if (!cb::read(s_nes.state, path && *path ? path : "keybinds.ini", visit) && s_nes.state.readable) save();
  } catch (...) {
  }
}

const char* vk_nes_binds_path(void) { return s_nes.state.path.c_str(); }

int32_t vk_nes_binds_get_key(int player, int input) {
  return valid(player, input) ? s_nes.state.keys[player - 1][input][0] : 0;
}

void vk_nes_binds_set_key(int player, int input, int32_t code) {
  if (!valid(player, input)) return;
  s_nes.state.keys[player - 1][input][0] = code > 0 && code < 512 ? code : 0;
  try_save();
}

void vk_nes_binds_get_pad(int player, int input, char* out, size_t size) {
  launcher_copy_text(out, size, valid(player, input) ? s_nes.pads[player - 1][input].c_str() : "");
}

void vk_nes_binds_set_pad(int player, int input, int sdl_button) {
  if (!valid(player, input)) return;
  // Replaces the whole list with one button name; a negative code, or a button SDL cannot name,
  // clears the list.
  const char* name = sdl_button >= 0 ? SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(sdl_button)) : nullptr;
  s_nes.pads[player - 1][input] = name ? name : "";
  try_save();
}

// Only keys and pad lists are reset; deadzone, analog, the zapper and the camera keys stay as they
// are.
void vk_nes_binds_reset(int player) {
  if (player < 1 || player > kPlayers) return;
  s_nes.state.reset_keys(player - 1);
  for (std::string& pad : s_nes.pads[player - 1]) pad.clear();
  try_save();
}

void vk_nes_binds_label(int player, int input, char* out, size_t size) {
  int32_t code = vk_nes_binds_get_key(player, input);
  launcher_copy_text(out, size, code ? cb::key_name(code).c_str() : "(unbound)");
}

int vk_nes_binds_zapper_mouse(void) { return s_nes.zapper_mouse ? 1 : 0; }
int vk_nes_binds_zapper_crosshair(void) { return s_nes.zapper_crosshair ? 1 : 0; }

void vk_nes_binds_set_zapper(int mouse, int crosshair) {
  // Any non-zero value counts as on, and both flags are saved in one write.
  s_nes.zapper_mouse = mouse != 0;
  s_nes.zapper_crosshair = crosshair != 0;
  try_save();
}

int32_t vk_nes_binds_camera_get(int key) {
  return key >= 0 && key < VK_NES_CAMERA_COUNT ? s_nes.camera[key] : 0;
}

void vk_nes_binds_camera_set(int key, int32_t code) {
  if (key < 0 || key >= VK_NES_CAMERA_COUNT) return;
  // Codes outside 1..511 unbind, which matches the key setters.
  s_nes.camera[key] = code > 0 && code < 512 ? code : 0;
  try_save();
}

void vk_nes_binds_camera_reset(void) {
  for (int32_t& c : s_nes.camera) c = 0;
  try_save();
}

}  // extern "C"
