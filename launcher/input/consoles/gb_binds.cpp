// Game Boy keyboard bindings in the runtime's preference file.
#include "launcher/input/consoles/gb_binds.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/input/consoles/console_binds_file.h"
#include "launcher/host/launcher_text.h"

namespace {

namespace cb = console_binds;

// The module's only state; vk_gb_binds_configure must set the table first, or input_index never
// matches and save writes no lines.
cb::State s_state;

// "keyboard.<button>.<slot>": the button may itself hold dots.
void visit(const std::string& section, const std::string& key, const std::string& value) {
  // Only flat lines are used, with a case-insensitive "keyboard." prefix.
  if (!section.empty() || cb::lower(key).compare(0, 9, "keyboard.") != 0) return;
  size_t dot = key.rfind('.');
  // The last dot must lie past index 9 so the button name is not empty, and one '0' or '1' must
  // follow it: "keyboard.a.1" gives button "a", slot 1, while "keyboard.a.10" is dropped.
  if (dot <= 9 || dot + 2 != key.size() || (key[dot + 1] != '0' && key[dot + 1] != '1')) return;
  int input = s_state.input_index(key.substr(9, dot - 9));
  if (input < 0) return;
  std::string v = cb::lower(value);
  int32_t code = 0;
  // Any value not starting with "key:", "none" included, leaves code 0; codes outside 1..511 also
  // unbind the slot.
  if (v.compare(0, 4, "key:") == 0) code = std::atoi(v.c_str() + 4);
  s_state.keys[0][input][key[dot + 1] - '0'] = code > 0 && code < 512 ? code : 0;
}

// Writes both slots of every input, using "none" for an empty one so the file keeps each line.
void save() {
  std::vector<cb::Line> lines;
  for (int i = 0; i < s_state.inputs(); ++i) {
    for (int slot = 0; slot < 2; ++slot) {
      int32_t code = s_state.keys[0][i][slot];
      lines.push_back({"", "keyboard." + std::string(s_state.input_name(i)) + "." + std::to_string(slot),
                       code ? "key:" + std::to_string(code) : "none"});
    }
  }
  cb::write(s_state, lines, "=");
}

bool ok(int input, int slot) { return s_state.valid(0, input) && (slot == 0 || slot == 1); }

}  // namespace

extern "C" {

void vk_gb_binds_configure(const VkBindTable* table) {
  s_state.table = table;
  s_state.reset_all();
}

void vk_gb_binds_init(const char* path) {
  try {
    s_state.reset_all();
    // A missing file gets the defaults written; an unreadable one is left alone. Exceptions are
    // swallowed here and in the setters so none crosses the C boundary.
    if (!cb::read(s_state, path && *path ? path : "runtime_prefs.ini", visit) && s_state.readable) save();
  } catch (...) {
  }
}

const char* vk_gb_binds_path(void) { return s_state.path.c_str(); }

int32_t vk_gb_binds_get(int input, int slot) { return ok(input, slot) ? s_state.keys[0][input][slot] : 0; }

void vk_gb_binds_set(int input, int slot, int32_t code) {
  if (!ok(input, slot)) return;
  s_state.keys[0][input][slot] = code > 0 && code < 512 ? code : 0;
  try { save(); } catch (...) {}
}

void vk_gb_binds_reset(void) {
  s_state.reset_keys(0);
  try { save(); } catch (...) {}
}

void vk_gb_binds_label(int input, int slot, char* out, size_t size) {
  int32_t code = vk_gb_binds_get(input, slot);
  // An unbound slot shows "(unbound)" rather than key_name's "None".
  launcher_copy_text(out, size, code ? cb::key_name(code).c_str() : "(unbound)");
}

}  // extern "C"
