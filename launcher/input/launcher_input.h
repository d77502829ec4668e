/* Gamepad polling: which controllers are connected, their buttons while a
 * binding is captured, and whether one has been let go. Window thread only. */
#ifndef LAUNCHER_INPUT_H
#define LAUNCHER_INPUT_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LAUNCHER_MAX_PADS 8

typedef struct LauncherPadInfo {
  uint32_t id;    /* SDL joystick instance id */
  char name[64];  /* "Gamepad" when SDL has none */
  char guid[40];
  int32_t gyro_valid;
  float gyro_rate; /* z-axis rate of the gyro, when gyro_valid */
} LauncherPadInfo;

/* Lists the connected controllers into up to `max` entries (at most 8),
 * opening new ones and closing those that went away. Returns the count. */
int launcher_input_poll(LauncherPadInfo* entries, int max, int want_gyro);
/* Bit b set while button b (0..25) of the open controller `id` is held. */
uint32_t launcher_input_gamepad_button_mask(uint32_t id);
/* No button held and every axis inside +-7999; also true for an id not open. */
bool launcher_input_gamepad_at_rest(uint32_t id);
/* Closes every open controller. */
void launcher_input_shutdown(void);
/* How many controllers are open now (for tests and diagnostics). */
int launcher_input_open_count(void);

#ifdef __cplusplus
}
#endif

#endif
