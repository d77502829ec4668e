// The launcher model's life cycle: init from the host's records, setting
// validation, views, restore-defaults, commit, and the name tables.
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_display.h"
#include "launcher/model/launcher_model_content.h"
#include "launcher/model/launcher_model_internal.h"
#include "launcher/host/launcher_text.h"
#include "launcher/host/launcher_user_file.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Order matters: launcher_model_set_view treats index 0 as the dashboard, 2 as the controller page
// and 3 and 7 as online pages. It also counts 8 and 9 as online, but those fall past this table,
// so launcher_view_name gives "?" for them.
const char* const kViewNames[] = {"Dashboard", "Settings",     "Controller", "Netplay",
                                  "Mods",      "Assist Tools", "Credits",    "Lobby"};

// Eighteen names, read by launcher_hotkey_name through table_text. Any index from 18 up, or below
// 0, reads as "?".
const char* const kHotkeyNames[] = {
    "Fullscreen",     "Reset",           "Pause",           "Pause (dimmed)",
    "Fast-forward",   "Window bigger",   "Window smaller",  "Volume up",
    "Volume down",    "FPS readout",     "Toggle renderer", "Solar level up",
    "Solar level down", "Resume live solar", "Rewind",      "Save states menu",
    "Open launcher",  "Fast-forward toggle"};

// The generic button order: kP1Defaults and init_binding_texts pair their entries with these by
// index.
const char* const kButtonNames[] = {"Up", "Down", "Left", "Right", "A",     "B",
                                    "X",  "Y",    "L",    "R",     "Start", "Select"};

// Player 1's default keys, in the generic button order of kButtonNames.
const char* const kP1Defaults[] = {"Up", "Down", "Left", "Right", "X",     "Z",
                                   "S",  "A",    "D",    "C",     "Enter", "RShift"};

// Filled in for both players' second key slot and pad text, for every player-2 key, and for
// player-1 buttons past the twelfth.
const char kUnbound[] = "(unbound)";

// Unsigned compare, so a negative index is past the end too.
template <size_t N>
const char* table_text(const char* const (&table)[N], int index) {
  // With N = 8, index -1 becomes 4294967295, so a negative index fails the same single test as 8
  // or more and returns "?".
  return static_cast<unsigned>(index) < N ? table[index] : "?";
}

// Callers pass lo <= hi. For example, clamp_int(7, 1, 4) gives 4 and clamp_int(-2, 0, 50) gives 0.
int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool one_of(int v, std::initializer_list<int> valid) {
  // A linear search over a short literal list of allowed stored values.
  for (int x : valid)
    if (v == x) return true;
  return false;
}

// A borrowed list counts only with both a pointer and a positive count.
template <typename P>
void take_list(P* dst, int* dst_count, P src, int32_t count) {
  // A pointer with a zero or negative count, or a count without a pointer, leaves the model's list
  // null with count 0. Every count read elsewhere is therefore backed by a list.
  if (src != nullptr && count > 0) {
    *dst = src;
    *dst_count = count;
  } else {
    *dst = nullptr;
    *dst_count = 0;
  }
}

// Values outside the stored sets fall back to fixed defaults. A depth of 75 becomes 50 and an
// interval of 0 becomes 15, which is what a zeroed settings record turns into at init.
void validate_rewind(RecompLauncherCSettings& s) {
  if (!one_of(s.rewind_depth, {50, 100, 150, 200})) s.rewind_depth = 50;
  // 30 is one of the interval cycle's choices but not a stored one.
  if (!one_of(s.rewind_interval, {1, 4, 8, 12, 15})) s.rewind_interval = 15;
}

// The floor comes from the configuration, with 2 used when it is missing or below 1. A ceiling
// below the floor is raised to it. With no configuration both bounds are 2. With a minimum of 1
// and a maximum of 5, a speed of 9 becomes 5.
void validate_assist_speed(LauncherModel* m) {
  int lo = m->config != nullptr ? m->config->assist_speed_min : 0;
  if (lo < 1) lo = 2;
  int hi = m->config != nullptr ? m->config->assist_speed_max : 0;
  if (hi < lo) hi = lo;
  if (m->assist_speed < 1 || m->assist_speed < lo) m->assist_speed = lo;
  if (m->assist_speed > hi) m->assist_speed = hi;
}

