/* PlayStation gamepad profiles: the gamepad profile store (pad_binds) with the
 * PlayStation pad spec the game supplies, kept in "input.ini" beside the PlayStation keybinds file.
 * Every call does nothing (or returns 0) until a spec is configured. */
#ifndef LAUNCHER_PSX_PAD_BINDS_H
#define LAUNCHER_PSX_PAD_BINDS_H

#include <stddef.h>

#include "launcher/input/pad_binds.h"

#ifdef __cplusplus
extern "C" {
#endif

void vk_psx_pad_binds_configure(const VkPadSpec* spec);
/* Loads `path` ("input.ini" when null or empty). */
void vk_psx_pad_binds_init(const char* path);
const char* vk_psx_pad_binds_path(void);
void vk_psx_pad_binds_label(const char* guid, int button, char* out, size_t size);
void vk_psx_pad_binds_set(const char* guid, int button, int kind, int code, char sign);
void vk_psx_pad_binds_reset(const char* guid);
void vk_psx_pad_binds_remember(const char* guid, const char* name, int deadzone);
int vk_psx_pad_binds_save_profile(const char* guid, const char* name);
int vk_psx_pad_binds_rename(const char* guid, const char* name);
int vk_psx_pad_binds_delete(const char* guid);
int vk_psx_pad_binds_known_count(void);
int vk_psx_pad_binds_known_at(int index, char* guid_out, size_t guid_size, char* name_out, size_t name_size);
void vk_psx_pad_binds_name(const char* guid, char* out, size_t size);
int vk_psx_pad_binds_name_is_custom(const char* guid);
int vk_psx_pad_binds_deadzone(const char* guid);

#ifdef __cplusplus
}
#endif

#endif
