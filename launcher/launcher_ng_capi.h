/* The launcher window's plain-function interface: records that cross it.
 *
 * Plain C so that any game shell can drive the window. Callers zero-fill
 * every record; each field has a meaning at zero. The framework keeps no
 * pointer to a record after a call returns.
 */
#ifndef LAUNCHER_NG_CAPI_H
#define LAUNCHER_NG_CAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RECOMP_LAUNCHER_MAX_PLAYERS 8
#define RECOMP_LAUNCHER_MAX_BUTTONS 24
#define RECOMP_LAUNCHER_MAX_SHORTCUTS 8

/* The user's settings: goes in with the starting values, comes back with the
 * final ones. Copied whole, so it must stay plain data. */
typedef struct RecompLauncherCSettings {
  /* Display and audio. */
  int32_t fullscreen; /* 0 windowed, 1 borderless, 2 exclusive */
  int32_t enable_audio;
  int32_t volume; /* 0..100 */
  int32_t resolution; /* internal scale */
  int32_t screen_layout; /* index into the configuration's layout labels */
  int32_t output_method;
  int32_t window_scale;
  int32_t window_width;
  int32_t ignore_aspect_ratio;
  int32_t linear_filtering;
  int32_t audio_freq;
  int32_t display_aspect;
  int32_t vsync;
  int32_t frame_blend;
  int32_t run_ahead;
  int32_t rewind_enabled;
  int32_t rewind_depth;
  int32_t rewind_interval;
  int32_t msu1_enabled;
  char msu1_dir[512];
  char shader[512];
  char renderer[64];
  char audio_device[128];
  int32_t renderer_index;
  int32_t supersampling;
  int32_t antialiasing;
  int32_t texture_filter;
  int32_t screen_kind;
  int32_t frame_interp;
  int32_t interp_fps;
  int32_t spu_hq;
  int32_t skip_fmv;
  int32_t language;
  int32_t ws_cells;
  int32_t sharp_scaling;
  int32_t affine_filter;
  int32_t perspective_texturing;
  int32_t integer_scale;
  int32_t fmv_filter;
  int32_t scanlines;
  int32_t scanline_strength;
  int32_t pipeline_children;

  /* Players and bindings. source[0] and source[1] are player 1 and 2's input
   * source: 0 none, 1 keyboard, 2 gamepad. */
  int32_t source[RECOMP_LAUNCHER_MAX_PLAYERS];
  int32_t deadzone[RECOMP_LAUNCHER_MAX_PLAYERS]; /* percent 0..100 */
  int32_t key_binds[RECOMP_LAUNCHER_MAX_PLAYERS][RECOMP_LAUNCHER_MAX_BUTTONS];
  int32_t pad_binds[RECOMP_LAUNCHER_MAX_PLAYERS][RECOMP_LAUNCHER_MAX_BUTTONS];
  int32_t pad_id[RECOMP_LAUNCHER_MAX_PLAYERS];
  char guid[RECOMP_LAUNCHER_MAX_PLAYERS][40];
  int32_t shortcut_keys[RECOMP_LAUNCHER_MAX_SHORTCUTS];
  int32_t shortcut_pads[RECOMP_LAUNCHER_MAX_SHORTCUTS];
  int32_t skip_launcher;

  /* An online match handed over by another process; unused by single-player
   * games but kept so the record layout is the same for every shell. */
  int32_t match[64];
} RecompLauncherCSettings;

#ifdef __cplusplus
}
#endif

#endif /* LAUNCHER_NG_CAPI_H */
