// The binding stores of consoles whose games read controls files of their
// own: loading the profile's module, the display texts from it, and rebinds
// and resets routed to it. The modules write their files themselves.
#include "launcher/input/launcher_binds.h"
#include "launcher/input/launcher_binds_internal.h"

#include <SDL3/SDL_gamepad.h>

#include <cstdio>
#include <cstring>

#include "launcher/input/consoles/gb_binds.h"
#include "launcher/input/consoles/genesis_binds.h"
#include "launcher/input/keybinds.h"
#include "launcher/host/launcher_text.h"
#include "launcher/input/consoles/n64_binds.h"
#include "launcher/input/consoles/n64_pad_binds.h"
#include "launcher/input/consoles/nes_binds.h"
#include "launcher/input/consoles/psx_binds.h"
#include "launcher/input/consoles/psx_pad_binds.h"
#include "launcher/input/consoles/snes_pad_binds.h"

namespace launcher_binds {

namespace {

// Text shown in place of a pad or key label that a module leaves null or empty.
const char kUnbound[] = "(unbound)";

// True only when the model and its profile both exist and the profile id matches exactly
// (case-sensitive). A null model or profile therefore makes store_of fall through to
// Store::generic.
bool is(const LauncherModel* m, const char* id) {
  return m != nullptr && m->profile != nullptr && std::strcmp(m->profile->id, id) == 0;
}

// Player `p` (0-based) plays with this controller's profile: its GUID, or
// the default mapping when it has none.
const char* guid_of(const LauncherModel* m, int p) {
  // One static buffer per player, sized like the settings' GUID field. The returned pointer stays
  // valid until the next call for the same player. p is 0-based and indexes the buffer directly,
  // so callers pass player - 1.
  static char s_guid[RECOMP_LAUNCHER_MAX_PLAYERS][sizeof m->settings.guid[0]];
  launcher_copy_text(s_guid[p], sizeof s_guid[p], m->settings.guid[p]);  // the host's text may fill its array
  return s_guid[p];
}

// Writes at most 32 bytes into out. A null or empty text becomes kUnbound, so a cleared binding
// reads "(unbound)" rather than blank.
void put(char* out, const char* text) { launcher_copy_text(out, 32, text != nullptr && text[0] ? text : kUnbound); }

// A pad input as the page shows it: SDL's gamepad names, raw joystick inputs by number.
void pad_input_text(const VkPadInput& in, char* out) {
  // Holds the composed labels. name points into this buffer for axis and joystick inputs, so it
  // must stay alive until put copies it.
  char text[32];
  const char* name = nullptr;
  switch (in.kind) {
    case VK_BIND_PAD_BUTTON:
      // SDL returns null for a code outside its enum, and put then shows that input as unbound.
      name = SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(in.code));
      break;
    case VK_BIND_PAD_AXIS:
      name = SDL_GetGamepadStringForAxis(static_cast<SDL_GamepadAxis>(in.code));
      if (name != nullptr) {
        // The axis direction is appended, e.g. an axis named "leftx" with sign '-' shows "leftx-".
        // Any sign other than '-' shows '+'.
        std::snprintf(text, sizeof text, "%s%c", name, in.sign == '-' ? '-' : '+');
        name = text;
      }
      break;
    case VK_BIND_PAD_JOY_BUTTON:
      // Raw joystick inputs have no SDL name, so their number is shown instead, e.g. code 3 gives
      // "Joy 3".
      std::snprintf(text, sizeof text, "Joy %d", in.code);
      name = text;
      break;
    case VK_BIND_PAD_JOY_AXIS:
      std::snprintf(text, sizeof text, "Joy axis %d%c", in.code, in.sign == '-' ? '-' : '+');
      name = text;
      break;
    // Other kinds leave name null, which put turns into kUnbound.
    default:
      break;
  }
  put(out, name);
}

void key_text(LauncherModel* m, int p, int b, int slot, int32_t code) {
  launcher_copy_text(m->key_text[p][b][slot], sizeof m->key_text[p][b][slot], launcher_binds_key_text(code));
}

// Reloads one button's texts from its store's module. p is 0-based for the model arrays, while the
// modules take the 1-based player. b is the profile button and input is the module index that
// input_of derived from it.
void refresh_button(LauncherModel* m, Store store, int p, int b, int input) {
  // Starts empty, so the Game Boy, which sets no pad label, still reaches put and shows kUnbound.
  char pad[64] = "";
  const int player = p + 1;
  switch (store) {
    case Store::psx:
      // The PlayStation and Game Boy modules keep two keyboard slots per input; the other stores
      // fill only slot 0.
      key_text(m, p, b, 0, vk_psx_binds_get(player, input, 0));
      key_text(m, p, b, 1, vk_psx_binds_get(player, input, 1));
      // PlayStation pad labels are looked up by the player's controller GUID rather than by player
      // number.
      vk_psx_pad_binds_label(guid_of(m, p), input, pad, sizeof pad);
      break;
    case Store::n64:
      key_text(m, p, b, 0, vk_n64_binds_get_key(player, input));
      pad_input_text(vk_n64_binds_get_pad(player, input), pad);
      break;
    case Store::nes:
      key_text(m, p, b, 0, vk_nes_binds_get_key(player, input));
      vk_nes_binds_get_pad(player, input, pad, sizeof pad);
      break;
    case Store::genesis:
      key_text(m, p, b, 0, vk_genesis_binds_get_key(player, input));
      pad_input_text(vk_genesis_binds_get_pad(player, input), pad);
      break;
    case Store::gb:
      // Returning before put leaves pad_text for players 2 and up as it was.
      if (p > 0) return;  // one player
      key_text(m, p, b, 0, vk_gb_binds_get(input, 0));
      key_text(m, p, b, 1, vk_gb_binds_get(input, 1));
      break;
    case Store::snes:
      // The Super Nintendo profile is indexed by the profile button b, not the module input. Its
      // keys live in the generic store, so only the pad label is refreshed here.
      vk_snes_pad_binds_label(guid_of(m, p), b, pad, sizeof pad);
      break;
    case Store::generic:
      return;
  }
  put(m->pad_text[p][b], pad);
}

}  // namespace

