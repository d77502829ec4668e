// PlayStation keyboard bindings: two keyboard slots per DualShock input.
#include "launcher/input/consoles/psx_binds.h"

#include <SDL3/SDL_scancode.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/input/consoles/console_binds_file.h"
#include "launcher/host/launcher_text.h"

namespace {

namespace cb = console_binds;

cb::State s_state;

int player_of(const std::string& section) {
  std::string l = cb::lower(section);
  if (l.compare(0, 6, "player") != 0 || l.size() < 7) return -1;
  int p = std::atoi(l.c_str() + 6);
  return std::to_string(p) == l.substr(6) ? p - 1 : -1;
}

void visit(const std::string& section, const std::string& key, const std::string& value) {
  int p = player_of(section), i = s_state.input_index(key);
  if (!s_state.valid(p, i)) return;
  // The two slots stand apart by a comma. Files written before the comma key
  // had its own name hold it as a bare "," (",, W" or "W, ,"): a value that
  // starts with a comma starts with that key.
  const std::string v = cb::trim(value);
  const size_t comma = v.find(',', !v.empty() && v[0] == ',' ? 1 : 0);
  s_state.keys[p][i][0] = cb::key_code(v.substr(0, comma));
  s_state.keys[p][i][1] = comma == std::string::npos ? 0 : cb::key_code(v.substr(comma + 1));
}

// A key's name as this file writes it: the comma keys (SDL's "," and
// "Keypad ,") by names without a comma, so they never read as the separator.
std::string slot_name(int32_t code) {
  if (code == SDL_SCANCODE_COMMA) return "Comma";
  if (code == SDL_SCANCODE_KP_COMMA) return "Keypad Comma";
  return cb::key_name(code);
}

std::string slots_text(int p, int i) {
  const int32_t* k = s_state.keys[p][i];
  if (k[0] == 0 && k[1] == 0) return "None";
  if (k[1] == 0) return slot_name(k[0]);
  return slot_name(k[0]) + ", " + slot_name(k[1]);
}

void save() {
  std::vector<cb::Line> lines;
  for (int p = 0; p < s_state.players(); ++p) {
    for (int i = 0; i < s_state.inputs(); ++i) {
      std::string key = s_state.input_name(i);
      if (key.size() < 9) key.append(9 - key.size(), ' ');
      lines.push_back({"player" + std::to_string(p + 1), key, slots_text(p, i)});
    }
  }
  cb::write(s_state, lines, " = ");
}

bool ok(int player, int input, int slot) { return s_state.valid(player - 1, input) && (slot == 0 || slot == 1); }

}  // namespace

extern "C" {

void vk_psx_binds_configure(const VkBindTable* table) {
  s_state.table = table;
  s_state.reset_all();
}

void vk_psx_binds_init(const char* path) {
  try {
    s_state.reset_all();
    if (!cb::read(s_state, path && *path ? path : "keybinds.ini", visit) && s_state.readable) save();
  } catch (...) {
  }
}

const char* vk_psx_binds_path(void) { return s_state.path.c_str(); }

int32_t vk_psx_binds_get(int player, int input, int slot) {
  return ok(player, input, slot) ? s_state.keys[player - 1][input][slot] : 0;
}

void vk_psx_binds_set(int player, int input, int slot, int32_t code) {
  if (!ok(player, input, slot)) return;
  s_state.keys[player - 1][input][slot] = code < 0 ? 0 : code;
  try { save(); } catch (...) {}
}

void vk_psx_binds_reset(int player) {
  if (player < 1 || player > s_state.players()) return;
  s_state.reset_keys(player - 1);
  try { save(); } catch (...) {}
}

void vk_psx_binds_save(void) {
  if (s_state.table == nullptr) return;
  try { save(); } catch (...) {}
}

void vk_psx_binds_label(int player, int input, int slot, char* out, size_t size) {
  int32_t code = vk_psx_binds_get(player, input, slot);
  launcher_copy_text(out, size, code ? cb::key_name(code).c_str() : "(unbound)");
}

}  // extern "C"
