// Players and accessories of other consoles on the model: the multitap, the
// Transfer Pak, the solar sensor, HD packs, the zapper, the virtual stylus,
// and the game password kept in the game's own save.
#include "launcher/model/launcher_model_content.h"
#include "launcher/model/launcher_model_internal.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/host/launcher_ini_edit.h"
#include "platform/platform.h"

namespace {

// The count password_digits demands and password_at reserves room for in the save.
constexpr int kPasswordDigits = 12;
// The game's save that holds the password: a console save, far smaller than this.
constexpr size_t kPasswordSaveCap = 16u << 20;

// Used by the solar setters, e.g. a full-sun level of 150 becomes 100.
int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool profile_is(const LauncherModel* m, const char* id) {
  return m != nullptr && m->profile != nullptr && std::strcmp(m->profile->id, id) == 0;
}

// The bound of 4 holds whatever launcher_model_pak_ports returns.
bool port_ok(const LauncherModel* m, int port) { return port >= 0 && port < launcher_model_pak_ports(m) && port < 4; }

// Copies a path the user chose; one that would be cut or breaks lines is refused.
bool take_path(char* out, size_t size, const char* path) {
  if (path == nullptr) path = "";
  // A path as long as the field or longer is refused rather than cut; on refusal the field keeps
  // its previous value.
  if (launcher_model_unusable_text(path) || std::strlen(path) >= size) return false;
  launcher_copy_text(out, size, path);
  return true;
}

// A short text typed by the user: control characters dropped, cut to fit.
void take_text(char* out, size_t size, const char* text) {
  // Unlike take_path, a text too long is cut silently.
  const std::string clean = launcher_ini_clean(text != nullptr ? text : "");
  launcher_copy_text(out, size, clean.c_str());
}

// Where the password's digits start in the save; npos when the tag is absent
// or the digits would run past the end.
size_t password_at(const std::string& save, const char* tag) {
  // Only the first occurrence of the tag counts. Example: a 100-byte save with an 8-byte tag at 80
  // gives start 88, and 88 + 12 = 100 fits; the tag at 81 gives 101 > 100, so npos.
  const size_t at = save.find(tag);
  if (at == std::string::npos) return std::string::npos;
  const size_t start = at + std::strlen(tag);
  return start + kPasswordDigits <= save.size() ? start : std::string::npos;
}

bool password_configured(const LauncherModel* m) {
  // Both the save path and the tag must be non-empty; otherwise every password operation does
  // nothing.
  return m != nullptr && m->content.password_save_path != nullptr && m->content.password_save_path[0] != '\0' &&
         m->content.password_tag != nullptr && m->content.password_tag[0] != '\0';
}

// The twelve digits of `text`, dashes and spaces skipped; false otherwise.
bool password_digits(const char* text, char digits[kPasswordDigits]) {
  // Stores digit values 0..9, not characters, the form the save holds. "1234-5678-9012" gives
  // twelve digits; eleven digits, a thirteenth digit, any other character or a null text gives
  // false.
  int n = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    if (*p == '-' || *p == ' ') continue;
    if (!std::isdigit(static_cast<unsigned char>(*p)) || n == kPasswordDigits) return false;
    digits[n++] = static_cast<char>(*p - '0');
  }
  return n == kPasswordDigits;
}

}  // namespace

