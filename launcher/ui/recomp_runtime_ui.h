/* The in-game settings overlay: settings grouped in sections, driven by
 * four-way input, with a toast line; drawn through Dear ImGui with a launcher
 * theme (runtime_ui_imgui) or by its own software renderer into a 32-bit
 * ARGB frame. The items are borrowed from the caller. */
#ifndef RECOMP_RUNTIME_UI_H
#define RECOMP_RUNTIME_UI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  RECOMP_RUNTIME_ITEM_SWITCH = 0,
  RECOMP_RUNTIME_ITEM_RANGE = 1,
  RECOMP_RUNTIME_ITEM_CHOICE = 2,
  RECOMP_RUNTIME_ITEM_ACTION = 3,
  RECOMP_RUNTIME_ITEM_TEXT = 4
};

enum {
  RECOMP_RUNTIME_INPUT_UP = 0,
  RECOMP_RUNTIME_INPUT_DOWN,
  RECOMP_RUNTIME_INPUT_LEFT,
  RECOMP_RUNTIME_INPUT_RIGHT,
  RECOMP_RUNTIME_INPUT_ENTER,
  RECOMP_RUNTIME_INPUT_BACK
};

typedef struct RecompRuntimeItem {
  const char* id;
  const char* section; /* null or empty: "Settings" */
  const char* label;
  const char* description;
  int32_t kind;
  int32_t minimum;
  int32_t maximum;
  const char* const* choices; /* choice labels (kind CHOICE), maximum + 1 of them */
  int32_t value;
  int32_t enabled; /* zero: shown but not changeable */
  char text[128];  /* kind TEXT */
} RecompRuntimeItem;

/* What a game offers, for the standard item list. */
typedef struct RecompRuntimeFeatures {
  int32_t window_scale, max_window_scale; /* max 0: 8 */
  int32_t fullscreen, view_mode, widescreen_hud;
  int32_t integer_scale, linear_filter, texture_filter, fmv_filter, resolution_scale;
  int32_t color_correction, lcd_ghosting;
  int32_t audio, volume;
  int32_t save_state, load_state, reset;
} RecompRuntimeFeatures;

typedef struct RecompRuntimeUi RecompRuntimeUi;

RecompRuntimeUi* recomp_runtime_ui_create(RecompRuntimeItem* items, int count, const char* theme_name);
/* The standard items for `features`, owned by the overlay. */
RecompRuntimeUi* recomp_runtime_ui_create_standard(const RecompRuntimeFeatures* features, const char* theme_name);
void recomp_runtime_ui_destroy(RecompRuntimeUi* ui);
void recomp_runtime_ui_open(RecompRuntimeUi* ui);
void recomp_runtime_ui_close(RecompRuntimeUi* ui);
int recomp_runtime_ui_is_open(const RecompRuntimeUi* ui);

int recomp_runtime_ui_section_count(const RecompRuntimeUi* ui);
const char* recomp_runtime_ui_section_name(const RecompRuntimeUi* ui, int section);
/* Enters the selected section (or `section` when >= 0); leaving returns to the list. */
void recomp_runtime_ui_enter_section(RecompRuntimeUi* ui, int section);
void recomp_runtime_ui_leave_section(RecompRuntimeUi* ui);
int recomp_runtime_ui_current_section(const RecompRuntimeUi* ui); /* -1 on the section list */
int recomp_runtime_ui_section_item_count(const RecompRuntimeUi* ui, int section);
RecompRuntimeItem* recomp_runtime_ui_section_item(RecompRuntimeUi* ui, int section, int index);
int recomp_runtime_ui_item_enabled(const RecompRuntimeItem* item);
int recomp_runtime_ui_current_value(const RecompRuntimeUi* ui);
/* Steps the current item by `delta` (switches flip, ranges clamp, choices wrap). */
void recomp_runtime_ui_adjust_current(RecompRuntimeUi* ui, int delta);
/* The current item's value as shown ("On"/"Off", the number, the choice). */
const char* recomp_runtime_ui_current_text(RecompRuntimeUi* ui);
void recomp_runtime_ui_commit_text(RecompRuntimeUi* ui, const char* text);
int recomp_runtime_ui_wants_text_input(const RecompRuntimeUi* ui);
void recomp_runtime_ui_set_backdrop(RecompRuntimeUi* ui, const uint32_t* argb, int width, int height);
void recomp_runtime_ui_set_status(RecompRuntimeUi* ui, const char* text);
/* A toast shown for `seconds` (faded over its last half second). */
void recomp_runtime_ui_set_toast(RecompRuntimeUi* ui, const char* title, const char* text, double now, double seconds);
/* The toast's alpha factor at `now` (0 when hidden). */
float recomp_runtime_ui_toast_visible(const RecompRuntimeUi* ui, double now);
/* One input; returns the id of an item that was activated (actions), else null. */
const char* recomp_runtime_ui_handle_input(RecompRuntimeUi* ui, int input);
/* Draws the open overlay over an ARGB frame of width x height pixels (pitch in pixels). Frames from
 * 160 x 144 (a Game Boy's screen) to 8192 x 8192 are drawn on; any other frame is left as it is. */
void recomp_runtime_ui_render_argb8888(RecompRuntimeUi* ui, uint32_t* frame, int width, int height, int pitch,
                                       double now);
/* Draws the open overlay in the current Dear ImGui frame. */
void recomp_runtime_ui_render_imgui(RecompRuntimeUi* ui, double now);

#ifdef __cplusplus
}
#endif

#endif
