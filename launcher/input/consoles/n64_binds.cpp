// Nintendo 64 keyboard and pad bindings in the runtime's input file.
#include "launcher/input/consoles/n64_binds.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/input/consoles/console_binds_file.h"
#include "launcher/host/launcher_text.h"

namespace {

namespace cb = console_binds;

// Configure must set the table before init, or no line matches an input.
cb::State s_state;

struct Field {
  const char* prefix;
  int kind;
  char sign;
};
// Order matters in pad_text: the first entry whose kind matches wins, and for axis kinds the sign
// must match too.
const Field kPadFields[] = {{"button:", VK_BIND_PAD_BUTTON, '+'},     {"axis+:", VK_BIND_PAD_AXIS, '+'},
                            {"axis-:", VK_BIND_PAD_AXIS, '-'},        {"joybtn:", VK_BIND_PAD_JOY_BUTTON, '+'},
                            {"joyaxis+:", VK_BIND_PAD_JOY_AXIS, '+'}, {"joyaxis-:", VK_BIND_PAD_JOY_AXIS, '-'}};

// A whole non-negative number, or -1.
int number(const std::string& text) {
  // Six digits at most, so atoi cannot overflow; "007" gives 7, while "", "-1" and "+1" give -1.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(text.c_str());
}

VkPadInput parse_pad(const std::string& value) {
  std::string v = cb::lower(value);
  for (const Field& f : kPadFields) {
    size_t n = std::string(f.prefix).size();
    // The sign is part of the prefix, so "JoyAxis-:2" becomes a joystick axis 2 with sign '-'.
    if (v.compare(0, n, f.prefix) == 0 && number(v.substr(n)) >= 0) return {f.kind, number(v.substr(n)), f.sign};
  }
  return {VK_BIND_PAD_NONE, 0, '+'};
}

std::string pad_text(const VkPadInput& p) {
  for (const Field& f : kPadFields) {
    // Button kinds ignore the sign, so a button with a stray sign still saves as "button:".
    if (f.kind == p.kind && (f.sign == p.sign || (p.kind != VK_BIND_PAD_AXIS && p.kind != VK_BIND_PAD_JOY_AXIS))) {
      return f.prefix + std::to_string(p.code);
    }
  }
  return "none";
}

void visit(const std::string& section, const std::string& key, const std::string& value) {
  if (!section.empty()) return;
  // The device name comes before the first dot and the player after the last, so the input name
  // between them may contain dots; at least two dots are needed, as in "pad.dpad.up.0".
  size_t first = key.find('.'), last = key.rfind('.');
  if (first == std::string::npos || first == last) return;
  std::string device = cb::lower(key.substr(0, first));
  // File players count from 0; a non-digit suffix gives -1, which valid() rejects.
  int p = number(key.substr(last + 1));
  int i = s_state.input_index(key.substr(first + 1, last - first - 1));
  if (!s_state.valid(p, i)) return;
  std::string v = cb::lower(value);
  if (device == "kb") {
    // Only "key:<digits>" binds; "none" or any other text gives 0.
    int code = v.compare(0, 4, "key:") == 0 ? number(v.substr(4)) : 0;
    s_state.keys[p][i][0] = code > 0 && code < 512 ? code : 0;
  } else if (device == "pad") {
    s_state.pads[p][i] = parse_pad(v);
  }
}

void save() {
  std::vector<cb::Line> lines;
  for (int p = 0; p < s_state.players(); ++p) {
    for (int i = 0; i < s_state.inputs(); ++i) {
      // For each player, every kb line is written first, then every pad line, each ending with the
      // 0-based player number.
      std::string tail = std::string(".") + s_state.input_name(i) + "." + std::to_string(p);
      int32_t k = s_state.keys[p][i][0];
      lines.push_back({"", "kb" + tail, k ? "key:" + std::to_string(k) : "none"});
    }
    for (int i = 0; i < s_state.inputs(); ++i) {
      std::string tail = std::string(".") + s_state.input_name(i) + "." + std::to_string(p);
      lines.push_back({"", "pad" + tail, pad_text(s_state.pads[p][i])});
    }
  }
  cb::write(s_state, lines, "=");
}

void try_save() {
  try { save(); } catch (...) {}
}

}  // namespace

extern "C" {

void vk_n64_binds_configure(const VkBindTable* table) {
  s_state.table = table;
  s_state.reset_all();
}

void vk_n64_binds_init(const char* path) {
  try {
    s_state.reset_all();
    if (!cb::read(s_state, path && *path ? path : "input.cfg", visit) && s_state.readable) save();
  } catch (...) {
  }
}

const char* vk_n64_binds_path(void) { return s_state.path.c_str(); }

int32_t vk_n64_binds_get_key(int player, int input) {
  return s_state.valid(player - 1, input) ? s_state.keys[player - 1][input][0] : 0;
}

void vk_n64_binds_set_key(int player, int input, int32_t code) {
  if (!s_state.valid(player - 1, input)) return;
  s_state.keys[player - 1][input][0] = code > 0 && code < 512 ? code : 0;
  try_save();
}

VkPadInput vk_n64_binds_get_pad(int player, int input) {
  return s_state.valid(player - 1, input) ? s_state.pads[player - 1][input] : VkPadInput{VK_BIND_PAD_NONE, 0, '+'};
}

void vk_n64_binds_set_pad(int player, int input, int kind, int code, char sign) {
  if (!s_state.valid(player - 1, input)) return;
  // The range check admits every kind whose value lies from VK_BIND_PAD_BUTTON to
  // VK_BIND_PAD_JOY_AXIS, so those kinds must be numbered consecutively.
  bool bound = kind >= VK_BIND_PAD_BUTTON && kind <= VK_BIND_PAD_JOY_AXIS && code >= 0;
  s_state.pads[player - 1][input] = bound ? VkPadInput{kind, code, sign == '-' ? '-' : '+'}
                                          : VkPadInput{VK_BIND_PAD_NONE, 0, '+'};
  try_save();
}

// Keys and pads reset separately; each saves once.
void vk_n64_binds_reset_keys(int player) {
  if (player < 1 || player > s_state.players()) return;
  s_state.reset_keys(player - 1);
  try_save();
}

void vk_n64_binds_reset_pad(int player) {
  if (player < 1 || player > s_state.players()) return;
  for (VkPadInput& p : s_state.pads[player - 1]) p = VkPadInput{VK_BIND_PAD_NONE, 0, '+'};
  try_save();
}

void vk_n64_binds_label(int player, int input, char* out, size_t size) {
  int32_t code = vk_n64_binds_get_key(player, input);
  launcher_copy_text(out, size, code ? cb::key_name(code).c_str() : "(unbound)");
}

}  // extern "C"