// Used when a stored mouse sensitivity is unusable. It puts player 1's source, the switch, the
// sensitivity, both inversions and the three binds back to fixed values together, instead of
// clamping only the sensitivity.
void reset_mouse_block(LauncherModel* m) {
  m->settings.source[0] = 1;
  m->mouse_enabled = true;
  m->mouse_sensitivity = 0.06f;
  m->mouse_invert_x = false;
  m->mouse_invert_y = true;
  m->mouse_binds[0] = 0;
  m->mouse_binds[1] = 2;
  m->mouse_binds[2] = -1;
}

// A configuration aspect list wins: the choice is clamped to its indices. Otherwise mask bit 2
// offers the wide kind 1 and bit 4 the ultra kind 2, as in launcher_model_aspect_offered. With
// mask 2, a stored 2 becomes 1. With mask 4, a stored 1 becomes 0. With mask 0 the value is left
// alone.
void validate_display_aspect(LauncherModel* m) {
  int32_t& a = m->settings.display_aspect;
  if (m->aspect_count > 0) {
    a = clamp_int(a, 0, m->aspect_count - 1);
    return;
  }
  if (m->aspect_mask == 0) return;
  const bool wide = (m->aspect_mask & 2) != 0;
  const bool ultra = (m->aspect_mask & 4) != 0;
  if (a < 1)
    a = 0;
  else if (a >= 2 && ultra)
    a = 2;
  else
    a = wide ? 1 : 0;
}

// The rules that only apply when their feature is offered.
void validate_optional(LauncherModel* m) {
  // Each rule runs only when its feature is offered, so stored values of features the
  // configuration lacks pass through unchanged. This function reads m->profile, so it must run
  // after launcher_profile_choose.
  RecompLauncherCSettings& s = m->settings;
  validate_display_aspect(m);
  if (m->language_count > 0) s.language = clamp_int(s.language, 0, m->language_count - 1);
  // Only four widths are valid. Any other width, 0 included, becomes 960.
  if (m->offer_window_size && !one_of(s.window_width, {960, 1280, 1600, 1920})) s.window_width = 960;
  if (m->offer_render_scale) {
    s.supersampling = clamp_int(s.supersampling, 1, 4);
    // take_config only sets resolution_values together with labels and a positive count. A stored
    // resolution missing from the list becomes the list's first value.
    if (m->resolution_values != nullptr && m->resolution_count > 0) {
      bool found = false;
      for (int i = 0; i < m->resolution_count && !found; ++i) found = s.resolution == m->resolution_values[i];
      if (!found) s.resolution = m->resolution_values[0];
    }
  }
  if (m->offer_screen_kind) {
    // The profile's own screen-kind table sets the range when it has one. Otherwise four kinds, 0
    // to 3, are allowed.
    const int kinds = m->profile->screen_kinds != nullptr && m->profile->screen_kind_count > 0
                          ? m->profile->screen_kind_count
                          : 4;
    s.screen_kind = clamp_int(s.screen_kind, 0, kinds - 1);
  }
  // The texture filter is kept as 0 or 1: any other non-zero value becomes 1.
  if (m->offer_texture_filter && s.texture_filter != 0) s.texture_filter = 1;
  // The FMV filter has choices 1 to 4. Anything else, 0 included, becomes 4.
  if (m->offer_fmv_filter && (s.fmv_filter < 1 || s.fmv_filter > 4)) s.fmv_filter = 4;
  if (m->offer_frame_interp && !one_of(s.interp_fps, {0, 90, 120, 144, 165, 240})) s.interp_fps = 0;
  // VSync modes are 1 to 3. A zeroed record therefore starts at 1.
  if (m->offer_vsync_modes && (s.vsync < 1 || s.vsync > 3)) s.vsync = 1;
  if (m->deadzone_steps) {
    // The value is clamped to 0–50, then truncated to a step of 5: 37 gives 35, 60 gives 50, and
    // -3 gives 0.
    for (int p = 0; p < 2; ++p) s.deadzone[p] = clamp_int(s.deadzone[p], 0, 50) / 5 * 5;
  }
  if (m->offer_mouse) {
    // The negated comparison also catches NaN, which fails every comparison, so a NaN or
    // non-positive sensitivity resets the whole mouse block. Positive values are clamped to
    // 0.01–0.5.
    if (!(m->mouse_sensitivity > 0.0f))
      reset_mouse_block(m);
    else if (m->mouse_sensitivity < 0.01f)
      m->mouse_sensitivity = 0.01f;
    else if (m->mouse_sensitivity > 0.5f)
      m->mouse_sensitivity = 0.5f;
  }
  if (m->offer_gyro) {
    // Same pattern as the mouse: NaN or non-positive gives 1.0, and positive values are clamped to
    // 0.25–4.0.
    if (!(m->gyro_sensitivity > 0.0f))
      m->gyro_sensitivity = 1.0f;
    else if (m->gyro_sensitivity < 0.25f)
      m->gyro_sensitivity = 0.25f;
    else if (m->gyro_sensitivity > 4.0f)
      m->gyro_sensitivity = 4.0f;
  }
  // A zero cell count means unset and becomes 8. Other values are clamped to 1–16, so -2 becomes
  // 1.
  if (m->profile->widescreen_cells) s.ws_cells = s.ws_cells == 0 ? 8 : clamp_int(s.ws_cells, 1, 16);
  if (m->offer_run_ahead) s.run_ahead = clamp_int(s.run_ahead, 0, 4);
  // Checked only when at least one extra view is offered. A mode is kept when it is 0 or its own
  // switch is on, so a stored 2 without the adaptive view becomes 0.
  if (m->offer_widescreen || m->offer_adaptive_view) {
    // A mode the configuration does not offer (any more) falls back to the native view.
    const bool offered = s.view_mode == 0 || (s.view_mode == 1 && m->offer_widescreen) ||
                         (s.view_mode == 2 && m->offer_adaptive_view);
    if (!offered) s.view_mode = 0;
  }
  if (m->offer_render_pipeline) {
    if (s.dynamic_resolution != 0) s.dynamic_resolution = 1;
    // The floor index is -1 for a value that is not one of the four floors. Such a stored floor is
    // reset to 1, the "Native" floor.
    if (launcher_model_dynamic_resolution_floor_index(m) < 0) s.dynamic_resolution_floor = 1;
  }
}

