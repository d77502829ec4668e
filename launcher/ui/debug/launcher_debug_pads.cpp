// Virtual gamepads driven by the debug script, for window tests.
#include "launcher/ui/debug/launcher_debug_pads.h"

#include "launcher/host/launcher_text.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Upper bound on pads attached at once; attach() refuses and logs once this many are plugged in.
constexpr int kMaxPads = 4;

// One attached pad: the SDL instance ID from attaching, the handle from opening it, and the text
// handed to SDL as its device name.
struct VirtualPad {
  SDL_JoystickID id = 0;
  SDL_Joystick* joystick = nullptr;
  char name[64] = {};
};

// Used as a stack: the first s_count slots are attached, and every input command acts on the slot
// at s_count - 1.
VirtualPad s_pads[kMaxPads];
int s_count = 0;
// The button a padtap holds until the next step, on the pad it pressed; -1: none.
int s_tap_button = -1;
SDL_Joystick* s_tap_joystick = nullptr;

// Only the exact text "1" enables the pad commands; "true" or "yes" leave them off.
bool enabled() {
  const char* v = std::getenv("LNG_TEST_PADS");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

bool starts_with(const char* text, const char* prefix, const char** rest) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(text, prefix, n) != 0) return false;
  *rest = text + n;
  return true;
}

// A slot counts as attached only once both attaching and opening succeed. On either failure
// s_count stays put, so the next attach reuses the same slot.
void attach(const char* name) {
  if (s_count >= kMaxPads) {
    std::fprintf(stderr, "[dbg] pad not attached: %d already\n", kMaxPads);
    return;
  }
  // A hidden test window never has focus; without this SDL drops pad events.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  VirtualPad& pad = s_pads[s_count];
  launcher_copy_text(pad.name, sizeof pad.name, name != nullptr && name[0] != '\0' ? name : "Test Pad");
  SDL_VirtualJoystickDesc desc;
  SDL_INIT_INTERFACE(&desc);
  desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
  // Buttons and axes in SDL's gamepad order, so gamepad button b is joystick button b.
  desc.nbuttons = SDL_GAMEPAD_BUTTON_DPAD_RIGHT + 1;
  desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
  // Marks every declared input as present by setting the low n bits; for example, 6 axes give
  // 0x3F.
  desc.button_mask = (1u << desc.nbuttons) - 1u;
  desc.axis_mask = (1u << desc.naxes) - 1u;
  desc.name = pad.name;
  pad.id = SDL_AttachVirtualJoystick(&desc);
  if (pad.id == 0) {
    std::fprintf(stderr, "[dbg] pad not attached: %s\n", SDL_GetError());
    return;
  }
  pad.joystick = SDL_OpenJoystick(pad.id);
  if (pad.joystick == nullptr) {
    std::fprintf(stderr, "[dbg] pad not opened: %s\n", SDL_GetError());
    // Opening failed after attaching succeeded, so the device is detached again rather than left
    // attached without a slot.
    SDL_DetachVirtualJoystick(pad.id);
    return;
  }
  ++s_count;
  std::fprintf(stderr, "[dbg] pad attached: id=%u name=\"%s\"\n", static_cast<unsigned>(pad.id), pad.name);
}

// Pulls out pads last-in, first-out. A tap still held on this pad is forgotten first, so a later
// end_tap never touches the closed joystick.
void detach_last() {
  if (s_count == 0) return;
  VirtualPad& pad = s_pads[--s_count];
  if (s_tap_joystick == pad.joystick) s_tap_button = -1, s_tap_joystick = nullptr;
  SDL_CloseJoystick(pad.joystick);
  SDL_DetachVirtualJoystick(pad.id);
  std::fprintf(stderr, "[dbg] pad detached: id=%u\n", static_cast<unsigned>(pad.id));
  pad = VirtualPad{};
}

// "<name or number>,<value>"; false when either part is missing.
bool name_and_value(const char* arg, std::string* name, int* value) {
  // Nothing is read before the comma except the name. The value's validity is whatever
  // launcher_scan_int reports for the text after the comma.
  const char* comma = std::strchr(arg, ',');
  if (comma == nullptr) return false;
  name->assign(arg, static_cast<size_t>(comma - arg));
  const char* p = comma + 1;
  return launcher_scan_int(p, value);
}

// Text starting with a digit is taken as a raw index ("3" gives 3). Any other text goes through
// SDL's name lookup, which yields a negative index for unknown names, and callers refuse those.
int index_of(const std::string& name, bool axis) {
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') return std::atoi(name.c_str());
  return axis ? static_cast<int>(SDL_GetGamepadAxisFromString(name.c_str()))
              : static_cast<int>(SDL_GetGamepadButtonFromString(name.c_str()));
}

void set_input(const char* arg, bool axis) {
  std::string name;
  int value = 0;
  if (s_count == 0 || !name_and_value(arg, &name, &value)) {
    std::fprintf(stderr, "[dbg] pad input ignored: %s\n", arg);
    return;
  }
  const int index = index_of(name, axis);
  SDL_Joystick* joystick = s_pads[s_count - 1].joystick;
  // Axis values are clamped to the 16-bit range, so 40000 becomes 32767. For buttons, any nonzero
  // value presses and 0 releases.
  const bool ok = index >= 0 && (axis ? SDL_SetJoystickVirtualAxis(joystick, index, static_cast<Sint16>(SDL_clamp(value, -32768, 32767)))
                                      : SDL_SetJoystickVirtualButton(joystick, index, value != 0));
  if (!ok) std::fprintf(stderr, "[dbg] pad input refused: %s\n", arg);
}

void tap(const char* name) {
  const int index = s_count > 0 ? index_of(name, false) : -1;
  SDL_Joystick* joystick = s_count > 0 ? s_pads[s_count - 1].joystick : nullptr;
  if (index < 0 || !SDL_SetJoystickVirtualButton(joystick, index, true)) {
    std::fprintf(stderr, "[dbg] pad tap refused: %s\n", name);
    return;
  }
  s_tap_button = index;
  s_tap_joystick = joystick;
}

}  // namespace

// Returns true whenever a tap was pending, even if SDL refused the release, because the pending
// state is cleared either way.
bool launcher_debug_pads_end_tap() {
  if (s_tap_button < 0) return false;
  if (!SDL_SetJoystickVirtualButton(s_tap_joystick, s_tap_button, false)) {
    std::fprintf(stderr, "[dbg] pad button %d not let go: %s\n", s_tap_button, SDL_GetError());
  }
  s_tap_button = -1;
  s_tap_joystick = nullptr;
  return true;
}

// Returns true for every recognised pad command, including ones that fail, since failures are only
// logged. False lets the caller try its other commands.
bool launcher_debug_pad_command(const char* command) {
  if (command == nullptr || !enabled()) return false;
  const char* arg = nullptr;
  if (std::strcmp(command, "padattach") == 0) {
    attach(nullptr);
  } else if (starts_with(command, "padattach:", &arg)) {
    attach(arg);
  } else if (std::strcmp(command, "paddetach") == 0) {
    detach_last();
  } else if (starts_with(command, "padbtn:", &arg)) {
    set_input(arg, false);
  } else if (starts_with(command, "padtap:", &arg)) {
    tap(arg);
  } else if (starts_with(command, "padaxis:", &arg)) {
    set_input(arg, true);
  } else {
    return false;
  }
  return true;
}

void launcher_debug_pads_detach_all() {
  while (s_count > 0) detach_last();
}
