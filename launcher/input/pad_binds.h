/* Gamepad profiles: per-controller mappings in an INI-style file ("input.ini"
 * by default) with one default mapping, and per known controller (by SDL
 * GUID text) a custom name, a dead zone and its own tokens.
 *
 * A console describes its buttons in a constant VkPadSpec and passes it to
 * every call; each spec gets its own store (at most VK_PAD_MAX_STORES).
 * Lines of the file outside the store's own sections are kept as they are. */
#ifndef LAUNCHER_PAD_BINDS_H
#define LAUNCHER_PAD_BINDS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VK_PAD_MAX_STORES 4
#define VK_PAD_MAX_BUTTONS 24
#define VK_PAD_MAX_KNOWN 16
#define VK_PAD_TOKEN_SIZE 48
#define VK_PAD_NAME_SIZE 64
#define VK_PAD_GUID_SIZE 40

typedef struct VkPadSpec {
  const char* const* keys;     /* button key names in the file, console order */
  const char* const* defaults; /* default token per button ("" unbound) */
  int button_count;            /* at most VK_PAD_MAX_BUTTONS */
  int cardinal_first;          /* the four directions: first index and count */
  int cardinal_count;
  int default_deadzone;        /* 0..100 */
  int key_width;               /* 0: the longest key name, at least 11 */
  const char* header;          /* written at the top of a new file */
  const char* const* legacy_prefixes; /* lines of an older layout, dropped */
  int legacy_count;
} VkPadSpec;

enum { VK_PAD_BIND_NONE = 0, VK_PAD_BIND_BUTTON = 1, VK_PAD_BIND_AXIS = 2 };

/* Every call loads the spec's store from `path` ("input.ini" when null or
 * empty) unless it already holds that file. A null or empty `guid` means the
 * default mapping where a call allows it. */
void vk_pad_binds_init(const VkPadSpec* spec, const char* path);
void vk_pad_binds_remember(const VkPadSpec* spec, const char* path, const char* guid, const char* name,
                           int deadzone);
int vk_pad_binds_save_profile(const VkPadSpec* spec, const char* path, const char* guid, const char* name);
int vk_pad_binds_rename(const VkPadSpec* spec, const char* path, const char* guid, const char* name);
int vk_pad_binds_delete(const VkPadSpec* spec, const char* path, const char* guid);
/* kind VK_PAD_BIND_BUTTON: code is an SDL gamepad button; VK_PAD_BIND_AXIS:
 * an SDL gamepad axis with sign '+' or '-'; VK_PAD_BIND_NONE unbinds. */
void vk_pad_binds_set(const VkPadSpec* spec, const char* path, const char* guid, int button, int kind, int code,
                      char sign);
void vk_pad_binds_reset(const VkPadSpec* spec, const char* path, const char* guid);
void vk_pad_binds_label(const VkPadSpec* spec, const char* path, const char* guid, int button, char* out,
                        size_t size);
int vk_pad_binds_known_count(const VkPadSpec* spec, const char* path);
int vk_pad_binds_known_at(const VkPadSpec* spec, const char* path, int index, char* guid_out, size_t guid_size,
                          char* name_out, size_t name_size);
void vk_pad_binds_name(const VkPadSpec* spec, const char* path, const char* guid, char* out, size_t size);
int vk_pad_binds_name_is_custom(const VkPadSpec* spec, const char* path, const char* guid);
int vk_pad_binds_deadzone(const VkPadSpec* spec, const char* path, const char* guid);

/* The folder of `path` joined with `name`; `name` alone when `path` has no folder. */
void vk_pad_binds_sibling_path(const char* path, const char* name, char* out, size_t size);

#ifdef __cplusplus
}
#endif

#endif