// Stores pointers into the configuration rather than copying its texts and tables. The
// configuration must therefore stay valid for as long as the model reads them.
void take_config(LauncherModel* m, const RecompLauncherCConfig* c) {
  // A missing title, subtitle or media noun gets fixed text, so those three are never null after
  // init. The other texts may stay null.
  m->title = c->title != nullptr ? c->title : "Unknown Game";
  m->subtitle = c->subtitle != nullptr ? c->subtitle : "";
  m->system_name = c->system_name;
  m->sidecar_name = c->sidecar_name;
  m->media_noun = c->media_noun != nullptr ? c->media_noun : "ROM";
  m->about_text = c->about_text;
  m->box_art_path = c->box_art_path;
  m->assist_tools_note = c->assist_tools_note;

  take_list(&m->layout_labels, &m->layout_count, c->layout_labels, c->layout_count);
  take_list(&m->language_labels, &m->language_count, c->language_labels, c->language_count);
  take_list(&m->aspect_labels, &m->aspect_count, c->aspect_labels, c->aspect_count);
  m->aspect_mask = c->aspect_mask;
  m->aspect_row_label = c->aspect_row_label;
  m->aspect_tooltip = c->aspect_tooltip;
  m->aspect_experimental = c->aspect_experimental;
  take_list(&m->audio_devices, &m->audio_device_count, c->audio_devices, c->audio_device_count);
  take_list(&m->rom_patterns, &m->rom_pattern_count, c->rom_patterns, c->rom_pattern_count);
  // Label and value lists share one count; either missing drops both.
  if (c->resolution_labels != nullptr && c->resolution_values != nullptr && c->resolution_count > 0) {
    m->resolution_labels = c->resolution_labels;
    m->resolution_values = c->resolution_values;
    m->resolution_count = c->resolution_count;
  }
  m->resolution_note = c->resolution_note;
  // A positive count with at least one of labels or ids is enough. The other pointer may be null.
  if (c->renderer_count > 0 && (c->renderer_labels != nullptr || c->renderer_ids != nullptr)) {
    m->renderer_labels = c->renderer_labels;
    m->renderer_ids = c->renderer_ids;
    m->renderer_count = c->renderer_count;
  }
  if (c->rom_sha1_list != nullptr && c->rom_sha1_count > 0) {
    m->rom_sha1_list = c->rom_sha1_list;
    m->rom_sha1_count = c->rom_sha1_count;
  }
  m->check_rom_crc32 = c->check_rom_crc32 != 0;
  m->rom_crc32 = c->rom_crc32;
  if (c->rom_sha256 != nullptr && c->rom_sha256_count > 0) {
    m->rom_sha256 = c->rom_sha256;
    m->rom_sha256_count = c->rom_sha256_count;
  }
  take_list(&m->host_shortcut_labels, &m->host_shortcut_count, c->host_shortcut_labels,
            c->host_shortcut_count);
  // Capping the count keeps the copy loop below inside the model's fixed shortcut arrays. A
  // configuration with more shortcuts shows only the first RECOMP_LAUNCHER_MAX_SHORTCUTS.
  if (m->host_shortcut_count > RECOMP_LAUNCHER_MAX_SHORTCUTS) m->host_shortcut_count = RECOMP_LAUNCHER_MAX_SHORTCUTS;
  // Copy only the entries the configuration has; its arrays may be shorter than ours.
  for (int i = 0; i < m->host_shortcut_count; ++i) {
    if (c->host_shortcut_key_defaults != nullptr) m->shortcut_key_defaults[i] = c->host_shortcut_key_defaults[i];
    if (c->host_shortcut_pad_defaults != nullptr) m->shortcut_pad_defaults[i] = c->host_shortcut_pad_defaults[i];
  }

  m->mods = c->mods;
  m->netplay = c->netplay;

  m->offer_render_scale = c->offer_render_scale != 0;
  m->record_bindings = c->record_bindings != 0;
  m->offer_assist_tools = c->offer_assist_tools != 0;
  m->offer_widescreen = c->offer_widescreen != 0;
  m->offer_adaptive_view = c->offer_adaptive_view != 0;
  m->offer_window_size = c->offer_window_size != 0;
  m->offer_renderer = c->offer_renderer != 0;
  m->offer_render_pipeline = c->offer_render_pipeline != 0;
  m->offer_texture_filter = c->offer_texture_filter != 0;
  m->offer_fmv_filter = c->offer_fmv_filter != 0;
  m->offer_scaling_filter = c->offer_scaling_filter != 0;
  m->offer_affine_filter = c->offer_affine_filter != 0;
  m->offer_screen_kind = c->offer_screen_kind != 0;
  m->offer_scanlines = c->offer_scanlines != 0;
  m->offer_frame_interp = c->offer_frame_interp != 0;
  m->offer_frame_blend = c->offer_frame_blend != 0;
  m->offer_run_ahead = c->offer_run_ahead != 0;
  m->offer_vsync_modes = c->offer_vsync_modes != 0;
  m->offer_shader = c->offer_shader != 0;
  m->offer_integer_scale = c->offer_integer_scale != 0;
  m->offer_rewind = c->offer_rewind != 0;
  m->offer_msu1 = c->offer_msu1 != 0;
  m->offer_hdpack = c->offer_hdpack != 0;
  m->offer_spu_hq = c->offer_spu_hq != 0;
  m->offer_rom_patch = c->offer_rom_patch != 0;
  m->offer_virtual_stylus = c->offer_virtual_stylus != 0;
  m->offer_gyro = c->offer_gyro != 0;
  m->offer_mouse = c->offer_mouse != 0;
  m->offer_pad_modes = c->offer_pad_modes != 0;
  m->offer_multitap = c->offer_multitap != 0;
  m->offer_identity = c->offer_identity != 0;
  m->requires_bios = c->requires_bios != 0;
  // The hooks and patch fields are set before launcher_model_take_content reads the rest of the
  // content configuration.
  m->content.prepare_hooks = c->prepare_hooks;
  m->content.patch_cache_dir = c->patch_cache_dir;
  m->content.patched_rom_sha1 = c->patched_rom_sha1;
  launcher_model_take_content(m, c);
  m->deadzone_steps = c->deadzone_steps != 0;
  // The switch alone is not enough: without the table nothing could serve it.
  m->netplay_enabled = c->netplay_enabled != 0 && c->netplay != nullptr;
  m->settings_preloaded = c->settings_preloaded != 0;
  // A null system name compares unequal, so the flag stays false. Letter case does not matter.
  m->is_snes_host = launcher_model_text_equal_nocase(c->system_name, "SUPER NINTENDO");

  // Zero means unset and gives two players. Other counts are clamped to
  // 1..RECOMP_LAUNCHER_MAX_PLAYERS here, then to the profile's maximum in init.
  m->player_count = c->players == 0 ? 2 : clamp_int(c->players, 1, RECOMP_LAUNCHER_MAX_PLAYERS);

  if (c->defaults != nullptr) {
    // The defaults are copied by value, so restore-defaults does not depend on the host keeping
    // its record.
    std::memcpy(&m->defaults, c->defaults, sizeof m->defaults);
    m->has_defaults = true;
  }
}

