// The binding stores' gamepad profiles (PlayStation, Super Nintendo, Nintendo
// 64), the PlayStation players' controllers matched by GUID, and the NES
// zapper and camera keys.
#include "launcher/input/launcher_binds.h"
#include "launcher/input/launcher_binds_internal.h"

#include <cstring>

#include "launcher/input/launcher_input.h"
#include "launcher/model/launcher_model_internal.h"
#include "launcher/host/launcher_text.h"
#include "launcher/input/consoles/n64_pad_binds.h"
#include "launcher/input/consoles/nes_binds.h"
#include "launcher/input/consoles/psx_binds.h"
#include "launcher/input/consoles/psx_pad_binds.h"
#include "launcher/input/consoles/snes_pad_binds.h"

namespace {

using launcher_binds::Store;

// One console's gamepad profile module.
struct PadOps {
  // Compared by uses() with the profile's store, so each public call acts only when the active
  // console matches this table.
  Store store;
  int (*save_profile)(const char* guid, const char* name);
  int (*rename)(const char* guid, const char* name);
  int (*remove)(const char* guid);
  int (*known_count)();
  // Returns nonzero while index names a known profile, filling its GUID and name.
  // launcher_binds_snes_profile_exists walks it from 0 until it returns 0.
  int (*known_at)(int index, char* guid, size_t guid_size, char* name, size_t name_size);
  void (*name)(const char* guid, char* out, size_t size);
  int (*name_is_custom)(const char* guid);
  int (*deadzone)(const char* guid);
  void (*remember)(const char* guid, const char* name, int deadzone);
};

// Besides the PlayStation calls, give_pad uses this table directly for custom names.
const PadOps kPsx = {Store::psx,
                     vk_psx_pad_binds_save_profile,
                     vk_psx_pad_binds_rename,
                     vk_psx_pad_binds_delete,
                     vk_psx_pad_binds_known_count,
                     vk_psx_pad_binds_known_at,
                     vk_psx_pad_binds_name,
                     vk_psx_pad_binds_name_is_custom,
                     vk_psx_pad_binds_deadzone,
                     vk_psx_pad_binds_remember};
const PadOps kSnes = {Store::snes,
                      vk_snes_pad_binds_save_profile,
                      vk_snes_pad_binds_rename,
                      vk_snes_pad_binds_delete,
                      vk_snes_pad_binds_known_count,
                      vk_snes_pad_binds_known_at,
                      vk_snes_pad_binds_name,
                      vk_snes_pad_binds_name_is_custom,
                      vk_snes_pad_binds_deadzone,
                      vk_snes_pad_binds_remember};
const PadOps kN64 = {Store::n64,
                     vk_n64_pad_binds_save_profile,
                     vk_n64_pad_binds_rename,
                     vk_n64_pad_binds_delete,
                     vk_n64_pad_binds_known_count,
                     vk_n64_pad_binds_known_at,
                     vk_n64_pad_binds_name,
                     vk_n64_pad_binds_name_is_custom,
                     vk_n64_pad_binds_deadzone,
                     vk_n64_pad_binds_remember};

bool uses(const LauncherModel* m, const PadOps& ops) {
  return m != nullptr && launcher_binds::store_of(m) == ops.store;
}

// The GUID of 1-based `player`'s controller, bounded; null when it has none.
const char* player_guid(const LauncherModel* m, int player, char* out, size_t size) {
  // A player out of range and a player with an empty GUID both give null, so callers treat them
  // the same.
  if (player < 1 || player > RECOMP_LAUNCHER_MAX_PLAYERS) return nullptr;
  launcher_copy_text(out, size, m->settings.guid[player - 1]);
  return out[0] != '\0' ? out : nullptr;
}

// Returns 0 when the store differs or the player has no GUID. On success the store's name for that
// GUID is copied into pad_name, so the settings show what the store holds.
int save_gamepad(LauncherModel* m, const PadOps& ops, int player, const char* name, bool rename) {
  // 40 bytes, the size of LauncherPadInfo::guid.
  char guid[40];
  if (!uses(m, ops) || player_guid(m, player, guid, sizeof guid) == nullptr) return 0;
  const int ok = rename ? ops.rename(guid, name) : ops.save_profile(guid, name);
  if (ok) ops.name(guid, m->settings.pad_name[player - 1], sizeof m->settings.pad_name[player - 1]);
  return ok;
}

// On success every binding text is refreshed, because the deleted profile's pad labels no longer
// apply.
int delete_gamepad(LauncherModel* m, const PadOps& ops, int player) {
  char guid[40];
  if (!uses(m, ops) || player_guid(m, player, guid, sizeof guid) == nullptr) return 0;
  const int ok = ops.remove(guid);
  if (ok) launcher_binds_refresh(m);
  return ok;
}

// Gives the 1-based player the GUID, name and deadzone of known profile index, and sets source 2,
// the value guid_taken and the pad syncs look for. Returns 0 for a wrong store, a bad player, or
// an index that known_at rejects.
int apply_profile(LauncherModel* m, const PadOps& ops, int player, int index) {
  if (!uses(m, ops) || player < 1 || player > RECOMP_LAUNCHER_MAX_PLAYERS) return 0;
  char guid[40], name[64];
  if (!ops.known_at(index, guid, sizeof guid, name, sizeof name)) return 0;
  const int p = player - 1;
  launcher_copy_text(m->settings.guid[p], sizeof m->settings.guid[p], guid);
  launcher_copy_text(m->settings.pad_name[p], sizeof m->settings.pad_name[p], name);
  m->settings.source[p] = 2;
  m->settings.deadzone[p] = ops.deadzone(guid);
  launcher_binds_refresh(m);
  return 1;
}

// Only custom names are copied; a player whose GUID has no custom name keeps its current pad_name.
void hydrate_names(LauncherModel* m, const PadOps& ops) {
  if (!uses(m, ops)) return;
  for (int p = 1; p <= RECOMP_LAUNCHER_MAX_PLAYERS; ++p) {
    char guid[40];
    if (player_guid(m, p, guid, sizeof guid) != nullptr && ops.name_is_custom(guid))
      ops.name(guid, m->settings.pad_name[p - 1], sizeof m->settings.pad_name[p - 1]);
  }
}

// True when another player (except is 0-based) with source 2 holds this GUID, compared
// case-insensitively. The syncs use it so one connected pad is not matched to two players.
bool guid_taken(const LauncherModel* m, const char* guid, int except) {
  for (int p = 0; p < RECOMP_LAUNCHER_MAX_PLAYERS; ++p)
    if (p != except && m->settings.source[p] == 2 &&
        launcher_model_text_equal_nocase(m->settings.guid[p], guid))
      return true;
  return false;
}

// Gives player `p` the connected pad `pad`; a custom name the store knows wins.
void give_pad(LauncherModel* m, int p, const LauncherPadInfo& pad) {
  // pad_instance keeps SDL's id as it is, while settings.pad_id stores it plus one, e.g. SDL id 4
  // is stored as 5.
  m->pad_instance[p] = static_cast<int32_t>(pad.id);
  m->settings.pad_id[p] = static_cast<int32_t>(pad.id + 1u);
  launcher_copy_text(m->settings.guid[p], sizeof m->settings.guid[p], pad.guid);
  // Names come from the PlayStation store because its sync is the only caller.
  if (kPsx.name_is_custom(pad.guid)) kPsx.name(pad.guid, m->settings.pad_name[p], sizeof m->settings.pad_name[p]);
  else launcher_copy_text(m->settings.pad_name[p], sizeof m->settings.pad_name[p], pad.name);
}

// A player whose pad is remembered (from an earlier run, with the keyboard
// meanwhile, or unplugged since) gets it back as soon as a pad with its GUID
// is plugged in. The PlayStation's store does this its own way.
void reclaim_remembered_pads(LauncherModel* m, const LauncherPadInfo* pads, int count) {
  // Only the first player_count players are checked. Players with source 0, or with no remembered
  // GUID, are skipped.
  for (int p = 0; p < m->player_count && p < RECOMP_LAUNCHER_MAX_PLAYERS; ++p) {
    const int source = m->settings.source[p];
    const char* guid = m->settings.guid[p];
    if (source == 0 || guid[0] == '\0') continue;
    bool present = false;
    // Only a source-2 player whose instance is still listed counts as present; any other source
    // can reclaim.
    for (int i = 0; i < count; ++i)
      present = present || (source == 2 && pads[i].id == static_cast<uint32_t>(m->pad_instance[p]));
    if (present) continue;
    for (int i = 0; i < count; ++i) {
      // The first listed pad with the same GUID (case-insensitive) that no other gamepad player
      // holds is taken. launcher_model_set_source switches the player to it with source 2.
      if (!launcher_model_text_equal_nocase(pads[i].guid, guid) || guid_taken(m, pads[i].guid, p)) continue;
      launcher_model_set_source(m, p, 2, static_cast<int>(pads[i].id), pads[i].name, pads[i].guid);
      break;
    }
  }
}

// The NES zapper and camera calls need the NES store and are refused while record_bindings is set,
// matching the condition under which console_load reads the zapper flags.
bool nes_keys(const LauncherModel* m) {
  return m != nullptr && !m->record_bindings && launcher_binds::store_of(m) == Store::nes;
}

}  // namespace

