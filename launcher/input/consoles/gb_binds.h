/* Game Boy keyboard bindings ("runtime_prefs.ini"): flat lines
 * "keyboard.<button>.<slot>=key:<scancode>" or "=none", two slots a button. */
#ifndef LAUNCHER_GB_BINDS_H
#define LAUNCHER_GB_BINDS_H

#include <stddef.h>
#include <stdint.h>

#include "launcher/input/consoles/console_binds.h"

#ifdef __cplusplus
extern "C" {
#endif

void vk_gb_binds_configure(const VkBindTable* table);
void vk_gb_binds_init(const char* path); /* "runtime_prefs.ini" when null or empty */
const char* vk_gb_binds_path(void);
int32_t vk_gb_binds_get(int input, int slot);
void vk_gb_binds_set(int input, int slot, int32_t code); /* saves */
void vk_gb_binds_reset(void);                            /* saves */
void vk_gb_binds_label(int input, int slot, char* out, size_t size);

#ifdef __cplusplus
}
#endif

#endif
