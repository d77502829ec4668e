/* PlayStation keyboard bindings ("keybinds.ini"): per player a "[player%d]"
 * section, one line per DualShock input with one or two key names. */
#ifndef LAUNCHER_PSX_BINDS_H
#define LAUNCHER_PSX_BINDS_H

#include <stddef.h>
#include <stdint.h>

#include "launcher/input/consoles/console_binds.h"

#ifdef __cplusplus
extern "C" {
#endif

void vk_psx_binds_configure(const VkBindTable* table);
/* Loads `path` ("keybinds.ini" when null or empty), or writes the defaults when it is missing. */
void vk_psx_binds_init(const char* path);
const char* vk_psx_binds_path(void);
/* player 1-based, slot 0 or 1; 0 when out of range or unbound. */
int32_t vk_psx_binds_get(int player, int input, int slot);
void vk_psx_binds_set(int player, int input, int slot, int32_t code); /* saves */
void vk_psx_binds_reset(int player);                                   /* saves */
void vk_psx_binds_save(void); /* rewrites the file from the tables */
void vk_psx_binds_label(int player, int input, int slot, char* out, size_t size);

#ifdef __cplusplus
}
#endif

#endif
