/* Nintendo 64 bindings ("input.cfg"): flat lines "<device>.<input>.<player>=<field>"
 * with device "kb" or "pad", the player index from 0, and the field
 * "key:<scancode>", "button:<n>", "axis+:<n>", "axis-:<n>", "joybtn:<n>",
 * "joyaxis+:<n>", "joyaxis-:<n>" or "none". */
#ifndef LAUNCHER_N64_BINDS_H
#define LAUNCHER_N64_BINDS_H

#include <stddef.h>
#include <stdint.h>

#include "launcher/input/consoles/console_binds.h"

#ifdef __cplusplus
extern "C" {
#endif

void vk_n64_binds_configure(const VkBindTable* table);
void vk_n64_binds_init(const char* path); /* "input.cfg" when null or empty */
const char* vk_n64_binds_path(void);
int32_t vk_n64_binds_get_key(int player, int input); /* player 1-based */
void vk_n64_binds_set_key(int player, int input, int32_t code);
VkPadInput vk_n64_binds_get_pad(int player, int input);
void vk_n64_binds_set_pad(int player, int input, int kind, int code, char sign);
void vk_n64_binds_reset_keys(int player);
void vk_n64_binds_reset_pad(int player);
void vk_n64_binds_label(int player, int input, char* out, size_t size);

#ifdef __cplusplus
}
#endif

#endif
