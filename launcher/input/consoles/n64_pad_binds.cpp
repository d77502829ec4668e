// Nintendo 64 gamepad profiles over the shared profile store.
#include "launcher/input/consoles/n64_pad_binds.h"

#include <string>

#include "launcher/host/launcher_text.h"

namespace {

// Null until configure runs; every call below checks it and otherwise returns "(unbound)", "" or 0
// without touching the store.
const VkPadSpec* s_spec = nullptr;
// Every call passes this path to the shared store, so all calls work on the same file until init
// changes it.
std::string s_path = "input_pads.ini";

// The pointer stays valid only until the next init assigns s_path.
const char* path() { return s_path.c_str(); }

}  // namespace

extern "C" {

void vk_n64_pad_binds_configure(const VkPadSpec* spec) { s_spec = spec; }

// The store is initialized only when configure has already set a spec; if the assignment throws,
// the old path and store are kept.
void vk_n64_pad_binds_init(const char* p) {
  try {
    s_path = p && *p ? p : "input_pads.ini";
  } catch (...) {
    return;
  }
  if (s_spec) vk_pad_binds_init(s_spec, path());
}

const char* vk_n64_pad_binds_path(void) { return path(); }

void vk_n64_pad_binds_label(const char* guid, int button, char* out, size_t size) {
  // The store is not consulted without a spec, so the label falls back to "(unbound)".
  if (!s_spec) return launcher_copy_text(out, size, "(unbound)");
  vk_pad_binds_label(s_spec, path(), guid, button, out, size);
}

void vk_n64_pad_binds_set(const char* guid, int button, int kind, int code, char sign) {
  if (s_spec) vk_pad_binds_set(s_spec, path(), guid, button, kind, code, sign);
}

void vk_n64_pad_binds_reset(const char* guid) {
  if (s_spec) vk_pad_binds_reset(s_spec, path(), guid);
}

void vk_n64_pad_binds_remember(const char* guid, const char* name, int deadzone) {
  if (s_spec) vk_pad_binds_remember(s_spec, path(), guid, name, deadzone);
}

// Returns 0 when no spec is configured; otherwise it returns whatever the store reports.
int vk_n64_pad_binds_save_profile(const char* guid, const char* name) {
  return s_spec ? vk_pad_binds_save_profile(s_spec, path(), guid, name) : 0;
}

int vk_n64_pad_binds_rename(const char* guid, const char* name) { return s_spec ? vk_pad_binds_rename(s_spec, path(), guid, name) : 0; }

int vk_n64_pad_binds_delete(const char* guid) { return s_spec ? vk_pad_binds_delete(s_spec, path(), guid) : 0; }

int vk_n64_pad_binds_known_count(void) { return s_spec ? vk_pad_binds_known_count(s_spec, path()) : 0; }

// Without a spec, 0 is returned and the output buffers are not written.
int vk_n64_pad_binds_known_at(int index, char* guid_out, size_t guid_size, char* name_out, size_t name_size) {
  return s_spec ? vk_pad_binds_known_at(s_spec, path(), index, guid_out, guid_size, name_out, name_size) : 0;
}

void vk_n64_pad_binds_name(const char* guid, char* out, size_t size) {
  if (!s_spec) return launcher_copy_text(out, size, "");
  vk_pad_binds_name(s_spec, path(), guid, out, size);
}

int vk_n64_pad_binds_name_is_custom(const char* guid) { return s_spec ? vk_pad_binds_name_is_custom(s_spec, path(), guid) : 0; }

int vk_n64_pad_binds_deadzone(const char* guid) { return s_spec ? vk_pad_binds_deadzone(s_spec, path(), guid) : 0; }

}  // extern "C"