extern "C" {

// ---- Multitap --------------------------------------------------------------------

int launcher_model_multitap_enabled(const LauncherModel* m) {
  // Requires availability, so a switch left on under another profile reads as off.
  return launcher_model_multitap_available(m) && m->multitap_enabled ? 1 : 0;
}

void launcher_model_toggle_multitap(LauncherModel* m) {
  if (!launcher_model_multitap_available(m)) return;
  m->multitap_enabled = !m->multitap_enabled;
  // Mirrored into the settings record so commit carries it out of the window.
  m->settings.multitap_enabled = m->multitap_enabled ? 1 : 0;
}

int launcher_model_multitap_analog_available(const LauncherModel* m) {
  // Needs the multitap on and pad modes offered.
  return launcher_model_multitap_enabled(m) && m->offer_pad_modes ? 1 : 0;
}

int launcher_model_multitap_analog_enabled(const LauncherModel* m) {
  return launcher_model_multitap_analog_available(m) && m->settings.multitap_analog ? 1 : 0;
}

void launcher_model_toggle_multitap_analog(LauncherModel* m) {
  if (launcher_model_multitap_analog_available(m)) m->settings.multitap_analog = !m->settings.multitap_analog;
}

int launcher_model_netplay_room_max_players(const LauncherModel* m) {
  // Without a model, two players.
  if (m == nullptr) return 2;
  return launcher_model_visible_player_count(m);
}

// ---- Transfer Pak ------------------------------------------------------------------

int launcher_model_tpak_enabled(const LauncherModel* m, int port) {
  return port_ok(m, port) && m->settings.tpak_enabled[port] ? 1 : 0;
}

void launcher_model_toggle_tpak(LauncherModel* m, int port) {
  if (port_ok(m, port)) m->settings.tpak_enabled[port] = !m->settings.tpak_enabled[port];
}

void launcher_model_set_tpak_rom(LauncherModel* m, int port, const char* path) {
  if (!port_ok(m, port)) return;
  // On refusal the previous path stays and the message goes to the accessories card.
  if (!take_path(m->settings.tpak_rom[port], sizeof m->settings.tpak_rom[port], path))
    launcher_model_set_content_message(m, LAUNCHER_CARD_ACCESSORIES,
                                       "That file's path cannot be used; move or rename it.");
}

void launcher_model_set_tpak_save(LauncherModel* m, int port, const char* path) {
  if (!port_ok(m, port)) return;
  if (!take_path(m->settings.tpak_save[port], sizeof m->settings.tpak_save[port], path))
    launcher_model_set_content_message(m, LAUNCHER_CARD_ACCESSORIES,
                                       "That file's path cannot be used; move or rename it.");
}

void launcher_model_clear_tpak(LauncherModel* m, int port) {
  // Clears the switch and both paths together.
  if (!port_ok(m, port)) return;
  m->settings.tpak_enabled[port] = 0;
  m->settings.tpak_rom[port][0] = '\0';
  m->settings.tpak_save[port][0] = '\0';
}

// ---- Solar sensor --------------------------------------------------------------------

int launcher_model_solar_available(const LauncherModel* m) { return m != nullptr && m->content.offer_solar ? 1 : 0; }

void launcher_model_set_solar_zip(LauncherModel* m, const char* zip) {
  // Each solar setter does nothing unless the profile offers the sensor.
  if (launcher_model_solar_available(m)) take_text(m->settings.solar_zip, sizeof m->settings.solar_zip, zip);
}

void launcher_model_set_solar_country(LauncherModel* m, const char* country) {
  if (launcher_model_solar_available(m))
    take_text(m->settings.solar_country, sizeof m->settings.solar_country, country);
}

void launcher_model_set_solar_source(LauncherModel* m, int source) {
  // Any source other than 1 becomes 0.
  if (launcher_model_solar_available(m)) m->settings.solar_source = source == 1 ? 1 : 0;
}

void launcher_model_set_solar_manual_step(LauncherModel* m, int step) {
  if (launcher_model_solar_available(m)) m->settings.solar_manual_step = clamp_int(step, 0, 10);
}

void launcher_model_set_solar_full_sun(LauncherModel* m, int level) {
  if (launcher_model_solar_available(m)) m->settings.solar_full_sun = clamp_int(level, 1, 100);
}

// ---- HD packs, zapper, stylus ------------------------------------------------------------

void launcher_model_toggle_hdpack(LauncherModel* m) {
  if (m != nullptr && m->offer_hdpack) m->settings.hdpack_enabled = !m->settings.hdpack_enabled;
}

void launcher_model_set_hdpack_dir(LauncherModel* m, const char* dir) {
  if (m == nullptr || !m->offer_hdpack) return;
  if (!take_path(m->settings.hdpack_dir, sizeof m->settings.hdpack_dir, dir))
    launcher_model_set_content_message(m, LAUNCHER_CARD_GAME, "That folder's path cannot be used; move or rename it.");
}

void launcher_model_toggle_zapper_mouse(LauncherModel* m) {
  // Only the "nes" profile has zapper switches.
  if (profile_is(m, "nes")) m->settings.zapper_mouse = !m->settings.zapper_mouse;
}

void launcher_model_toggle_zapper_crosshair(LauncherModel* m) {
  if (profile_is(m, "nes")) m->settings.zapper_crosshair = !m->settings.zapper_crosshair;
}

void launcher_model_toggle_virtual_stylus(LauncherModel* m) {
  if (launcher_model_virtual_stylus_available(m)) m->settings.virtual_stylus = !m->settings.virtual_stylus;
}

int launcher_model_virtual_stylus_enabled(const LauncherModel* m) {
  return launcher_model_virtual_stylus_available(m) && m->settings.virtual_stylus ? 1 : 0;
}

// ---- MSU-1 offer -----------------------------------------------------------------------

void launcher_model_skip_msu1_patch(LauncherModel* m) {
  // Records the choice to play unpatched; nothing is written to disk.
  if (m != nullptr && m->offer_msu1) m->settings.msu1_patch_choice = LAUNCHER_MSU1_UNPATCHED;
}

// ---- Game password -------------------------------------------------------------------

void launcher_model_password_reload(LauncherModel* m) {
  if (m == nullptr) return;
  // Cleared first, so any failure below leaves no password shown.
  m->content.password_present = false;
  m->content.password[0] = '\0';
  if (!password_configured(m)) return;
  std::string save;
  // A read error or an exception leaves the password absent.
  try {
    if (!platform_read_file(m->content.password_save_path, kPasswordSaveCap, &save).ok()) return;
  } catch (...) {
    return;
  }
  const size_t at = password_at(save, m->content.password_tag);
  if (at == std::string::npos) return;
  unsigned d[kPasswordDigits];
  for (int i = 0; i < kPasswordDigits; ++i) {
    d[i] = static_cast<unsigned char>(save[at + static_cast<size_t>(i)]);
    // The save holds raw values 0..9, not characters; any byte above 9 means the slot holds no
    // password. Bytes 1,2,3,4,5,6,7,8,9,0,1,2 become "1234-5678-9012".
    if (d[i] > 9) return;  // not a stored password
  }
  // Fourteen characters plus the terminator fit the 16-byte field.
  std::snprintf(m->content.password, sizeof m->content.password, "%u%u%u%u-%u%u%u%u-%u%u%u%u", d[0], d[1], d[2],
                d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11]);
  m->content.password_present = true;
}

