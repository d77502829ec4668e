/* The launcher's desktop window: SDL3 with an OpenGL 3.3 core context. */
#ifndef LAUNCHER_PLATFORM_SDL3_H
#define LAUNCHER_PLATFORM_SDL3_H

#include <SDL3/SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LauncherPlatform {
  SDL_Window* window;       /* null when closed */
  SDL_GLContext gl_context; /* null when closed */
  int logical_w, logical_h; /* window size in logical UI units */
  int pixel_w, pixel_h;     /* drawable size in pixels */
  float ui_scale;           /* logical units to pixels, 1.0 .. 4.0 */
  float coord_ratio;        /* window coordinates per logical unit */
  int close_requested;      /* the user asked to close the window */
} LauncherPlatform;

bool launcher_platform_open(LauncherPlatform* platform, const char* title, int w, int h);
void launcher_platform_refresh_metrics(LauncherPlatform* platform);
void launcher_platform_present(LauncherPlatform* platform);
void launcher_platform_set_icon(LauncherPlatform* platform, const char* path);
void launcher_platform_close(LauncherPlatform* platform);
// Keeps the window at least w x h logical units (less where the usable area is smaller).
void launcher_platform_set_min_size(LauncherPlatform* platform, int w, int h);
void launcher_platform_set_quit_sdl(int quit);

/* Pure rules behind open and refresh, exposed for tests. */

/* The size to create a window of `w` x `h` with on a usable area of
 * `area_w` x `area_h` (0 x 0 when unknown). */
void launcher_platform_creation_size(int w, int h, int area_w, int area_h, int* out_w, int* out_h);

/* The forced usable area from LNG_FORCE_USABLE_BOUNDS; false when unset or invalid. */
bool launcher_platform_forced_bounds(const char* text, int* out_w, int* out_h);

/* "%dx%d" with both sides positive (window sizes in texts); false otherwise. */
bool launcher_platform_parse_size(const char* text, int* out_w, int* out_h);

/* The UI scale: the display's (1.0 when not positive), replaced by
 * LNG_FORCE_SCALE's value when that is above 1.0 and at most 4.0. */
float launcher_platform_scale(float display_scale, const char* forced);

/* Window coordinates per logical unit when sizing a window whose current window
 * width is `window_w` and drawable width `pixel_w` (0 when unknown): `scale` where
 * window coordinates are pixels, 1.0 where the system already scales them (points). */
float launcher_platform_window_units(int window_w, int pixel_w, float scale);

/* A logical length in window coordinates (at least 1), rounded so that the
 * metrics read it back as the same logical length. */
int launcher_platform_to_window_units(int logical, float units);

/* Logical size and coordinate ratio from the window and drawable sizes. */
void launcher_platform_metrics(int window_w, int window_h, int pixel_w, int pixel_h, float scale,
                               int* logical_w, int* logical_h, float* coord_ratio);

#ifdef __cplusplus
}
#endif

#endif
