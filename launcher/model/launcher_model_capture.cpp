// Binding captures, player sources, dead zones, pad modes, mouse and motion,
// binding resets and the skip-launcher toggle. With host-owned bindings the
// settings record is the one store every capture writes to.
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_internal.h"

#include <cstring>

namespace {

// The order in which the PlayStation map-all walks the 24 buttons.
const int kPsxGamepadBindOrder[RECOMP_LAUNCHER_MAX_BUTTONS] = {0, 1,  2,  3,  16, 17, 18, 19, 6,  5,  7,  4,
                                                               20, 21, 22, 23, 8,  9,  10, 11, 14, 15, 12, 13};

// Lower bound is tested first, so if lo were above hi the result would be lo.
int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Out-of-range players fold onto the nearest valid one, so -1 becomes player 0 instead of being
// rejected.
int clamp_player(int player) { return clamp_int(player, 0, RECOMP_LAUNCHER_MAX_PLAYERS - 1); }

float clamp_float(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Buttons a capture may target: the profile's, at most 24; 12 without one.
int capture_button_count(const LauncherModel* m) {
  if (m->profile == nullptr) return 12;
  // A profile listing, say, 30 buttons yields 24, so a capture index never reaches
  // RECOMP_LAUNCHER_MAX_BUTTONS.
  return m->profile->button_count > RECOMP_LAUNCHER_MAX_BUTTONS ? RECOMP_LAUNCHER_MAX_BUTTONS
                                                               : m->profile->button_count;
}

// Pad modes count only when the profile supplies a non-empty list; otherwise set_source and
// set_pad_mode use the fixed modes 1 and 2.
bool profile_has_pad_modes(const LauncherModel* m) {
  return m->profile != nullptr && m->profile->pad_modes != nullptr && m->profile->pad_mode_count > 0;
}

// Id, instance, name and guid are emptied together; the empty guid is what makes arm_map_all_step
// stop treating this player as a gamepad.
void clear_pad_identity(LauncherModel* m, int player) {
  m->settings.pad_id[player] = 0;
  m->pad_instance[player] = 0;
  m->settings.pad_name[player][0] = '\0';
  m->settings.guid[player][0] = '\0';
}

// Turns off the camera, pad, assist and hotkey captures so only this key capture is live; map_all
// and wait_release are left as they are, and callers wanting a pad set capture_pad afterwards.
void arm_button_capture(LauncherModel* m, int index, int slot) {
  m->capturing = true;
  m->capture_index = index;
  m->capture_slot = slot;
  m->accept_mouse = true;
  m->camera_capture = false;
  m->capture_pad = false;
  m->assist_capture = false;
  m->hotkey_capture = false;
}

// Map-all step: a pad capture when the tab's player has a gamepad we know,
// else a key capture. A pad must come back to rest first, or the press that
// completed the previous step would complete this one too.
void arm_map_all_step(LauncherModel* m) {
  // The config tab doubles as the player index; source 2 is the gamepad source.
  const int player = clamp_player(m->config_tab);
  // Step 0 targets button 0 and step 4 targets button 16, following the order table.
  arm_button_capture(m, kPsxGamepadBindOrder[m->map_all_step], 0);
  if (m->settings.source[player] == 2 && m->settings.guid[player][0] != '\0') {
    m->capture_pad = true;
    m->wait_release = true;
  }
}

// Stores a captured code into the shortcut or button the capture targets.
void store_captured(LauncherModel* model, int code, bool pad) {
  // A key arriving while a pad capture is armed, or the reverse, is dropped; storing does not
  // clear capturing.
  if (model == nullptr || !model->capturing || model->capture_pad != pad) return;
  const int index = model->capture_index;
  if (index < 0) return;
  if (model->assist_capture) {
    // Shortcut writes are bounded by both the host's declared count and the array size.
    if (index < model->host_shortcut_count && index < RECOMP_LAUNCHER_MAX_SHORTCUTS)
      (pad ? model->settings.shortcut_pads : model->settings.shortcut_keys)[index] = code;
    return;
  }
  const int player = clamp_player(model->config_tab);
  // The limit follows the tab's pad mode, so a port switched to a smaller mode cannot get binds
  // past it; players above 1 share port 1's mode because the port is clamped there.
  if (index >= launcher_model_active_button_count(model, player)) return;
  (pad ? model->settings.pad_binds : model->settings.key_binds)[player][index] = code;
}

}  // namespace

extern "C" {

// ---- Captures ------------------------------------------------------------------

int launcher_model_begin_capture(LauncherModel* model, int index) {
  return launcher_model_begin_capture_slot(model, index, 0);
}

// Null model returns 0; an out-of-range index arms nothing and returns the button count, for
// example 12 with no profile.
int launcher_model_begin_capture_slot(LauncherModel* model, int index, int slot) {
  if (model == nullptr) return 0;
  const int n = capture_button_count(model);
  if (index < 0 || index >= n) return n;
  // Any slot other than 1 is taken as slot 0.
  arm_button_capture(model, index, slot == 1 ? 1 : 0);
  return 1;
}

int launcher_model_begin_pad_capture(LauncherModel* model, int index) {
  if (model == nullptr) return 0;
  const int n = capture_button_count(model);
  if (index < 0 || index >= n) {
    // With nothing armed this reports the count just as begin_capture_slot does.
    if (!model->capturing) return n;
    model->capture_pad = true;  // keep the armed button, wait for a pad instead
    return 1;
  }
  arm_button_capture(model, index, 0);
  model->capture_pad = true;
  return 1;
}

void launcher_model_begin_assist_capture(LauncherModel* model, int shortcut, int pad) {
  // Only when the host records bindings, and only for shortcuts the host declared.
  if (model == nullptr || !model->record_bindings) return;
  if (shortcut < 0 || shortcut >= model->host_shortcut_count) return;
  // Unlike arm_button_capture, this leaves camera_capture and accept_mouse as they were.
  model->capturing = true;
  model->assist_capture = true;
  model->hotkey_capture = false;
  model->capture_pad = pad != 0;
  model->capture_index = shortcut;
  model->capture_slot = 0;
}

void launcher_model_begin_hk_capture(LauncherModel* model, int hotkey) {
  // The unsigned cast turns negatives into huge values, so one test admits only 0 to 17.
  if (model == nullptr || static_cast<unsigned>(hotkey) > 17u) return;
  // Button capture is turned off, so store_captured ignores keys while a hotkey is being captured.
  model->capturing = false;
  model->camera_capture = false;
  model->hotkey_capture = true;
  model->hotkey_index = hotkey;
}

void launcher_model_cancel_hk_capture(LauncherModel* model) {
  if (model != nullptr) model->hotkey_capture = false;
}

void launcher_model_begin_camera_capture(LauncherModel* model, int index) {
  // Same unsigned test, admitting camera indexes 0 to 11.
  if (model == nullptr || static_cast<unsigned>(index) > 11u) return;
  model->capturing = false;
  model->capture_pad = false;
  model->hotkey_capture = false;
  model->camera_capture = true;
  model->camera_index = index;
}

void launcher_model_cancel_camera_capture(LauncherModel* model) {
  if (model != nullptr) model->camera_capture = false;
}

void launcher_model_cancel_capture(LauncherModel* model) {
  // Ends button, assist and map-all capture together; hotkey and camera captures have their own
  // cancels and keep running.
  if (model == nullptr) return;
  model->capturing = false;
  model->assist_capture = false;
  model->capture_pad = false;
  model->map_all = false;
  model->wait_release = false;
  model->map_all_step = 0;
}

void launcher_model_set_captured_key(LauncherModel* model, int code) { store_captured(model, code, false); }

void launcher_model_set_captured_pad(LauncherModel* model, int code) { store_captured(model, code, true); }

int launcher_model_assist_pad_button_capture_binding(const LauncherModel* model, int shortcut, int button) {
  (void)model;
  (void)shortcut;  // no configuration field names a chord shortcut, so none is one
  // Buttons 0 to 31 map to 1 to 32, so button 5 gives 6; anything else gives 0.
  if (button < 0 || button >= 32) return 0;
  return button + 1;
}

void launcher_model_begin_map_all(LauncherModel* model) {
  // Map-all exists only for the profile whose id is psx.
  if (model == nullptr || model->profile == nullptr || std::strcmp(model->profile->id, "psx") != 0) return;
  // The order table names 24 buttons, so a profile with fewer cannot run it.
  if (capture_button_count(model) < RECOMP_LAUNCHER_MAX_BUTTONS) return;
  model->map_all = true;
  model->map_all_step = 0;
  arm_map_all_step(model);
}

void launcher_model_map_all_advance(LauncherModel* model) {
  if (model == nullptr || !model->map_all) return;
  // After step 23 the walk ends through cancel_capture, which also clears map_all and the step.
  if (model->map_all_step >= RECOMP_LAUNCHER_MAX_BUTTONS - 1) {
    launcher_model_cancel_capture(model);
    return;
  }
  ++model->map_all_step;
  arm_map_all_step(model);
}

// ---- Sources and per-player settings -----------------------------------------------

void launcher_model_set_source(LauncherModel* model, int player, int source, int instance, const char* name,
                               const char* guid) {
  if (model == nullptr) return;
  const int p = clamp_player(player);
  RecompLauncherCSettings& s = model->settings;
  // A negative source leaves the player with source 0 and its pad forgotten.
  if (source < 0) {
    s.source[p] = 0;
    clear_pad_identity(model, p);
    return;
  }
  // Sources above 2 are treated as the gamepad source.
  s.source[p] = source > 2 ? 2 : source;
  if (s.source[p] == 2) {
    model->pad_instance[p] = instance;
    // Wrapping add: SDL's instance ids are unsigned underneath.
    s.pad_id[p] = static_cast<int32_t>(static_cast<uint32_t>(instance) + 1u);
    // A missing name becomes "Gamepad", which player_src_label treats as no name and replaces with
    // the guid.
    launcher_copy_text(s.pad_name[p], sizeof s.pad_name[p], name != nullptr ? name : "Gamepad");
    launcher_copy_text(s.guid[p], sizeof s.guid[p], guid);
  } else {
    clear_pad_identity(model, p);
  }
  // Consoles whose ports take either pad type follow the source.
  if (model->offer_pad_modes && model->offer_multitap && !profile_has_pad_modes(model)) {
    // Keyboard picks mode 2 and gamepad mode 1, matching set_pad_mode's keyboard rule.
    if (s.source[p] == 1) model->pad_mode[p] = 2;
    if (s.source[p] == 2) model->pad_mode[p] = 1;
  }
}

const char* launcher_model_player_src_label(const LauncherModel* model, int player) {
  if (model == nullptr) return "None";
  const int p = clamp_player(player);
  const int source = model->settings.source[p];
  // The label comes from one static buffer, so the next call may overwrite a label returned
  // earlier.
  if (source >= 2) {
    // Texts from the host's record may fill their array; read them bounded.
    static char s_label[64];
    const char* name = model->settings.pad_name[p];
    if (name[0] != '\0' && std::strcmp(name, "Gamepad") != 0) {
      launcher_copy_text(s_label, sizeof s_label, name);
      return s_label;
    }
    const char* guid = model->settings.guid[p];
    const size_t n = strnlen(guid, sizeof model->settings.guid[p]);
    if (n > 0) {
      std::memcpy(s_label, guid, n);
      s_label[n] = '\0';
      return s_label;
    }
    return "Gamepad";
  }
  if (source == 1) {
    // Only the first player can show the mouse, matching set_mouse_source writing player 0.
    if (model->offer_mouse && player <= 0) return model->mouse_enabled ? "Keyboard + Mouse" : "Keyboard";
    return "Keyboard";
  }
  return "None";
}

void launcher_model_set_deadzone(LauncherModel* model, int player, int pct) {
  if (model == nullptr) return;
  // Stored as a whole percent: 150 becomes 100 and -5 becomes 0.
  model->settings.deadzone[clamp_player(player)] = clamp_int(pct, 0, 100);
}

int launcher_model_active_button_count(const LauncherModel* model, int port) {
  if (model == nullptr || model->profile == nullptr) return 12;
  int n = model->profile->button_count;
  if (profile_has_pad_modes(model)) {
    // A port with no listed mode chosen keeps the whole pad.
    const int mode = model->pad_mode[clamp_int(port, 0, 1)];
    for (int i = 0; i < model->profile->pad_mode_count; ++i)
      if (model->profile->pad_modes[i].mode == mode) n = model->profile->pad_modes[i].buttons;
  }
  return clamp_int(n, 0, RECOMP_LAUNCHER_MAX_BUTTONS);
}

void launcher_model_set_pad_mode(LauncherModel* model, int port, int mode) {
  if (model == nullptr || !model->offer_pad_modes || !model->offer_multitap) return;
  const int p = clamp_int(port, 0, 1);
  if (profile_has_pad_modes(model)) {
    // A mode not in the profile's list is ignored and the old one kept.
    for (int i = 0; i < model->profile->pad_mode_count; ++i)
      if (model->profile->pad_modes[i].mode == mode) model->pad_mode[p] = mode;
    return;
  }
  // For a keyboard, any request other than 2 is ignored.
  if (model->settings.source[p] == 1) {
    if (mode == 2) model->pad_mode[p] = 2;  // a keyboard drives the digital pad only
    return;
  }
  // Otherwise the mode is forced into 1 to 2: negative gives 1, 5 gives 2.
  model->pad_mode[p] = mode < 0 ? 1 : clamp_int(mode, 1, 2);
}

// ---- Mouse and motion --------------------------------------------------------------

void launcher_model_set_mouse_source(LauncherModel* model, int on) {
  if (model == nullptr || !model->offer_mouse) return;
  // Toggling the mouse also makes player 0 a keyboard player and forgets its gamepad.
  model->settings.source[0] = 1;
  clear_pad_identity(model, 0);
  model->mouse_enabled = on != 0;
}

void launcher_model_set_mouse_sensitivity(LauncherModel* model, float sensitivity) {
  // Kept within 0.01 to 0.5, so 1.0 is stored as 0.5 and 0 as 0.01.
  if (model == nullptr) return;
  // NaN compares false both ways; send it to the low end rather than store it.
  model->mouse_sensitivity = sensitivity >= 0.01f ? clamp_float(sensitivity, 0.01f, 0.5f) : 0.01f;
}

void launcher_model_toggle_mouse_invert_x(LauncherModel* model) {
  if (model != nullptr) model->mouse_invert_x = !model->mouse_invert_x;
}

void launcher_model_toggle_mouse_invert_y(LauncherModel* model) {
  if (model != nullptr) model->mouse_invert_y = !model->mouse_invert_y;
}

void launcher_model_set_mouse_bind(LauncherModel* model, int index, int code) {
  // Three binds, indexes 0 to 2; any negative code is stored as -1.
  if (model == nullptr || static_cast<unsigned>(index) > 2u) return;
  model->mouse_binds[index] = code < 0 ? -1 : code;
}

void launcher_model_set_gyro_sensitivity(LauncherModel* model, float sensitivity) {
  if (model == nullptr || !model->offer_gyro) return;
  // Same NaN-safe clamp as the mouse over 0.25 to 4.0: 10 gives 4.0 and NaN gives 0.25.
  model->gyro_sensitivity = sensitivity >= 0.25f ? clamp_float(sensitivity, 0.25f, 4.0f) : 0.25f;
}

// ---- Resets and skip -------------------------------------------------------------------

void launcher_model_reset_player_bindings(LauncherModel* model, int player) {
  // Needs stored defaults; copies one player's whole key and pad rows, sized by the settings
  // arrays.
  if (model == nullptr || !model->record_bindings || !model->has_defaults) return;
  const int p = clamp_player(player);
  std::memcpy(model->settings.key_binds[p], model->defaults.key_binds[p], sizeof model->settings.key_binds[p]);
  std::memcpy(model->settings.pad_binds[p], model->defaults.pad_binds[p], sizeof model->settings.pad_binds[p]);
}

void launcher_model_reset_assist_bindings(LauncherModel* model) {
  if (model == nullptr || !model->record_bindings) return;
  // Restores every shortcut slot, including any beyond host_shortcut_count.
  std::memcpy(model->settings.shortcut_keys, model->shortcut_key_defaults, sizeof model->settings.shortcut_keys);
  std::memcpy(model->settings.shortcut_pads, model->shortcut_pad_defaults, sizeof model->settings.shortcut_pads);
}

void launcher_model_request_skip_toggle(LauncherModel* model) {
  if (model == nullptr) return;
  // Turning skip off is immediate; turning it on only raises a confirmation that skip_confirm or
  // skip_cancel settles.
  if (model->settings.skip_launcher != 0)
    model->settings.skip_launcher = 0;
  else
    model->skip_confirm_pending = true;
}

void launcher_model_skip_confirm(LauncherModel* model) {
  if (model == nullptr) return;
  // Confirming both sets skip and clears the pending request, so a second confirm changes nothing.
  model->settings.skip_launcher = 1;
  model->skip_confirm_pending = false;
}

void launcher_model_skip_cancel(LauncherModel* model) {
  if (model != nullptr) model->skip_confirm_pending = false;
}

}  // extern "C"
