/* Genesis bindings ("settings.ini"): per player an "[input.p%d]" section with
 * "key.<input> = <scancode>" and "pad.<input> = button:<n>" or
 * "axis:<n>:<sign>" lines. Other sections of the file are the game's own. */
#ifndef LAUNCHER_GENESIS_BINDS_H
#define LAUNCHER_GENESIS_BINDS_H

#include <stddef.h>
#include <stdint.h>

#include "launcher/input/consoles/console_binds.h"

#ifdef __cplusplus
extern "C" {
#endif

void vk_genesis_binds_configure(const VkBindTable* table);
void vk_genesis_binds_init(const char* path); /* "settings.ini" when null or empty */
const char* vk_genesis_binds_path(void);
int32_t vk_genesis_binds_get_key(int player, int input); /* player 1-based */
void vk_genesis_binds_set_key(int player, int input, int32_t code);
VkPadInput vk_genesis_binds_get_pad(int player, int input);
/* kind VK_BIND_PAD_BUTTON or VK_BIND_PAD_AXIS (others unbind). */
void vk_genesis_binds_set_pad(int player, int input, int kind, int code, char sign);
void vk_genesis_binds_reset(int player);
void vk_genesis_binds_label(int player, int input, char* out, size_t size);

#ifdef __cplusplus
}
#endif

#endif
