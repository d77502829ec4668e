/* Super Nintendo gamepad profiles: the gamepad profile store (pad_binds) with the
 * Super Nintendo pad spec the game supplies, kept in the launcher settings file.
 * Every call does nothing (or returns 0) until a spec is configured. */
#ifndef LAUNCHER_SNES_PAD_BINDS_H
#define LAUNCHER_SNES_PAD_BINDS_H

#include <stddef.h>

#include "launcher/input/pad_binds.h"

#ifdef __cplusplus
extern "C" {
#endif

void vk_snes_pad_binds_configure(const VkPadSpec* spec);
/* Loads `path` ("config.ini" when null or empty). */
void vk_snes_pad_binds_init(const char* path);
const char* vk_snes_pad_binds_path(void);
/* The runtime's button for each button of the controller page (page order:
 * up, down, left, right, a, b, x, y, l, r, start, select); null keeps the
 * page order. */
void vk_snes_pad_binds_set_page_order(const int* page_to_runtime, int count);
/* The runtime's button index for a page button; -1 when outside the spec. */
int vk_snes_pad_binds_runtime_button(int page_button);
void vk_snes_pad_binds_label(const char* guid, int button, char* out, size_t size);
void vk_snes_pad_binds_set(const char* guid, int button, int kind, int code, char sign);
void vk_snes_pad_binds_reset(const char* guid);
void vk_snes_pad_binds_remember(const char* guid, const char* name, int deadzone);
int vk_snes_pad_binds_save_profile(const char* guid, const char* name);
int vk_snes_pad_binds_rename(const char* guid, const char* name);
int vk_snes_pad_binds_delete(const char* guid);
int vk_snes_pad_binds_known_count(void);
int vk_snes_pad_binds_known_at(int index, char* guid_out, size_t guid_size, char* name_out, size_t name_size);
void vk_snes_pad_binds_name(const char* guid, char* out, size_t size);
int vk_snes_pad_binds_name_is_custom(const char* guid);
int vk_snes_pad_binds_deadzone(const char* guid);

#ifdef __cplusplus
}
#endif

#endif