int launcher_model_password_commit(LauncherModel* m, const char* text) {
  if (!password_configured(m)) return 0;
  char digits[kPasswordDigits];
  // The text is checked before the save is read, so a bad entry never touches the file.
  if (!password_digits(text, digits)) {
    launcher_model_set_content_message(m, LAUNCHER_CARD_GAME, "A password has twelve digits.");
    return 0;
  }
  try {
    std::string save;
    const PlatformRead got = platform_read_file(m->content.password_save_path, kPasswordSaveCap, &save);
    if (!got.ok()) {
      // A missing save and an unreadable one get different messages.
      launcher_model_set_content_message(m, LAUNCHER_CARD_GAME,
                                         got.absent() ? "The game has no save yet; play once first."
                                                      : "The save could not be read; nothing was changed.");
      return 0;
    }
    const size_t at = password_at(save, m->content.password_tag);
    if (at == std::string::npos) {
      launcher_model_set_content_message(m, LAUNCHER_CARD_GAME, "The save holds no password; nothing was changed.");
      return 0;
    }
    // Overwrites exactly twelve bytes in place; the save's size is unchanged.
    save.replace(at, kPasswordDigits, digits, kPasswordDigits);
    int err = 0;
    // A failed write is reported as leaving the old save in place.
    if (!platform_write_file_atomic(m->content.password_save_path, save.data(), save.size(), &err)) {
      launcher_model_set_content_message(m, LAUNCHER_CARD_GAME,
                                         "The save could not be written; it was left as it was.");
      return 0;
    }
  } catch (...) {
    launcher_model_set_content_message(m, LAUNCHER_CARD_GAME, "The save could not be read; nothing was changed.");
    return 0;
  }
  // Reloaded from the file so the shown password is the one written.
  launcher_model_password_reload(m);
  launcher_model_set_content_message(m, LAUNCHER_CARD_GAME, "Password saved.");
  return 1;
}

}  // extern "C"