// "gb" and "gbc" share the Game Boy store. Any other id, or a missing profile, gives
// Store::generic.
Store store_of(const LauncherModel* m) {
  if (is(m, "psx")) return Store::psx;
  if (is(m, "n64")) return Store::n64;
  if (is(m, "nes")) return Store::nes;
  if (is(m, "genesis")) return Store::genesis;
  if (is(m, "gb") || is(m, "gbc")) return Store::gb;
  if (is(m, "snes")) return Store::snes;
  return Store::generic;
}

// Returns -1 for a null model or profile, or for a button outside the profile's count or the
// model's arrays. Otherwise the profile's pad_buttons table maps the button; with no table the
// number passes through, e.g. button 2 gives input 2.
int input_of(const LauncherModel* m, int button) {
  if (m == nullptr || m->profile == nullptr || button < 0 || button >= m->profile->button_count ||
      button >= RECOMP_LAUNCHER_MAX_BUTTONS)
    return -1;
  return m->profile->pad_buttons != nullptr ? m->profile->pad_buttons[button].button : button;
}

// The PlayStation and N64 pad files are found next to the keyboard file, using the path the module
// reports after its init, so init must run first. Only the Super Nintendo uses hotkey_path.
void console_load(LauncherModel* m, Store store, const char* store_path, const char* hotkey_path) {
  char pads[1024];
  switch (store) {
    case Store::psx:
      vk_psx_binds_init(store_path);
      vk_pad_binds_sibling_path(vk_psx_binds_path(), "input.ini", pads, sizeof pads);
      vk_psx_pad_binds_init(pads);
      break;
    case Store::n64:
      vk_n64_binds_init(store_path);
      vk_pad_binds_sibling_path(vk_n64_binds_path(), "input_pads.ini", pads, sizeof pads);
      vk_n64_pad_binds_init(pads);
      break;
    case Store::nes:
      vk_nes_binds_init(store_path);
      // The runtime reads the zapper switches from this file: the window shows what it holds.
      if (m != nullptr && !m->record_bindings) {
        m->settings.zapper_mouse = vk_nes_binds_zapper_mouse();
        m->settings.zapper_crosshair = vk_nes_binds_zapper_crosshair();
      }
      break;
    case Store::genesis:
      vk_genesis_binds_init(store_path);
      break;
    case Store::gb:
      vk_gb_binds_init(store_path);
      break;
    case Store::snes:
      vk_snes_pad_binds_init(hotkey_path);
      break;
    case Store::generic:
      break;
  }
}

// m must be non-null for any store other than generic. The button count is clamped to the model's
// arrays, and every player slot up to the maximum is redrawn, not just the first player_count.
// Buttons without an input are skipped.
void console_refresh(LauncherModel* m, Store store) {
  if (store == Store::generic || m->profile == nullptr) return;
  const int buttons = m->profile->button_count < RECOMP_LAUNCHER_MAX_BUTTONS ? m->profile->button_count
                                                                             : RECOMP_LAUNCHER_MAX_BUTTONS;
  // The Super Nintendo's keys are the generic store's, refreshed by the caller.
  for (int p = 0; p < RECOMP_LAUNCHER_MAX_PLAYERS; ++p)
    for (int b = 0; b < buttons; ++b) {
      const int input = input_of(m, b);
      if (input >= 0) refresh_button(m, store, p, b, input);
    }
}

