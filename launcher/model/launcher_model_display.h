/* Display, video and audio setting operations of the launcher model.
 *
 * Each operation changes one field of the model's live settings record and
 * keeps it inside its valid set; an operation whose capability switch is off
 * changes nothing. Label operations return constant text or one buffer per
 * operation that the next call of the same operation overwrites.
 */
#ifndef LAUNCHER_MODEL_DISPLAY_H
#define LAUNCHER_MODEL_DISPLAY_H

#include "launcher/model/launcher_model.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Window and presentation --------------------------------------------------- */

#define LAUNCHER_WINDOW_SCALE_MAX 6

void launcher_model_set_scale(LauncherModel* model, int scale);
void launcher_model_set_fullscreen(LauncherModel* model, int mode);
void launcher_model_cycle_window_size(LauncherModel* model);
const char* launcher_model_window_size_label(const LauncherModel* model);
void launcher_model_cycle_display_layout(LauncherModel* model);
const char* launcher_model_display_layout_label(const LauncherModel* model);
/* Does nothing while the aspect is held (launcher_model_aspect_locked). */
void launcher_model_cycle_aspect(LauncherModel* model);
const char* launcher_model_aspect_label(const LauncherModel* model);
/* The configuration's texts for the aspect row: its label ("Aspect ratio"
 * without one) and its tooltip (null without one); and whether the current
 * choice is one the configuration marks experimental. */
const char* launcher_model_aspect_row_label(const LauncherModel* model);
const char* launcher_model_aspect_tooltip(const LauncherModel* model);
bool launcher_model_aspect_experimental(const LauncherModel* model);
/* The view mode (0 native, 1 fixed 16:9, 2 adaptive); a mode the
 * configuration does not offer is ignored. */
void launcher_model_set_view_mode(LauncherModel* model, int mode);
/* The adaptive view in full screen takes the display's own shape, so the
 * aspect choice has nothing to say: true while it is offered and on and the
 * game runs full screen. */
bool launcher_model_aspect_locked(const LauncherModel* model);
void launcher_model_toggle_filter(LauncherModel* model);
void launcher_model_cycle_scaling_filter(LauncherModel* model);
const char* launcher_model_scaling_filter_label(const LauncherModel* model);
void launcher_model_toggle_affine_filter(LauncherModel* model);
void launcher_model_toggle_frame_blend(LauncherModel* model);
void launcher_model_set_run_ahead(LauncherModel* model, int frames);
void launcher_model_toggle_integer_scale(LauncherModel* model);
void launcher_model_toggle_perspective_texturing(LauncherModel* model);
void launcher_model_toggle_skip_fmv(LauncherModel* model);

/* ---- Rendering -------------------------------------------------------------------- */

void launcher_model_cycle_supersampling(LauncherModel* model);
const char* launcher_model_supersampling_label(const LauncherModel* model);
int launcher_model_internal_resolution_count(const LauncherModel* model);
const char* launcher_model_internal_resolution_label_at(const LauncherModel* model, int index);
int launcher_model_internal_resolution_index(const LauncherModel* model);
const char* launcher_model_internal_resolution_label(const LauncherModel* model);
void launcher_model_set_internal_resolution(LauncherModel* model, int index);
/* Null when the choice is not offered. */
const char* launcher_model_internal_resolution_note(const LauncherModel* model);
/* Dynamic resolution (offer_render_pipeline): offered on the second renderer
 * above the native resolution. The lowest resolution it may drop to is one of
 * four floors, "Native" 1, "720p" 720, "1080p" 1080 and "1440p" 1440; the
 * setter clamps its index to them, the index of a stored value outside them
 * is -1 and its label empty. */
bool launcher_model_dynamic_resolution_offered(const LauncherModel* model);
void launcher_model_toggle_dynamic_resolution(LauncherModel* model);
int launcher_model_dynamic_resolution_floor_count(const LauncherModel* model);
const char* launcher_model_dynamic_resolution_floor_label_at(const LauncherModel* model, int index);
int launcher_model_dynamic_resolution_floor_index(const LauncherModel* model);
const char* launcher_model_dynamic_resolution_floor_label(const LauncherModel* model);
void launcher_model_set_dynamic_resolution_floor(LauncherModel* model, int index);
void launcher_model_cycle_aa(LauncherModel* model);
const char* launcher_model_aa_label(const LauncherModel* model);
void launcher_model_toggle_texture_filter(LauncherModel* model);
const char* launcher_model_texture_filter_label(const LauncherModel* model);
void launcher_model_cycle_fmv_filter(LauncherModel* model);
const char* launcher_model_fmv_filter_label(const LauncherModel* model);
void launcher_model_cycle_screen_kind(LauncherModel* model);
const char* launcher_model_screen_kind_label(const LauncherModel* model);
void launcher_model_toggle_scanlines(LauncherModel* model);
void launcher_model_set_scanline_strength_pct(LauncherModel* model, int pct);
int launcher_model_scanline_strength_pct(const LauncherModel* model);
void launcher_model_toggle_frame_interp(LauncherModel* model);
void launcher_model_cycle_interp_fps(LauncherModel* model);
const char* launcher_model_interp_fps_label(const LauncherModel* model);
void launcher_model_set_vsync(LauncherModel* model, int mode);
void launcher_model_toggle_vsync(LauncherModel* model);
const char* launcher_model_vsync_label(const LauncherModel* model);
void launcher_model_set_shader_path(LauncherModel* model, const char* path);
void launcher_model_clear_shader_path(LauncherModel* model);
void launcher_model_toggle_rewind_enabled(LauncherModel* model);
void launcher_model_cycle_rewind_depth(LauncherModel* model);
const char* launcher_model_rewind_depth_label(const LauncherModel* model);
void launcher_model_cycle_rewind_interval(LauncherModel* model);
const char* launcher_model_rewind_interval_label(const LauncherModel* model);

/* ---- Renderer choice ------------------------------------------------------------------ */

bool launcher_model_renderer_offered(const LauncherModel* model);
int launcher_model_renderer_count(const LauncherModel* model);
const char* launcher_model_renderer_label_at(const LauncherModel* model, int index);
const char* launcher_model_renderer_label(const LauncherModel* model);
void launcher_model_set_renderer(LauncherModel* model, int index);
const char* launcher_model_renderer_note(const LauncherModel* model);
bool launcher_model_render_pipeline_offered(const LauncherModel* model);
bool launcher_model_render_pipeline_children_enabled(const LauncherModel* model);
void launcher_model_apply_renderer_settings(LauncherModel* model);

/* ---- Audio ------------------------------------------------------------------------------ */

void launcher_model_cycle_freq(LauncherModel* model);
const char* launcher_model_freq_label(const LauncherModel* model);
void launcher_model_volume_delta(LauncherModel* model, int delta);
void launcher_model_set_audio_device(LauncherModel* model, const char* name);
const char* launcher_model_audio_device_label(const LauncherModel* model);
/* The configuration's output devices; an entry out of range or missing is the empty text. */
int launcher_model_audio_device_count(const LauncherModel* model);
const char* launcher_model_audio_device_at(const LauncherModel* model, int index);
void launcher_model_toggle_spu_hq(LauncherModel* model);
void launcher_model_cycle_language(LauncherModel* model);
/* MSU-1 music (configurations that offer it): the switch and its folder. */
void launcher_model_toggle_msu1(LauncherModel* model);
void launcher_model_set_msu1_dir(LauncherModel* model, const char* path);
const char* launcher_model_language_label(const LauncherModel* model);

#ifdef __cplusplus
}
#endif

#endif
