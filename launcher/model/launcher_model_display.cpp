// Display, video and audio setting operations: one small operation per
// control of the settings page, each keeping its field inside its valid set.
#include "launcher/model/launcher_model_display.h"
#include "launcher/model/launcher_model_content.h"

#include "launcher/host/launcher_text.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Returns `lo` below the range and `hi` above it. Callers pass `count - 1` as `hi` only after
// checking that `count > 0`, so the range is never empty.
int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A linear search that lets the label functions tell a value from their cycle list apart from a
// stray stored value.
bool one_of(int v, std::initializer_list<int> valid) {
  for (int x : valid)
    if (v == x) return true;
  return false;
}

// The entry after `value` in `order`, or `otherwise` when `value` is not in it.
int next_in(int value, std::initializer_list<int> order, int otherwise) {
  // The last entry wraps to the first, so next_in(1920, {960, 1280, 1600, 1920}, 1280) finds index
  // 3 and returns entry (3 + 1) % 4 = 0, which is 960. With a repeated value the first match wins.
  const int* first = order.begin();
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i)
    if (first[i] == value) return first[(i + 1) % n];
  return otherwise;
}

// Next index of a cycling list of `count` entries; a negative index goes to 1.
int next_index(int index, int count) {
  // With no entries the index comes back unchanged. A negative index gives 1 % count: 1 for three
  // entries, 0 for one. An index past the end counts as the last entry, so index 7 with three
  // entries becomes 2 and then wraps to 0.
  if (count <= 0) return index;
  if (index < 0) return 1 % count;
  if (index >= count) index = count - 1;
  return (index + 1) % count;
}

// Any nonzero value, such as 5, becomes 0, so a toggle also brings a stray stored value back to 0
// or 1.
void flip(int32_t& v) { v = v != 0 ? 0 : 1; }

// Maps a null list or a null entry to "" so labels are never null. The index is not checked here;
// each caller clamps it or checks it against its count first.
const char* entry(const char* const* list, int index) {
  const char* text = list != nullptr ? list[index] : nullptr;
  return text != nullptr ? text : "";
}

// Configured renderer ids count only with a pointer and a positive count. Both renderer functions
// below choose between ids, labels and the built-in pair by this test.
bool has_ids(const LauncherModel* m) { return m->renderer_ids != nullptr && m->renderer_count > 0; }
bool has_renderer_labels(const LauncherModel* m) {
  return m->renderer_labels != nullptr && m->renderer_count > 0;
}

// Fallback names for aspect values 0..2, used when the configuration gives no aspect labels.
const char* const kAspectNames[] = {"4:3 (Native)", "16:9 (Widescreen)", "21:9 (Ultrawide)"};

// The lowest resolutions dynamic resolution may drop to: native, or a height.
struct Floor {
  int value;
  const char* label;
};
// The value 1 marks the native floor; the other values are heights. The setter stores a value from
// this table, and the index lookup maps it back.
const Floor kDynamicFloors[] = {{1, "Native"}, {720, "720p"}, {1080, "1080p"}, {1440, "1440p"}};
// Derived from the array, so a new floor entry updates every bound below.
constexpr int kDynamicFloorCount = static_cast<int>(sizeof kDynamicFloors / sizeof kDynamicFloors[0]);

// The aspect choice's index into its list: the configuration's labels or the three modes.
int aspect_index(const LauncherModel* m) {
  // Clamps into the configured label list when there is one, otherwise into the three built-in
  // modes. A stored 5 with three labels reads as 2.
  const int a = m->settings.display_aspect;
  if (m->aspect_labels != nullptr && m->aspect_count > 0) return clamp_int(a, 0, m->aspect_count - 1);
  return clamp_int(a, 0, 2);
}
// Fallback screen kinds when the profile lists none; the count of 4 in
// launcher_model_cycle_screen_kind matches this array.
const char* const kScreenKinds[] = {"Raw", "CRT", "Composite", "Trinitron"};

}  // namespace