// Rejects an unknown input, a player outside 1..max, a slot other than 0 or 1, slot 1 on a
// one-slot store, and any Game Boy player but 1. Super Nintendo and generic return false because
// their keys live elsewhere. On success the button is redrawn from what the module now holds.
bool console_set_key(LauncherModel* m, Store store, int player, int button, int slot, int code) {
  const int input = input_of(m, button);
  if (input < 0 || player < 1 || player > RECOMP_LAUNCHER_MAX_PLAYERS || (slot != 0 && slot != 1)) return false;
  const bool two_slots = store == Store::psx || store == Store::gb;
  if (slot == 1 && !two_slots) return false;
  switch (store) {
    case Store::psx: vk_psx_binds_set(player, input, slot, code); break;
    case Store::n64: vk_n64_binds_set_key(player, input, code); break;
    case Store::nes: vk_nes_binds_set_key(player, input, code); break;
    case Store::genesis: vk_genesis_binds_set_key(player, input, code); break;
    case Store::gb:
      if (player != 1) return false;
      vk_gb_binds_set(input, slot, code);
      break;
    default: return false;
  }
  refresh_button(m, store, player - 1, button, input);
  return true;
}

// sdl marks the kinds that have SDL gamepad names; the GUID-keyed PlayStation and Super Nintendo
// profiles accept only these. profile_kind translates them to VK_PAD_BIND_* values, and none maps
// to VK_PAD_BIND_NONE.
bool console_set_pad(LauncherModel* m, Store store, int player, int button, int kind, int code, char sign) {
  const int input = input_of(m, button);
  if (input < 0 || player < 1 || player > RECOMP_LAUNCHER_MAX_PLAYERS) return false;
  const int p = player - 1;
  const bool sdl = kind == VK_BIND_PAD_BUTTON || kind == VK_BIND_PAD_AXIS || kind == VK_BIND_PAD_NONE;
  const int profile_kind = kind == VK_BIND_PAD_BUTTON ? VK_PAD_BIND_BUTTON
                           : kind == VK_BIND_PAD_AXIS ? VK_PAD_BIND_AXIS
                                                      : VK_PAD_BIND_NONE;
  switch (store) {
    case Store::psx:
      if (!sdl) return false;
      vk_psx_pad_binds_set(guid_of(m, p), input, profile_kind, code, sign);
      break;
    case Store::snes:
      if (!sdl) return false;
      // Takes button rather than input, matching how refresh_button reads the Super Nintendo
      // labels.
      vk_snes_pad_binds_set(guid_of(m, p), button, profile_kind, code, sign);
      break;
    // N64 and Genesis also accept raw joystick kinds, passed through unchanged.
    case Store::n64: vk_n64_binds_set_pad(player, input, kind, code, sign); break;
    case Store::genesis: vk_genesis_binds_set_pad(player, input, kind, code, sign); break;
    case Store::nes:
      if (kind == VK_BIND_PAD_AXIS || !sdl) return false;  // the runtime reads button names only
      // NES stores only a button code; none is stored as -1.
      vk_nes_binds_set_pad(player, input, kind == VK_BIND_PAD_BUTTON ? code : -1);
      break;
    default: return false;
  }
  refresh_button(m, store, p, button, input);
  return true;
}

// player is 1-based. Keyboard and pad bindings are reset wherever the store has both. The whole
// table is then redrawn, since a reset touches every button.
void console_reset(LauncherModel* m, Store store, int player) {
  const int p = player - 1;
  switch (store) {
    case Store::psx:
      vk_psx_binds_reset(player);
      vk_psx_pad_binds_reset(guid_of(m, p));
      break;
    case Store::n64:
      vk_n64_binds_reset_keys(player);
      vk_n64_binds_reset_pad(player);
      break;
    case Store::nes: vk_nes_binds_reset(player); break;
    case Store::genesis: vk_genesis_binds_reset(player); break;
    case Store::gb:
      if (player == 1) vk_gb_binds_reset();
      break;
    case Store::snes: vk_snes_pad_binds_reset(guid_of(m, p)); break;
    case Store::generic: break;
  }
  console_refresh(m, store);
}

}  // namespace launcher_binds
