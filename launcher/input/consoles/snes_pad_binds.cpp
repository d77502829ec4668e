// Super Nintendo gamepad profiles over the shared profile store.
#include "launcher/input/consoles/snes_pad_binds.h"

#include <string>

#include "launcher/host/launcher_text.h"

namespace {

// Borrowed, not copied, so the spec must outlive its use. Until vk_snes_pad_binds_configure sets
// it, each call below does nothing or returns 0; labels read "(unbound)" and names read empty.
const VkPadSpec* s_spec = nullptr;
// The file every store call below is given; it stays "config.ini" until init replaces it.
std::string s_path = "config.ini";
// Borrowed page-to-runtime table from vk_snes_pad_binds_set_page_order; s_page_count is 0 whenever
// it is null.
const int* s_page_order = nullptr;
int s_page_count = 0;

const char* path() { return s_path.c_str(); }

}  // namespace

extern "C" {

void vk_snes_pad_binds_configure(const VkPadSpec* spec) { s_spec = spec; }

void vk_snes_pad_binds_init(const char* p) {
  // The try keeps a std::string allocation failure from leaving this C entry point; on failure the
  // old path stays and nothing is loaded.
  try {
    s_path = p && *p ? p : "config.ini";
  } catch (...) {
    return;
  }
  // Without a configured spec only the path is kept, so configure must come before init for the
  // file to be loaded.
  if (s_spec) vk_pad_binds_init(s_spec, path());
}

const char* vk_snes_pad_binds_path(void) { return path(); }

void vk_snes_pad_binds_set_page_order(const int* page_to_runtime, int count) {
  s_page_order = page_to_runtime;
  s_page_count = page_to_runtime ? count : 0;
}

// Example: with a table whose entry 4 is 7, page button 4 (a) becomes runtime button 7, provided
// the spec has more than 7 buttons. An index outside the table passes through unchanged and must
// still fall inside button_count.
int vk_snes_pad_binds_runtime_button(int page_button) {
  int b = page_button;
  if (s_page_order && page_button >= 0 && page_button < s_page_count) b = s_page_order[page_button];
  return s_spec && b >= 0 && b < s_spec->button_count ? b : -1;
}

void vk_snes_pad_binds_label(const char* guid, int button, char* out, size_t size) {
  if (!s_spec) return launcher_copy_text(out, size, "(unbound)");
  // Label and set turn page order into runtime order here, before the shared store sees the
  // button.
  vk_pad_binds_label(s_spec, path(), guid, vk_snes_pad_binds_runtime_button(button), out, size);
}

void vk_snes_pad_binds_set(const char* guid, int button, int kind, int code, char sign) {
  if (s_spec) vk_pad_binds_set(s_spec, path(), guid, vk_snes_pad_binds_runtime_button(button), kind, code, sign);
}

void vk_snes_pad_binds_reset(const char* guid) {
  if (s_spec) vk_pad_binds_reset(s_spec, path(), guid);
}

void vk_snes_pad_binds_remember(const char* guid, const char* name, int deadzone) {
  if (s_spec) vk_pad_binds_remember(s_spec, path(), guid, name, deadzone);
}

int vk_snes_pad_binds_save_profile(const char* guid, const char* name) {
  return s_spec ? vk_pad_binds_save_profile(s_spec, path(), guid, name) : 0;
}

int vk_snes_pad_binds_rename(const char* guid, const char* name) { return s_spec ? vk_pad_binds_rename(s_spec, path(), guid, name) : 0; }

int vk_snes_pad_binds_delete(const char* guid) { return s_spec ? vk_pad_binds_delete(s_spec, path(), guid) : 0; }

int vk_snes_pad_binds_known_count(void) { return s_spec ? vk_pad_binds_known_count(s_spec, path()) : 0; }

int vk_snes_pad_binds_known_at(int index, char* guid_out, size_t guid_size, char* name_out, size_t name_size) {
  return s_spec ? vk_pad_binds_known_at(s_spec, path(), index, guid_out, guid_size, name_out, name_size) : 0;
}

void vk_snes_pad_binds_name(const char* guid, char* out, size_t size) {
  if (!s_spec) return launcher_copy_text(out, size, "");
  vk_pad_binds_name(s_spec, path(), guid, out, size);
}

int vk_snes_pad_binds_name_is_custom(const char* guid) { return s_spec ? vk_pad_binds_name_is_custom(s_spec, path(), guid) : 0; }

int vk_snes_pad_binds_deadzone(const char* guid) { return s_spec ? vk_pad_binds_deadzone(s_spec, path(), guid) : 0; }

}  // extern "C"