extern "C" {

// ---- Window and presentation ---------------------------------------------------------

void launcher_model_set_scale(LauncherModel* model, int scale) {
  if (model == nullptr) return;
  // Any requested scale is kept within 1..LAUNCHER_WINDOW_SCALE_MAX.
  model->settings.window_scale = clamp_int(scale, 1, LAUNCHER_WINDOW_SCALE_MAX);
}

void launcher_model_set_fullscreen(LauncherModel* model, int mode) {
  if (model == nullptr) return;
  // Only fullscreen modes 0..2 are stored; other values are clamped to the nearer end.
  model->settings.fullscreen = clamp_int(mode, 0, 2);
}

void launcher_model_cycle_window_size(LauncherModel* model) {
  if (model == nullptr) return;
  int32_t& w = model->settings.window_width;
  // The width cycles 960, 1280, 1600, 1920 and back to 960. Any other stored width, including 0,
  // jumps to 1280.
  w = next_in(w, {960, 1280, 1600, 1920}, 1280);
}

const char* launcher_model_window_size_label(const LauncherModel* model) {
  // The static buffer is overwritten by the next call, so a caller that needs the text longer must
  // copy it.
  static char s_label[48];
  if (model == nullptr) return "";
  // A width of 0 or less shows as 960. The height comes from the raw aspect value: at 1280 wide,
  // aspect 0 gives 960, aspect 1 gives 720, and aspect 2 or above gives 11520 / 21 = 548 after
  // integer division.
  const long w = model->settings.window_width > 0 ? model->settings.window_width : 960;
  const int aspect = model->settings.display_aspect;
  const long h = aspect >= 2 ? w * 9 / 21 : (aspect == 1 ? w * 9 / 16 : w * 3 / 4);
  std::snprintf(s_label, sizeof s_label, "%ld \xC3\x97 %ld", w, h);
  return s_label;
}

void launcher_model_cycle_display_layout(LauncherModel* model) {
  // Without configured layouts there is nothing to cycle, and the setting stays as it is.
  if (model == nullptr || model->layout_labels == nullptr || model->layout_count <= 0) return;
  model->settings.screen_layout = next_index(model->settings.screen_layout, model->layout_count);
}

const char* launcher_model_display_layout_label(const LauncherModel* model) {
  // A stored layout outside the list is clamped for display only; the setting itself is left
  // unchanged.
  if (model == nullptr || model->layout_labels == nullptr || model->layout_count <= 0) return "Default";
  return entry(model->layout_labels, clamp_int(model->settings.screen_layout, 0, model->layout_count - 1));
}

void launcher_model_cycle_aspect(LauncherModel* model) {
  // While adaptive view holds the aspect in fullscreen, cycling is ignored, so the row cannot
  // change a value that the view mode overrides.
  if (model == nullptr || launcher_model_aspect_locked(model)) return;
  int32_t& a = model->settings.display_aspect;
  if (model->aspect_labels != nullptr && model->aspect_count > 0) {
    // Configured labels cycle through every entry and wrap. With three labels, 2 goes to 0, and a
    // negative value goes to 1.
    a = a < 0 ? 1 % model->aspect_count : (a + 1) % model->aspect_count;
    return;
  }
  // Without configured labels the mask of offered modes decides. An empty mask leaves the setting
  // unchanged.
  if (model->aspect_mask == 0) return;
  // Takes the next offered mode above the current one. For example, with only mode 2 offered, 0
  // goes to 2, and 2 then falls through to 0.
  for (int next = (a < 0 ? 0 : a) + 1; next <= 2; ++next) {
    if (launcher_model_aspect_offered(model, next)) {
      a = next;
      return;
    }
  }
  // Mode 0 is the wrap target even when the mask does not list it.
  a = 0;
}

const char* launcher_model_aspect_label(const LauncherModel* model) {
  // Without a model the first built-in name is shown.
  if (model == nullptr) return kAspectNames[0];
  const int a = model->settings.display_aspect;
  if (model->aspect_labels != nullptr && model->aspect_count > 0)
    return entry(model->aspect_labels, clamp_int(a, 0, model->aspect_count - 1));
  return kAspectNames[clamp_int(a, 0, 2)];
}

const char* launcher_model_aspect_row_label(const LauncherModel* model) {
  const char* label = model != nullptr ? model->aspect_row_label : nullptr;
  // A null or empty configured label falls back to the generic row title.
  return label != nullptr && label[0] != '\0' ? label : "Aspect ratio";
}

const char* launcher_model_aspect_tooltip(const LauncherModel* model) {
  const char* tip = model != nullptr ? model->aspect_tooltip : nullptr;
  // Returns null rather than "" so a caller can tell that no tooltip exists.
  return tip != nullptr && tip[0] != '\0' ? tip : nullptr;
}

bool launcher_model_aspect_experimental(const LauncherModel* model) {
  if (model == nullptr) return false;
  const int index = aspect_index(model);
  // One bit per aspect index. The index < 31 test keeps the shift inside an int; index 1 with mask
  // 0b10 is experimental.
  return index < 31 && (model->aspect_experimental & (1 << index)) != 0;
}

void launcher_model_set_view_mode(LauncherModel* model, int mode) {
  if (model == nullptr) return;
  // Mode 0 is allowed when either view is offered, mode 1 needs widescreen and mode 2 needs
  // adaptive view. Any other request leaves view_mode unchanged.
  const bool offered = (mode == 0 && (model->offer_widescreen || model->offer_adaptive_view)) ||
                       (mode == 1 && model->offer_widescreen) || (mode == 2 && model->offer_adaptive_view);
  if (offered) model->settings.view_mode = mode;
}

bool launcher_model_aspect_locked(const LauncherModel* model) {
  // True only for adaptive view (mode 2) in a nonzero fullscreen mode; launcher_model_cycle_aspect
  // checks this before changing anything.
  return model != nullptr && model->offer_adaptive_view && model->settings.view_mode == 2 &&
         model->settings.fullscreen != 0;
}

void launcher_model_toggle_filter(LauncherModel* model) {
  if (model == nullptr) return;
  flip(model->settings.linear_filtering);
  // Switching linear filtering on clears sharp scaling when that filter is offered, so this toggle
  // never leaves both on.
  if (model->settings.linear_filtering != 0 && model->offer_scaling_filter) model->settings.sharp_scaling = 0;
}

void launcher_model_cycle_scaling_filter(LauncherModel* model) {
  if (model == nullptr || !model->offer_scaling_filter) return;
  RecompLauncherCSettings& s = model->settings;
  // A three-way cycle: nearest (both 0) goes to linear, linear to sharp, and sharp back to
  // nearest. Sharp clears linear so the label's order of checks stays unambiguous.
  if (s.sharp_scaling != 0) {
    s.sharp_scaling = 0;
    s.linear_filtering = 0;
  } else if (s.linear_filtering != 0) {
    s.sharp_scaling = 1;
    s.linear_filtering = 0;
  } else {
    s.linear_filtering = 1;
  }
}

const char* launcher_model_scaling_filter_label(const LauncherModel* model) {
  if (model == nullptr) return "Nearest";
  // Sharp is checked first, so it wins if both flags are ever set.
  if (model->settings.sharp_scaling != 0) return "Sharp fractional";
  return model->settings.linear_filtering != 0 ? "Linear" : "Nearest";
}

void launcher_model_toggle_affine_filter(LauncherModel* model) {
  if (model != nullptr && model->offer_affine_filter) flip(model->settings.affine_filter);
}

void launcher_model_toggle_frame_blend(LauncherModel* model) {
  if (model != nullptr && model->offer_frame_blend) flip(model->settings.frame_blend);
}

void launcher_model_set_run_ahead(LauncherModel* model, int frames) {
  // Run-ahead is kept within 0..4, and only when the profile offers it.
  if (model != nullptr && model->offer_run_ahead) model->settings.run_ahead = clamp_int(frames, 0, 4);
}

void launcher_model_toggle_integer_scale(LauncherModel* model) {
  if (model != nullptr && model->offer_integer_scale) flip(model->settings.integer_scale);
}

void launcher_model_toggle_perspective_texturing(LauncherModel* model) {
  if (model != nullptr) flip(model->settings.perspective_texturing);
}

void launcher_model_toggle_skip_fmv(LauncherModel* model) {
  if (model != nullptr) flip(model->settings.skip_fmv);
}

// ---- Rendering ----------------------------------------------------------------------------

void launcher_model_cycle_supersampling(LauncherModel* model) {
  if (model == nullptr) return;
  int32_t& s = model->settings.supersampling;
  // Cycles 2, 3, 4 and back to 1. A value of 0 or less jumps to 2, and anything at or above 4 goes
  // to 1.
  s = s <= 0 ? 2 : (s >= 4 ? 1 : s + 1);
}

const char* launcher_model_supersampling_label(const LauncherModel* model) {
  static char s_label[8];
  // Values of 1 or less show "1x", and anything above 4 shows "4x", so the buffer never needs more
  // than two characters and the terminator.
  const int s = model != nullptr ? model->settings.supersampling : 1;
  if (s <= 1) return "1x";
  std::snprintf(s_label, sizeof s_label, "%dx", s > 4 ? 4 : s);
  return s_label;
}

int launcher_model_internal_resolution_count(const LauncherModel* model) {
  // A count of 0 when the resolutions are not offered makes every index-taking function below
  // refuse its index.
  return launcher_model_internal_resolution_offered(model) ? model->resolution_count : 0;
}

const char* launcher_model_internal_resolution_label_at(const LauncherModel* model, int index) {
  // Index -1, returned when no entry matches, yields "".
  if (index < 0 || index >= launcher_model_internal_resolution_count(model)) return "";
  return entry(model->resolution_labels, index);
}

int launcher_model_internal_resolution_index(const LauncherModel* model) {
  const int n = launcher_model_internal_resolution_count(model);
  // The first entry whose value equals the stored resolution wins; an unlisted resolution gives -1
  // and so an empty label.
  for (int i = 0; i < n; ++i)
    if (model->resolution_values[i] == model->settings.resolution) return i;
  return -1;
}

const char* launcher_model_internal_resolution_label(const LauncherModel* model) {
  return launcher_model_internal_resolution_label_at(model, launcher_model_internal_resolution_index(model));
}

void launcher_model_set_internal_resolution(LauncherModel* model, int index) {
  // Out-of-range indices are ignored; the setting keeps its value.
  if (index < 0 || index >= launcher_model_internal_resolution_count(model)) return;
  model->settings.resolution = model->resolution_values[index];
}

const char* launcher_model_internal_resolution_note(const LauncherModel* model) {
  // Null when not offered, so the page can skip the note row.
  return launcher_model_internal_resolution_offered(model) ? model->resolution_note : nullptr;
}

bool launcher_model_dynamic_resolution_offered(const LauncherModel* model) {
  // Needs the render pipeline, which requires renderer index 1, and a stored resolution other than
  // 1.
  return launcher_model_render_pipeline_offered(model) && model->settings.resolution != 1;
}

void launcher_model_toggle_dynamic_resolution(LauncherModel* model) {
  // Only offer_render_pipeline is checked here, so the toggle also works while another renderer is
  // chosen.
  if (model != nullptr && model->offer_render_pipeline) flip(model->settings.dynamic_resolution);
}

// The floors are the fixed table, whatever the model.
int launcher_model_dynamic_resolution_floor_count(const LauncherModel*) { return kDynamicFloorCount; }

const char* launcher_model_dynamic_resolution_floor_label_at(const LauncherModel*, int index) {
  return index >= 0 && index < kDynamicFloorCount ? kDynamicFloors[index].label : "";
}

int launcher_model_dynamic_resolution_floor_index(const LauncherModel* model) {
  if (model == nullptr) return -1;
  for (int i = 0; i < kDynamicFloorCount; ++i)
    if (kDynamicFloors[i].value == model->settings.dynamic_resolution_floor) return i;
  return -1;
}

const char* launcher_model_dynamic_resolution_floor_label(const LauncherModel* model) {
  return launcher_model_dynamic_resolution_floor_label_at(model, launcher_model_dynamic_resolution_floor_index(model));
}

void launcher_model_set_dynamic_resolution_floor(LauncherModel* model, int index) {
  if (model == nullptr || !model->offer_render_pipeline) return;
  // The index is clamped, so -3 stores the native floor (1) and 9 stores 1440.
  model->settings.dynamic_resolution_floor = kDynamicFloors[clamp_int(index, 0, kDynamicFloorCount - 1)].value;
}

void launcher_model_cycle_aa(LauncherModel* model) {
  if (model == nullptr) return;
  int32_t& a = model->settings.antialiasing;
  // Cycles off, 2, 4, 8 and back to off; any other stored value returns to 0.
  a = next_in(a, {0, 2, 4, 8}, 0);
}

const char* launcher_model_aa_label(const LauncherModel* model) {
  switch (model != nullptr ? model->settings.antialiasing : 0) {
    case 0: return "Off";
    case 2: return "2x";
    case 4: return "4x";
    case 8: return "8x";
    // A stored sample count outside the cycle, such as 6, still shows as "On".
    default: return "On";
  }
}

void launcher_model_toggle_texture_filter(LauncherModel* model) {
  if (model != nullptr) flip(model->settings.texture_filter);
}

const char* launcher_model_texture_filter_label(const LauncherModel* model) {
  // Only exactly 1 reads as bilinear; the flip above keeps the field at 0 or 1.
  return model != nullptr && model->settings.texture_filter == 1 ? "Bilinear" : "Nearest";
}

void launcher_model_cycle_fmv_filter(LauncherModel* model) {
  if (model == nullptr || !model->offer_fmv_filter) return;
  int32_t& f = model->settings.fmv_filter;
  // Values 1..3 step up by one, and 4 or anything else returns to 1. With the label below, this
  // cycles Nearest, Bilinear, Sharp, Bicubic, Nearest.
  f = f >= 1 && f <= 3 ? f + 1 : 1;
}

const char* launcher_model_fmv_filter_label(const LauncherModel* model) {
  switch (model != nullptr ? model->settings.fmv_filter : 0) {
    case 1: return "Nearest";
    case 2: return "Bilinear";
    case 3: return "Sharp";
    // Both 4 and any value outside 1..3, including 0, show as "Bicubic".
    default: return "Bicubic";
  }
}

void launcher_model_cycle_screen_kind(LauncherModel* model) {
  if (model == nullptr) return;
  const SystemProfile* p = model->profile;
  // The profile's own list sets the count when it has one; otherwise the four built-in kinds.
  const int count = p != nullptr && p->screen_kinds != nullptr && p->screen_kind_count > 0 ? p->screen_kind_count : 4;
  model->settings.screen_kind = next_index(model->settings.screen_kind, count);
}

const char* launcher_model_screen_kind_label(const LauncherModel* model) {
  if (model == nullptr) return kScreenKinds[0];
  const SystemProfile* p = model->profile;
  const int k = model->settings.screen_kind;
  if (p != nullptr && p->screen_kinds != nullptr && p->screen_kind_count > 0)
    return entry(p->screen_kinds, clamp_int(k, 0, p->screen_kind_count - 1));
  return kScreenKinds[clamp_int(k, 0, 3)];
}

void launcher_model_toggle_scanlines(LauncherModel* model) {
  if (model == nullptr || !model->offer_scanlines) return;
  flip(model->settings.scanlines);
  // Switching scanlines on with a strength of 0 sets 50%, so the effect is visible at once.
  if (model->settings.scanlines != 0 && model->settings.scanline_strength == 0) model->settings.scanline_strength = 50;
}

void launcher_model_set_scanline_strength_pct(LauncherModel* model, int pct) {
  // The setter keeps strength within 1..100; 0 is reserved for "not set", which the toggle above
  // replaces.
  if (model != nullptr && model->offer_scanlines) model->settings.scanline_strength = clamp_int(pct, 1, 100);
}

int launcher_model_scanline_strength_pct(const LauncherModel* model) {
  if (model == nullptr) return 50;
  const int s = model->settings.scanline_strength;
  // Any stored strength outside 1..100 reads as 50.
  return s >= 1 && s <= 100 ? s : 50;
}

void launcher_model_toggle_frame_interp(LauncherModel* model) {
  if (model != nullptr) flip(model->settings.frame_interp);
}

void launcher_model_cycle_interp_fps(LauncherModel* model) {
  if (model == nullptr) return;
  int32_t& f = model->settings.interp_fps;
  // 0 stands for the display refresh rate; the cycle runs 0, 90, 120, 144, 165, 240 and back to 0,
  // and an unlisted rate jumps to 90.
  f = next_in(f, {0, 90, 120, 144, 165, 240}, 90);
}

const char* launcher_model_interp_fps_label(const LauncherModel* model) {
  static char s_label[24];
  const int f = model != nullptr ? model->settings.interp_fps : 0;
  if (f == 0) return "Display refresh";
  std::snprintf(s_label, sizeof s_label, "%d fps", f);
  return s_label;
}

void launcher_model_set_vsync(LauncherModel* model, int mode) {
  // Only modes 1..3 are accepted; others leave vsync unchanged.
  if (model != nullptr && model->offer_vsync_modes && mode >= 1 && mode <= 3) model->settings.vsync = mode;
}

void launcher_model_toggle_vsync(LauncherModel* model) {
  if (model == nullptr || !model->offer_vsync_modes) return;
  // The toggle moves between on (1) and off (2); adaptive (3) counts as on and goes to off.
  model->settings.vsync = model->settings.vsync == 2 ? 1 : 2;
}

const char* launcher_model_vsync_label(const LauncherModel* model) {
  const int v = model != nullptr ? model->settings.vsync : 1;
  // Any value other than 2 or 3 shows "On".
  return v == 2 ? "Off" : (v == 3 ? "Adaptive" : "On");
}

void launcher_model_set_shader_path(LauncherModel* model, const char* path) {
  if (model == nullptr || !model->offer_shader) return;
  RecompLauncherCSettings& s = model->settings;
  launcher_copy_text(s.shader, sizeof s.shader, path);
  // An empty path only clears the shader and leaves the renderer choice alone.
  if (s.shader[0] == '\0') return;
  // A shader forces output method 2 and renderer index 1. The renderer id becomes the second
  // configured id, or "" with fewer than two ids, so launcher_model_apply_renderer_settings maps
  // the stored id back to the same choice.
  s.output_method = 2;
  s.renderer_index = 1;
  const bool second = model->renderer_ids != nullptr && model->renderer_count >= 2;
  launcher_copy_text(s.renderer, sizeof s.renderer, second ? model->renderer_ids[1] : "");
}

void launcher_model_clear_shader_path(LauncherModel* model) {
  if (model != nullptr && model->offer_shader) model->settings.shader[0] = '\0';
}

void launcher_model_toggle_rewind_enabled(LauncherModel* model) {
  if (model != nullptr && model->offer_rewind) flip(model->settings.rewind_enabled);
}

void launcher_model_cycle_rewind_depth(LauncherModel* model) {
  if (model == nullptr || !model->offer_rewind) return;
  int32_t& d = model->settings.rewind_depth;
  // Cycles 50, 100, 150, 200 and back to 50; an unlisted depth jumps to 100, while the label shows
  // an unlisted depth as 50.
  d = next_in(d, {50, 100, 150, 200}, 100);
}

const char* launcher_model_rewind_depth_label(const LauncherModel* model) {
  static char s_label[16];
  const int d = model != nullptr ? model->settings.rewind_depth : 50;
  std::snprintf(s_label, sizeof s_label, "%d", one_of(d, {50, 100, 150, 200}) ? d : 50);
  return s_label;
}

void launcher_model_cycle_rewind_interval(LauncherModel* model) {
  if (model == nullptr || !model->offer_rewind) return;
  int32_t& i = model->settings.rewind_interval;
  // Cycles 1, 4, 8, 12, 15, 30 and back to 1; an unlisted interval jumps to 30, while the label
  // shows it as 15.
  i = next_in(i, {1, 4, 8, 12, 15, 30}, 30);
}

const char* launcher_model_rewind_interval_label(const LauncherModel* model) {
  static char s_label[16];
  const int i = model != nullptr ? model->settings.rewind_interval : 15;
  std::snprintf(s_label, sizeof s_label, "%d", one_of(i, {1, 4, 8, 12, 15, 30}) ? i : 15);
  return s_label;
}

// ---- Renderer choice ------------------------------------------------------------------------

bool launcher_model_renderer_offered(const LauncherModel* model) {
  if (model == nullptr || !model->offer_renderer) return false;
  // Ids given with no entry offer nothing to choose.
  return model->config == nullptr || model->config->renderer_ids == nullptr || has_ids(model);
}

int launcher_model_renderer_count(const LauncherModel* model) {
  // Without a model the built-in pair of two renderers is assumed.
  if (model == nullptr) return 2;
  if (has_ids(model)) return model->renderer_count;
  return has_renderer_labels(model) ? model->renderer_count : 2;
}

const char* launcher_model_renderer_label_at(const LauncherModel* model, int index) {
  if (model == nullptr) return "";
  // With ids, an entry shows its label when one is non-empty, else the id itself.
  if (has_ids(model)) {
    if (index < 0 || index >= model->renderer_count) return "";
    const char* label = model->renderer_labels != nullptr ? model->renderer_labels[index] : nullptr;
    if (label != nullptr && label[0] != '\0') return label;
    return entry(model->renderer_ids, index);
  }
  if (has_renderer_labels(model)) {
    if (index < 0 || index >= model->renderer_count) return "";
    return entry(model->renderer_labels, index);
  }
  // With neither ids nor labels, index 0 is the first renderer and any other index the second,
  // named by the profile's labels or by the built-in pair.
  const char* const* own = model->profile != nullptr ? model->profile->renderer_labels : nullptr;
  if (own != nullptr) return entry(own, index == 0 ? 0 : 1);
  return index == 0 ? "Software" : "OpenGL";
}

const char* launcher_model_renderer_label(const LauncherModel* model) {
  if (model == nullptr) return "";
  int index = model->settings.renderer_index;
  // Only the labels-only case clamps here. With ids an out-of-range index gives "", and the
  // built-in pair already maps every nonzero index to the second entry.
  if (!has_ids(model) && has_renderer_labels(model)) index = clamp_int(index, 0, model->renderer_count - 1);
  return launcher_model_renderer_label_at(model, index);
}

void launcher_model_set_renderer(LauncherModel* model, int index) {
  if (model == nullptr || !model->offer_renderer) return;
  RecompLauncherCSettings& s = model->settings;
  if (has_ids(model)) {
    // The index is clamped and the matching id is stored beside it, so both fields name the same
    // entry.
    s.renderer_index = clamp_int(index, 0, model->renderer_count - 1);
    launcher_copy_text(s.renderer, 64, entry(model->renderer_ids, s.renderer_index));
    return;
  }
  // Without ids, no id is kept: labels clamp to their range, and the built-in pair maps any
  // positive index to 1.
  s.renderer_index = has_renderer_labels(model) ? clamp_int(index, 0, model->renderer_count - 1) : (index > 0 ? 1 : 0);
  s.renderer[0] = '\0';
}

const char* launcher_model_renderer_note(const LauncherModel* model) {
  return model != nullptr && model->config != nullptr ? model->config->renderer_note : nullptr;
}

bool launcher_model_render_pipeline_offered(const LauncherModel* model) {
  // The pipeline belongs to renderer index 1 only; the dynamic-resolution and children checks
  // build on this test.
  return model != nullptr && model->offer_render_pipeline && model->settings.renderer_index == 1;
}

bool launcher_model_render_pipeline_children_enabled(const LauncherModel* model) {
  return launcher_model_render_pipeline_offered(model) && model->settings.pipeline_children != 0;
}

void launcher_model_apply_renderer_settings(LauncherModel* model) {
  if (model == nullptr) return;
  RecompLauncherCSettings& s = model->settings;
  if (has_ids(model)) {
    int found = 0;
    // The stored id decides the index. The search stops at the first equal id, and an empty or
    // unknown id falls back to entry 0.
    if (s.renderer[0] != '\0') {
      for (int i = 0; i < model->renderer_count; ++i) {
        const char* id = model->renderer_ids[i];
        if (id != nullptr && strncmp(id, s.renderer, sizeof s.renderer) == 0) {
          found = i;
          break;
        }
      }
    }
    s.renderer_index = found;
    // The id is rewritten from the found entry, so afterwards the stored id always names a
    // configured entry.
    launcher_copy_text(s.renderer, sizeof s.renderer, entry(model->renderer_ids, found));
    return;
  }
  if (has_renderer_labels(model)) {
    // A valid labels-only index is kept as it is; an invalid one picks the first label containing
    // "OpenGL", else entry 0.
    if (s.renderer_index >= 0 && s.renderer_index < model->renderer_count) return;
    s.renderer_index = 0;
    for (int i = 0; i < model->renderer_count; ++i) {
      if (std::strstr(entry(model->renderer_labels, i), "OpenGL") != nullptr) {
        s.renderer_index = i;
        break;
      }
    }
    return;
  }
  // The built-in pair keeps the index at 0 or 1.
  s.renderer_index = clamp_int(s.renderer_index, 0, 1);
}

// ---- Audio -----------------------------------------------------------------------------------

void launcher_model_cycle_freq(LauncherModel* model) {
  if (model == nullptr) return;
  int32_t& f = model->settings.audio_freq;
  // Cycles 32000, 44100, 48000, 32040 and back to 32000; any unlisted rate returns to 32000.
  f = next_in(f, {32000, 44100, 48000, 32040}, 32000);
}

const char* launcher_model_freq_label(const LauncherModel* model) {
  static char s_label[24];
  // The raw stored rate is shown, unchecked; without a model it shows 0 Hz.
  std::snprintf(s_label, sizeof s_label, "%d Hz", model != nullptr ? model->settings.audio_freq : 0);
  return s_label;
}

void launcher_model_volume_delta(LauncherModel* model, int delta) {
  if (model == nullptr) return;
  // The sum is formed in long and then clamped, so 95 + 10 stores 100 and 3 - 10 stores 0.
  const long v = static_cast<long>(model->settings.volume) + delta;
  model->settings.volume = static_cast<int32_t>(v < 0 ? 0 : (v > 100 ? 100 : v));
}

void launcher_model_set_audio_device(LauncherModel* model, const char* name) {
  if (model != nullptr) launcher_copy_text(model->settings.audio_device, sizeof model->settings.audio_device, name);
}

const char* launcher_model_audio_device_label(const LauncherModel* model) {
  static char s_label[128];
  // An empty device name means the system's default output.
  if (model == nullptr || model->settings.audio_device[0] == '\0') return "(system default)";
  // The host's record may fill the array; read it bounded.
  launcher_copy_text(s_label, sizeof s_label, model->settings.audio_device);
  return s_label;
}

int launcher_model_audio_device_count(const LauncherModel* model) {
  // A missing list counts as no devices, so the index check below refuses every index.
  return model != nullptr && model->audio_devices != nullptr ? model->audio_device_count : 0;
}

const char* launcher_model_audio_device_at(const LauncherModel* model, int index) {
  if (index < 0 || index >= launcher_model_audio_device_count(model)) return "";
  return entry(model->audio_devices, index);
}

void launcher_model_toggle_spu_hq(LauncherModel* model) {
  if (model != nullptr) flip(model->settings.spu_hq);
}

void launcher_model_cycle_language(LauncherModel* model) {
  if (model == nullptr || model->language_labels == nullptr || model->language_count <= 0) return;
  // Like the display layout: without configured languages the setting is left alone; otherwise it
  // wraps through the list.
  model->settings.language = next_index(model->settings.language, model->language_count);
}

const char* launcher_model_language_label(const LauncherModel* model) {
  if (model == nullptr || model->language_labels == nullptr || model->language_count <= 0) return "";
  // A stored language outside the list is clamped for display only.
  return entry(model->language_labels, clamp_int(model->settings.language, 0, model->language_count - 1));
}

void launcher_model_toggle_msu1(LauncherModel* model) {
  if (model == nullptr || !model->offer_msu1) return;
  flip(model->settings.msu1_enabled);
  // Music switched on again asks again: that is the way back from "Skip".
  if (model->settings.msu1_enabled) model->settings.msu1_patch_choice = LAUNCHER_MSU1_NOT_ASKED;
}

void launcher_model_set_msu1_dir(LauncherModel* model, const char* path) {
  // The folder is kept only when the profile offers MSU-1; otherwise the call changes nothing.
  if (model != nullptr && model->offer_msu1)
    launcher_copy_text(model->settings.msu1_dir, sizeof model->settings.msu1_dir, path);
}

}  // extern "C"