// Placeholder texts until the binding stores load the real ones.
void init_binding_texts(LauncherModel* m) {
  // Without a profile, twelve buttons are assumed. The count is capped at the arrays' size.
  const int count = m->profile != nullptr ? m->profile->button_count : 12;
  const int n = count > RECOMP_LAUNCHER_MAX_BUTTONS ? RECOMP_LAUNCHER_MAX_BUTTONS : count;
  for (int p = 0; p < 2; ++p) {
    for (int b = 0; b < n; ++b) {
      // Only player 1's first twelve buttons get default key text. Every other slot for players 1
      // and 2 reads "(unbound)".
      const char* key = p == 0 && b < 12 ? kP1Defaults[b] : kUnbound;
      launcher_copy_text(m->key_text[p][b][0], sizeof m->key_text[p][b][0], key);
      launcher_copy_text(m->key_text[p][b][1], sizeof m->key_text[p][b][1], kUnbound);
      launcher_copy_text(m->pad_text[p][b], sizeof m->pad_text[p][b], kUnbound);
    }
  }
}

// The starting ROM: the host's path when it opens, else the first sidecar
// cache that names a readable file, else the host's path as given.
void resolve_start_rom(LauncherModel* m, const char* start_rom) {
  // The host's path wins only when it names a regular readable file. An empty or unreadable path
  // falls through to the sidecar caches.
  if (start_rom != nullptr && start_rom[0] != '\0' && launcher_model_regular_file(start_rom)) {
    launcher_model_set_rom(m, start_rom);
    return;
  }
  char cached[1024];
  const char* file = launcher_model_file_part(m->sidecar_name);
  bool found = launcher_model_read_cached_rom(m->sidecar_name, cached, sizeof cached);
  // The file part is compared so that a sidecar already named "rom.cfg" (for example
  // "saves/rom.cfg") is not followed by a second "rom.cfg" lookup. "disc.cfg" works the same way.
  if (!found && !launcher_model_text_equal_nocase(file, "rom.cfg"))
    found = launcher_model_read_cached_rom("rom.cfg", cached, sizeof cached);
  if (!found && !launcher_model_text_equal_nocase(file, "disc.cfg"))
    found = launcher_model_read_cached_rom("disc.cfg", cached, sizeof cached);
  // When no cache names a readable file, the host's path is used as given, even if it is null or
  // missing.
  launcher_model_set_rom(m, found ? cached : start_rom);
}

