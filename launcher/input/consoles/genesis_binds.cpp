// Genesis keyboard and pad bindings in the game's settings file.
#include "launcher/input/consoles/genesis_binds.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/input/consoles/console_binds_file.h"
#include "launcher/host/launcher_text.h"

namespace {

namespace cb = console_binds;

// Shared by every entry point below; configure must run before init so that section and input
// names can match the table.
cb::State s_state;

// The number must round-trip through to_string, so "Input.P2" gives 1 while "input.p02",
// "input.p+2" and "input.p0" give -1.
int player_of(const std::string& section) {
  std::string l = cb::lower(section);
  if (l.compare(0, 7, "input.p") != 0 || l.size() < 8) return -1;
  int p = std::atoi(l.c_str() + 7);
  return std::to_string(p) == l.substr(7) ? p - 1 : -1;
}

// The trailing %c only fills when text follows the number, so a count of 1 or 2 means nothing
// trails: "button:3" binds button 3, "button:3x" is rejected, "axis:1:-" binds axis 1 negative,
// and "axis:1:-z" is rejected.
VkPadInput parse_pad(const std::string& value) {
  std::string v = cb::lower(value);
  int n = 0;
  char sign = 0;
  char tail = 0;
  if (std::sscanf(v.c_str(), "button:%d%c", &n, &tail) == 1 && n >= 0) return {VK_BIND_PAD_BUTTON, n, '+'};
  if (std::sscanf(v.c_str(), "axis:%d:%c%c", &n, &sign, &tail) == 2 && n >= 0 && (sign == '+' || sign == '-')) {
    return {VK_BIND_PAD_AXIS, n, sign};
  }
  return {VK_BIND_PAD_NONE, 0, '+'};
}

// The inverse of parse_pad, so a saved value reads back as the same binding; kinds other than
// button and axis save as "none".
std::string pad_text(const VkPadInput& p) {
  if (p.kind == VK_BIND_PAD_BUTTON) return "button:" + std::to_string(p.code);
  if (p.kind == VK_BIND_PAD_AXIS) return "axis:" + std::to_string(p.code) + ":" + (p.sign == '-' ? "-" : "+");
  return "none";
}

// The player comes from the section, and valid() rejects -1 as well as players past the table's
// count; keys only use slot 0.
void visit(const std::string& section, const std::string& key, const std::string& value) {
  int p = player_of(section);
  std::string k = cb::lower(key);
  bool is_key = k.compare(0, 4, "key.") == 0, is_pad = k.compare(0, 4, "pad.") == 0;
  if (!is_key && !is_pad) return;
  // The input name after "key." or "pad." is matched without regard to case.
  int i = s_state.input_index(key.substr(4));
  if (!s_state.valid(p, i)) return;
  if (is_key) {
    // A non-numeric value gives 0, and anything outside 1..511 unbinds.
    int code = std::atoi(value.c_str());
    s_state.keys[p][i][0] = code > 0 && code < 512 ? code : 0;
  } else {
    s_state.pads[p][i] = parse_pad(value);
  }
}

// Each player gets a key line and a pad line for every input; an unbound key is written as "0",
// which reads back as unbound.
void save() {
  std::vector<cb::Line> lines;
  for (int p = 0; p < s_state.players(); ++p) {
    std::string section = "input.p" + std::to_string(p + 1);
    for (int i = 0; i < s_state.inputs(); ++i) {
      lines.push_back({section, "key." + std::string(s_state.input_name(i)), std::to_string(s_state.keys[p][i][0])});
      lines.push_back({section, "pad." + std::string(s_state.input_name(i)), pad_text(s_state.pads[p][i])});
    }
  }
  cb::write(s_state, lines, " = ");
}

void try_save() {
  try { save(); } catch (...) {}
}

}  // namespace

extern "C" {

void vk_genesis_binds_configure(const VkBindTable* table) {
  s_state.table = table;
  s_state.reset_all();
}

void vk_genesis_binds_init(const char* path) {
  try {
    s_state.reset_all();
    if (!cb::read(s_state, path && *path ? path : "settings.ini", visit) && s_state.readable) save();
  } catch (...) {
  }
}

const char* vk_genesis_binds_path(void) { return s_state.path.c_str(); }

int32_t vk_genesis_binds_get_key(int player, int input) {
  // Public players count from 1, while the arrays count from 0.
  return s_state.valid(player - 1, input) ? s_state.keys[player - 1][input][0] : 0;
}

void vk_genesis_binds_set_key(int player, int input, int32_t code) {
  if (!s_state.valid(player - 1, input)) return;
  s_state.keys[player - 1][input][0] = code > 0 && code < 512 ? code : 0;
  try_save();
}

VkPadInput vk_genesis_binds_get_pad(int player, int input) {
  return s_state.valid(player - 1, input) ? s_state.pads[player - 1][input] : VkPadInput{VK_BIND_PAD_NONE, 0, '+'};
}

void vk_genesis_binds_set_pad(int player, int input, int kind, int code, char sign) {
  if (!s_state.valid(player - 1, input)) return;
  // Only a button or axis with a non-negative code binds; any sign other than '-' is stored as
  // '+'.
  bool bound = (kind == VK_BIND_PAD_BUTTON || kind == VK_BIND_PAD_AXIS) && code >= 0;
  s_state.pads[player - 1][input] = bound ? VkPadInput{kind, code, sign == '-' ? '-' : '+'}
                                          : VkPadInput{VK_BIND_PAD_NONE, 0, '+'};
  try_save();
}

// Resets that player's keys to the table defaults and unbinds all of their pads, then saves once.
void vk_genesis_binds_reset(int player) {
  if (player < 1 || player > s_state.players()) return;
  s_state.reset_keys(player - 1);
  for (VkPadInput& p : s_state.pads[player - 1]) p = VkPadInput{VK_BIND_PAD_NONE, 0, '+'};
  try_save();
}

void vk_genesis_binds_label(int player, int input, char* out, size_t size) {
  int32_t code = vk_genesis_binds_get_key(player, input);
  launcher_copy_text(out, size, code ? cb::key_name(code).c_str() : "(unbound)");
}

}  // extern "C"
