/* NES bindings ("keybinds.ini"): "[gamepad%d]" sections of SDL gamepad
 * button names (several allowed, separated by commas) with "deadzone" and
 * "analog"; "[player%d]" sections of key names; a "[zapper]" section with
 * "mouse" and "crosshair"; a "[camera]" section of optional camera keys. */
#ifndef LAUNCHER_NES_BINDS_H
#define LAUNCHER_NES_BINDS_H

#include <stddef.h>
#include <stdint.h>

#include "launcher/input/consoles/console_binds.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  VK_NES_CAMERA_LOOK_UP, VK_NES_CAMERA_LOOK_DOWN, VK_NES_CAMERA_LOOK_LEFT, VK_NES_CAMERA_LOOK_RIGHT,
  VK_NES_CAMERA_ROLL, VK_NES_CAMERA_ZOOM, VK_NES_CAMERA_SPRITE_SIZE, VK_NES_CAMERA_RESET, VK_NES_CAMERA_TOGGLE,
  VK_NES_CAMERA_COUNT
};

void vk_nes_binds_configure(const VkBindTable* table);
void vk_nes_binds_init(const char* path); /* "keybinds.ini" when null or empty */
const char* vk_nes_binds_path(void);
int32_t vk_nes_binds_get_key(int player, int input); /* player 1-based */
void vk_nes_binds_set_key(int player, int input, int32_t code);
/* The pad buttons of an input as the file lists them ("a, b"); "" unbound. */
void vk_nes_binds_get_pad(int player, int input, char* out, size_t size);
/* Binds one SDL gamepad button (code < 0 unbinds). */
void vk_nes_binds_set_pad(int player, int input, int sdl_button);
void vk_nes_binds_reset(int player);
void vk_nes_binds_label(int player, int input, char* out, size_t size);
int vk_nes_binds_zapper_mouse(void);
int vk_nes_binds_zapper_crosshair(void);
void vk_nes_binds_set_zapper(int mouse, int crosshair);
int32_t vk_nes_binds_camera_get(int key);
void vk_nes_binds_camera_set(int key, int32_t code);
void vk_nes_binds_camera_reset(void);

#ifdef __cplusplus
}
#endif

#endif