bool profile_is(const LauncherModel* model, const char* id) {
  // False for a null model or profile. The profile's id is compared exactly, with case mattering.
  return model != nullptr && model->profile != nullptr && std::strcmp(model->profile->id, id) == 0;
}

void notify_netplay(const LauncherModel* m, int active) {
  // Without the netplay table or its activity hook, nothing is notified.
  if (m->netplay != nullptr && m->netplay->activity != nullptr) m->netplay->activity(m->netplay->user, active);
}

}  // namespace

extern "C" {

// ---- Shared helpers ------------------------------------------------------------

bool launcher_model_text_equal_nocase(const char* a, const char* b) {
  // Two nulls are equal, and one null is unequal to any text. Only A–Z are folded, so "Rom.CFG"
  // equals "rom.cfg" but bytes above 127 must match exactly.
  if (a == nullptr || b == nullptr) return a == b;
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

const char* launcher_model_file_part(const char* path) {
  if (path == nullptr) return "";
  const char* part = path;
  // Both separators count, so "C:\games/b.sfc" gives "b.sfc". A trailing separator, as in "dir/",
  // gives the empty text.
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') part = p + 1;
  return part;
}

// ---- Tables --------------------------------------------------------------------

const char* launcher_view_name(int index) { return table_text(kViewNames, index); }
const char* launcher_hotkey_name(int index) { return table_text(kHotkeyNames, index); }
const char* launcher_button_name(int index) { return table_text(kButtonNames, index); }

// ---- Life cycle ----------------------------------------------------------------

void launcher_model_init(LauncherModel* model, const RecompLauncherCSettings* settings,
                         const RecompLauncherCConfig* config, const char* start_rom) {
  if (model == nullptr) return;
  // Zeroing first means every field the steps below do not set starts as 0, false or null, and a
  // null settings record leaves zeros for the validators.
  std::memset(model, 0, sizeof *model);

  model->config = config;
  if (config != nullptr) {
    take_config(model, config);
  } else {
    model->title = "Unknown Game";
    model->subtitle = "";
    model->media_noun = "ROM";
    model->player_count = 2;
  }
  // An empty or missing sidecar name falls back to "rom.cfg", so the ROM lookups always have a
  // name.
  if (model->sidecar_name == nullptr || model->sidecar_name[0] == '\0') model->sidecar_name = "rom.cfg";

  if (settings != nullptr) std::memcpy(&model->settings, settings, sizeof model->settings);

  validate_rewind(model->settings);
  validate_assist_speed(model);
  // The host's pad names may fill their arrays: each ends inside it.
  for (auto& name : model->settings.pad_name) name[sizeof name - 1] = '\0';

  // The profile is chosen here, before the player clamp, validate_optional and init_binding_texts,
  // all of which read it.
  model->profile = launcher_profile_choose(config);
  // The profile's maximum caps the count first. The floor of 1 is applied last, so the count stays
  // at least 1 whatever that maximum is.
  if (model->player_count > model->profile->max_players) model->player_count = model->profile->max_players;
  if (model->player_count < 1) model->player_count = 1;

  // Per-console content: the disc set, the multitap. The DS uses neither.
  launcher_model_seed_discs(model, config);
  // This depends on the clamped player count. The stored switch counts only on a profile where the
  // multitap is available.
  model->multitap_enabled = launcher_model_multitap_available(model) && model->settings.multitap_enabled != 0;

  validate_optional(model);
  if (model->offer_renderer) launcher_model_apply_renderer_settings(model);

  // The start ROM is resolved after the settings are validated, so the disc fallback below reads a
  // checked disc_selected.
  resolve_start_rom(model, start_rom);
  // A disc set without a usable remembered disc starts on its selected disc.
  if (launcher_model_disc_count(model) > 0 && !launcher_model_regular_file(model->rom_path))
    launcher_model_select_disc(model, model->settings.disc_selected);
  launcher_model_password_reload(model);
  launcher_model_refresh_bios_status(model);

  // Runs last, as placeholders, after the profile's button count is known.
  init_binding_texts(model);
}

void launcher_model_commit(LauncherModel* model, RecompLauncherCSettings* settings_out) {
  if (model == nullptr) return;
  // A null output still persists the ROM choice to the sidecar.
  if (settings_out != nullptr) std::memcpy(settings_out, &model->settings, sizeof *settings_out);
  launcher_model_persist_rom(model);
}

void launcher_model_set_view(LauncherModel* model, int view) {
  if (model == nullptr) return;
  // The unsigned cast rejects negative views along with those past the count. The current view is
  // then unchanged.
  if (static_cast<unsigned>(view) >= LAUNCHER_VIEW_COUNT) return;
  const bool online = view == 3 || view == 7 || view == 8 || view == 9;
  // Netplay is notified once on entering an online view. Only the dashboard turns it off, so
  // moving from Netplay to Settings keeps it active.
  if (online && model->netplay_enabled && !model->netplay_active) {
    model->netplay_active = true;
    notify_netplay(model, 1);
  }
  if (view == 0 && model->netplay_active) {
    model->netplay_active = false;
    notify_netplay(model, 0);
  }
  // Leaving the Netplay page clears its status flag, even when the next view is another online
  // one.
  if (model->view == 3 && view != 3) model->netplay_status = false;
  model->view = view;
}

void launcher_model_open_config(LauncherModel* model, int tab) {
  if (model == nullptr) return;
  launcher_model_set_view(model, 2);
  // Always switches to the controller page. A tab outside the player range is clamped: -1 opens 0.
  model->config_tab = clamp_int(tab, 0, RECOMP_LAUNCHER_MAX_PLAYERS - 1);
}

void launcher_model_leave_page(LauncherModel* model) {
  if (model == nullptr) return;
  // Cancels every pending capture and confirmation, so none carries over to another page.
  launcher_model_cancel_capture(model);
  launcher_model_cancel_hk_capture(model);
  launcher_model_cancel_camera_capture(model);
  launcher_model_skip_cancel(model);
  launcher_model_cancel_restore_defaults(model);
  launcher_model_bios_confirm_cancel(model);
  launcher_model_pgo_confirm_cancel(model);
  launcher_model_fmv_timing_confirm_cancel(model);
}

// ---- Defaults ------------------------------------------------------------------

bool launcher_model_can_restore_defaults(const LauncherModel* model) {
  return model != nullptr && model->has_defaults;
}

void launcher_model_request_restore_defaults(LauncherModel* model) {
  // Only marks the request. The settings change in launcher_model_restore_defaults.
  if (model != nullptr && model->has_defaults) model->restore_pending = true;
}

void launcher_model_cancel_restore_defaults(LauncherModel* model) {
  if (model != nullptr) model->restore_pending = false;
}

void launcher_model_restore_defaults(LauncherModel* model) {
  if (model == nullptr || !model->has_defaults) return;
  // The defaults replace the whole record. Only the rewind fields and run-ahead are rechecked
  // here; the other fields take the default values as stored.
  std::memcpy(&model->settings, &model->defaults, sizeof model->settings);
  validate_rewind(model->settings);
  model->settings.run_ahead = clamp_int(model->settings.run_ahead, 0, 4);
  model->restore_pending = false;
}

// ---- Profile predicates --------------------------------------------------------------

bool launcher_model_aspect_offered(const LauncherModel* model, int kind) {
  // The native kind 0 is offered even with a null model.
  if (kind == 0) return true;
  if (model == nullptr) return false;
  if (kind == 1) return (model->aspect_mask & 2) != 0;
  if (kind == 2) return (model->aspect_mask & 4) != 0;
  return false;
}

bool launcher_model_internal_resolution_offered(const LauncherModel* model) {
  return model != nullptr && model->offer_render_scale && model->resolution_labels != nullptr &&
         model->resolution_values != nullptr && model->resolution_count > 0;
}

bool launcher_model_multitap_available(const LauncherModel* model) {
  // Only the "psx" profile with more than two players has a multitap.
  return profile_is(model, "psx") && model->player_count > 2;
}

int launcher_model_visible_player_count(const LauncherModel* model) {
  if (model == nullptr) return 1;
  const int n = clamp_int(model->player_count, 1, RECOMP_LAUNCHER_MAX_PLAYERS);
  // On "psx" with the multitap off, four players show as 2. Other profiles show every clamped
  // player.
  if (n > 2 && profile_is(model, "psx") && !model->multitap_enabled) return 2;
  return n;
}

bool launcher_model_virtual_stylus_available(const LauncherModel* model) {
  return model != nullptr && model->offer_virtual_stylus;
}

int launcher_model_pak_ports(const LauncherModel* model) {
  // Profiles other than "n64", and a null model, have no pak ports.
  if (!profile_is(model, "n64")) return 0;
  return clamp_int(model->player_count, 0, model->profile->max_players);
}

void launcher_model_show_unreadable_files(LauncherModel* model) {
  if (model == nullptr) return;
  const int count = launcher_unreadable_count();
  // Acts only when the unreadable count has changed since the last report. A drop to 0 is recorded
  // but leaves the status message as it is.
  if (count == model->files_reported) return;
  model->files_reported = count;
  if (count == 0) return;
  // Building the report text may throw. The catch keeps any exception from crossing the C
  // interface.
  try {
    const std::string report = launcher_unreadable_report();
    launcher_copy_text(model->status_message, sizeof model->status_message, report.c_str());
  } catch (...) {
    // Out of memory: the report is on standard error already.
  }
}

}  // extern "C"