extern "C" {

// ---- PlayStation ------------------------------------------------------------------

void launcher_binds_sync_psx_pad_sources(LauncherModel* m, const LauncherPadInfo* pads, int count) {
  // Acts only for the PlayStation store and a non-empty pad list. Players whose source is not 2
  // are left alone.
  if (!uses(m, kPsx) || pads == nullptr || count <= 0) return;
  bool changed = false;
  for (int p = 0; p < m->player_count && p < RECOMP_LAUNCHER_MAX_PLAYERS; ++p) {
    if (m->settings.source[p] != 2) continue;
    char guid[40];
    const bool has = player_guid(m, p + 1, guid, sizeof guid) != nullptr;
    for (int i = 0; i < count; ++i) {
      const LauncherPadInfo& pad = pads[i];
      // A player with a GUID matches the first pad with that GUID. A player without one takes the
      // first pad that no other gamepad player holds.
      const bool match = has ? launcher_model_text_equal_nocase(pad.guid, guid) : !guid_taken(m, pad.guid, p);
      if (!match) continue;
      // give_pad runs only when the instance changed or the player had no GUID. A repeated poll
      // with the same pads therefore changes nothing and skips the refresh.
      if (m->pad_instance[p] != static_cast<int32_t>(pad.id) || !has) {
        give_pad(m, p, pad);
        changed = true;
      }
      break;
    }
  }
  // One refresh after all players, and only when something changed.
  if (changed) launcher_binds_refresh(m);
}

// The PlayStation store matches pads by its own rules; every other store reclaims remembered pads.
void launcher_binds_sync_pad_sources(LauncherModel* m, const LauncherPadInfo* pads, int count) {
  if (m == nullptr || pads == nullptr || count <= 0) return;
  if (uses(m, kPsx)) launcher_binds_sync_psx_pad_sources(m, pads, count);
  else reclaim_remembered_pads(m, pads, count);
}

int launcher_binds_save_psx_gamepad(LauncherModel* m, int player, const char* name) {
  return save_gamepad(m, kPsx, player, name, false);
}
int launcher_binds_rename_psx_gamepad(LauncherModel* m, int player, const char* name) {
  return save_gamepad(m, kPsx, player, name, true);
}
int launcher_binds_delete_psx_gamepad(LauncherModel* m, int player) { return delete_gamepad(m, kPsx, player); }
int launcher_binds_apply_psx_pad_profile(LauncherModel* m, int player, int index) {
  return apply_profile(m, kPsx, player, index);
}

void launcher_binds_save_psx_keyboard(LauncherModel* m) {
  if (uses(m, kPsx)) vk_psx_binds_save();
}

void launcher_binds_hydrate_psx_pad_names(LauncherModel* m) { hydrate_names(m, kPsx); }

// For each gamepad player (source 2) with a GUID, the PlayStation store remembers the player's
// current name and deadzone.
void launcher_binds_prepare_psx_launch(LauncherModel* m) {
  if (!uses(m, kPsx)) return;
  for (int p = 1; p <= m->player_count && p <= RECOMP_LAUNCHER_MAX_PLAYERS; ++p) {
    char guid[40];
    if (m->settings.source[p - 1] == 2 && player_guid(m, p, guid, sizeof guid) != nullptr)
      kPsx.remember(guid, m->settings.pad_name[p - 1], m->settings.deadzone[p - 1]);
  }
}

// Reports 0 when the profile does not use the PlayStation store.
int launcher_binds_psx_known_count(const LauncherModel* m) { return uses(m, kPsx) ? kPsx.known_count() : 0; }

int launcher_binds_psx_known_at(const LauncherModel* m, int index, char* guid, size_t guid_size, char* name,
                                size_t name_size) {
  return uses(m, kPsx) ? kPsx.known_at(index, guid, guid_size, name, name_size) : 0;
}

int launcher_binds_psx_name_is_custom(const LauncherModel* m, int player) {
  char guid[40];
  if (!uses(m, kPsx) || player_guid(m, player, guid, sizeof guid) == nullptr) return 0;
  return kPsx.name_is_custom(guid);
}

// ---- Super Nintendo ------------------------------------------------------------------

int launcher_binds_save_snes_gamepad(LauncherModel* m, int player, const char* name) {
  return save_gamepad(m, kSnes, player, name, false);
}
int launcher_binds_rename_snes_gamepad(LauncherModel* m, int player, const char* name) {
  return save_gamepad(m, kSnes, player, name, true);
}
int launcher_binds_delete_snes_gamepad(LauncherModel* m, int player) { return delete_gamepad(m, kSnes, player); }
int launcher_binds_apply_snes_pad_profile(LauncherModel* m, int player, int index) {
  return apply_profile(m, kSnes, player, index);
}

// Walks the known profiles from index 0 until known_at fails, comparing GUIDs case-insensitively.
int launcher_binds_snes_profile_exists(const LauncherModel* m, int player) {
  char guid[40], known[40], name[64];
  if (!uses(m, kSnes) || player_guid(m, player, guid, sizeof guid) == nullptr) return 0;
  for (int i = 0; kSnes.known_at(i, known, sizeof known, name, sizeof name); ++i)
    if (launcher_model_text_equal_nocase(known, guid)) return 1;
  return 0;
}

void launcher_binds_hydrate_snes_pad_names(LauncherModel* m) { hydrate_names(m, kSnes); }

// ---- Nintendo 64 ---------------------------------------------------------------------

int launcher_binds_save_n64_gamepad(LauncherModel* m, int player, const char* name) {
  return save_gamepad(m, kN64, player, name, false);
}
int launcher_binds_rename_n64_gamepad(LauncherModel* m, int player, const char* name) {
  return save_gamepad(m, kN64, player, name, true);
}
int launcher_binds_delete_n64_gamepad(LauncherModel* m, int player) { return delete_gamepad(m, kN64, player); }

// ---- NES zapper and camera --------------------------------------------------------------

void launcher_binds_set_zapper(LauncherModel* m) {
  if (!nes_keys(m)) return;
  launcher_binds::begin_change();
  // Writes the two zapper flags held in the model's settings, the reverse of the read in
  // console_load.
  vk_nes_binds_set_zapper(m->settings.zapper_mouse, m->settings.zapper_crosshair);
  launcher_binds::end_change(m);
}

void launcher_binds_set_camera(LauncherModel* m, int index, int code) {
  if (!nes_keys(m) || index < 0 || index >= VK_NES_CAMERA_COUNT) return;
  launcher_binds::begin_change();
  vk_nes_binds_camera_set(index, code);
  // The camera texts are redrawn inside the change, from what the module now returns.
  launcher_binds_refresh_camera(m);
  launcher_binds::end_change(m);
}

void launcher_binds_reset_camera(LauncherModel* m) {
  if (!nes_keys(m)) return;
  launcher_binds::begin_change();
  vk_nes_binds_camera_reset();
  launcher_binds_refresh_camera(m);
  launcher_binds::end_change(m);
}

void launcher_binds_refresh_camera(LauncherModel* m) {
  if (!nes_keys(m)) return;
  // Each camera key code becomes its display text through launcher_binds_key_text.
  for (int i = 0; i < VK_NES_CAMERA_COUNT; ++i)
    launcher_copy_text(m->camera_text[i], sizeof m->camera_text[i], launcher_binds_key_text(vk_nes_binds_camera_get(i)));
}

}  // extern "C"
