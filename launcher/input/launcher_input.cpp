// Gamepad polling: the table of open controllers, kept in step with SDL's
// list of connected gamepads once per frame.
#include "launcher/input/launcher_input.h"

#include "launcher/host/launcher_text.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// One slot of the open-controller table; a null pad marks the slot free. gyro records that this
// code turned the sensor on, so it is switched off before closing.
struct OpenPad {
  SDL_JoystickID id = 0;
  SDL_Gamepad* pad = nullptr;
  bool gyro = false;
};

// Holds LAUNCHER_MAX_PADS slots; a controller listed once these are full is not opened.
OpenPad s_pads[LAUNCHER_MAX_PADS];

constexpr int kButtons = 26;
constexpr int kAxes = 6;
// Roughly a quarter of SDL's axis range of -32768..32767.
constexpr int kRestLimit = 7999;

OpenPad* find_open(SDL_JoystickID id) {
  for (OpenPad& p : s_pads)
    if (p.pad != nullptr && p.id == id) return &p;
  return nullptr;
}

void close_slot(OpenPad& p) {
  if (p.pad != nullptr) {
    if (p.gyro) SDL_SetGamepadSensorEnabled(p.pad, SDL_SENSOR_GYRO, false);
    SDL_CloseGamepad(p.pad);
  }
  // Resetting the slot frees it for open_new.
  p = OpenPad{};
}

OpenPad* open_new(SDL_JoystickID id, const LauncherPadInfo& info) {
  for (OpenPad& p : s_pads) {
    if (p.pad != nullptr) continue;
    p.id = id;
    p.pad = SDL_OpenGamepad(id);
    p.gyro = false;
    // The slot keeps the id but stays free, since only the pad pointer marks it taken.
    if (p.pad == nullptr) return nullptr;  // tried again next poll
    char* mapping = SDL_GetGamepadMapping(p.pad);
    std::fprintf(stderr, "[launcher] gamepad opened: id=%u name=\"%s\" guid=%s mapping=\"%s\"\n",
                 static_cast<unsigned>(id), info.name, info.guid[0] ? info.guid : "unknown",
                 mapping != nullptr ? mapping : "");
    SDL_free(mapping);
    return &p;
  }
  return nullptr;  // all slots taken: listed but not opened
}

void update_gyro(OpenPad& p, bool want, LauncherPadInfo& info) {
  if (!want) {
    if (p.gyro) SDL_SetGamepadSensorEnabled(p.pad, SDL_SENSOR_GYRO, false);
    p.gyro = false;
    return;
  }
  if (!p.gyro && SDL_GamepadHasSensor(p.pad, SDL_SENSOR_GYRO))
    p.gyro = SDL_SetGamepadSensorEnabled(p.pad, SDL_SENSOR_GYRO, true);
  float data[3] = {};
  if (p.gyro && SDL_GetGamepadSensorData(p.pad, SDL_SENSOR_GYRO, data, 3)) {
    info.gyro_valid = 1;
    // Only the z-axis rate is reported.
    info.gyro_rate = data[2];
  }
}

void fill_entry(SDL_JoystickID id, LauncherPadInfo& e) {
  e.id = static_cast<uint32_t>(id);
  const char* name = SDL_GetGamepadNameForID(id);
  launcher_copy_text(e.name, sizeof e.name, name != nullptr && name[0] != '\0' ? name : "Gamepad");
  const SDL_GUID guid = SDL_GetGamepadGUIDForID(id);
  SDL_GUIDToString(guid, e.guid, static_cast<int>(sizeof e.guid));
}

}  // namespace

extern "C" {

int launcher_input_poll(LauncherPadInfo* entries, int max, int want_gyro) {
  if (entries == nullptr || max <= 0) return 0;
  if (max > LAUNCHER_MAX_PADS) max = LAUNCHER_MAX_PADS;
  // Zeroing leaves gyro_valid at 0 for pads whose sensor gives no data.
  std::memset(entries, 0, sizeof *entries * static_cast<size_t>(max));
  int listed = 0;
  int count = 0;
  if (SDL_JoystickID* ids = SDL_GetGamepads(&count)) {
    for (int i = 0; i < count && listed < max; ++i) {
      LauncherPadInfo& e = entries[listed++];
      fill_entry(ids[i], e);
      OpenPad* p = find_open(ids[i]);
      if (p == nullptr) p = open_new(ids[i], e);
      if (p != nullptr) update_gyro(*p, want_gyro != 0, e);
    }
    SDL_free(ids);
  }
  // Closes every open slot whose id was not listed this poll, whether disconnected or past max.
  for (OpenPad& p : s_pads) {
    if (p.pad == nullptr) continue;
    bool listed_now = false;
    for (int i = 0; i < listed && !listed_now; ++i) listed_now = entries[i].id == p.id;
    if (!listed_now) close_slot(p);
  }
  return listed;
}

uint32_t launcher_input_gamepad_button_mask(uint32_t id) {
  const OpenPad* p = find_open(static_cast<SDL_JoystickID>(id));
  if (p == nullptr) return 0;
  uint32_t mask = 0;
  for (int b = 0; b < kButtons; ++b)
    if (SDL_GetGamepadButton(p->pad, static_cast<SDL_GamepadButton>(b))) mask |= 1u << b;
  return mask;
}

bool launcher_input_gamepad_at_rest(uint32_t id) {
  const OpenPad* p = find_open(static_cast<SDL_JoystickID>(id));
  if (p == nullptr) return true;
  // Any held button means the pad is not at rest, before the axes are checked.
  if (launcher_input_gamepad_button_mask(id) != 0) return false;
  for (int a = 0; a < kAxes; ++a) {
    const int v = SDL_GetGamepadAxis(p->pad, static_cast<SDL_GamepadAxis>(a));
    if (v < -kRestLimit || v > kRestLimit) return false;
  }
  return true;
}

void launcher_input_shutdown(void) {
  for (OpenPad& p : s_pads) close_slot(p);
}

int launcher_input_open_count(void) {
  int n = 0;
  for (const OpenPad& p : s_pads) n += p.pad != nullptr ? 1 : 0;
  return n;
}

}  // extern "C"
