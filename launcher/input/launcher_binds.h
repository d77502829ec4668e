/* The binding stores: the switchboard between the model and the controls
 * files of each system, and the hotkey section of the launcher's own file.
 *
 * The store follows the system profile; systems without a store of their own
 * (the DS among them) use the generic keybinds file (keybinds.h). Every file
 * written here is replaced atomically, and a file that exists but cannot be
 * read is reported and left alone. Window thread only.
 */
#ifndef LAUNCHER_BINDS_H
#define LAUNCHER_BINDS_H

#include "launcher/model/launcher_model.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LAUNCHER_HOTKEY_COUNT 18

/* Remembers the hotkey file (null or empty: "config.ini") and the store file,
 * loads the profile's store, and fills the model's binding and hotkey texts. */
void launcher_binds_load(LauncherModel* model, const char* hotkey_path, const char* store_path);
/* Recomputes the binding display texts of players 1 to 8 from the store. */
void launcher_binds_refresh(LauncherModel* model);
/* Stores key `code` for 1-based `player` and profile button `button`, and saves. */
void launcher_binds_set_button(LauncherModel* model, int player, int button, int code);
/* The variants for stores with two keyboard slots (PlayStation, Game Boy),
 * pad inputs of any kind (VK_BIND_PAD_* of console_binds.h; Nintendo 64,
 * Genesis, PlayStation, Super Nintendo, NES), and the window's pad codes
 * (button + 1; 100 + 2 x axis, +1 for the positive half; 0 unbinds). The
 * generic store takes none of them. */
void launcher_binds_set_button_slot(LauncherModel* model, int player, int button, int slot, int code);
void launcher_binds_set_field(LauncherModel* model, int player, int button, int kind, int code, char sign);
void launcher_binds_set_pad_button(LauncherModel* model, int player, int button, int code);
/* Restores one player's store defaults, saves and refreshes the texts. */
void launcher_binds_reset_player(LauncherModel* model, int player);
/* Stores hotkey `hotkey` (0..17) as SDL keycode `key` with SDL modifier bits
 * `modifiers`; key 0 unbinds it. Written to the hotkey file's KeyMap section. */
void launcher_binds_set_hotkey(LauncherModel* model, int hotkey, int key, int modifiers);
/* Lets the store match gamepad players with the connected pads. Only stores
 * that remember pads by GUID take part; the others return at once. */
void launcher_binds_sync_pad_sources(LauncherModel* model, const struct LauncherPadInfo* pads, int count);

void launcher_binds_sync_psx_pad_sources(LauncherModel* model, const struct LauncherPadInfo* pads, int count);

/* Gamepad profiles of the PlayStation, Super Nintendo and Nintendo 64 stores,
 * for 1-based `player`'s controller (its GUID). Each does nothing (or returns
 * 0) for other systems. Names lose their control characters. */
int launcher_binds_save_psx_gamepad(LauncherModel* model, int player, const char* name);
int launcher_binds_rename_psx_gamepad(LauncherModel* model, int player, const char* name);
int launcher_binds_delete_psx_gamepad(LauncherModel* model, int player);
/* Gives `player` the known controller `index` and its bindings. */
int launcher_binds_apply_psx_pad_profile(LauncherModel* model, int player, int index);
void launcher_binds_save_psx_keyboard(LauncherModel* model);
void launcher_binds_hydrate_psx_pad_names(LauncherModel* model);
/* Remembers each gamepad player's controller, name and dead zone for the game. */
void launcher_binds_prepare_psx_launch(LauncherModel* model);
int launcher_binds_psx_known_count(const LauncherModel* model);
int launcher_binds_psx_known_at(const LauncherModel* model, int index, char* guid, size_t guid_size, char* name,
                                size_t name_size);
int launcher_binds_psx_name_is_custom(const LauncherModel* model, int player);
int launcher_binds_save_snes_gamepad(LauncherModel* model, int player, const char* name);
int launcher_binds_rename_snes_gamepad(LauncherModel* model, int player, const char* name);
int launcher_binds_delete_snes_gamepad(LauncherModel* model, int player);
int launcher_binds_apply_snes_pad_profile(LauncherModel* model, int player, int index);
int launcher_binds_snes_profile_exists(const LauncherModel* model, int player);
void launcher_binds_hydrate_snes_pad_names(LauncherModel* model);
int launcher_binds_save_n64_gamepad(LauncherModel* model, int player, const char* name);
int launcher_binds_rename_n64_gamepad(LauncherModel* model, int player, const char* name);
int launcher_binds_delete_n64_gamepad(LauncherModel* model, int player);

/* NES zapper switches (from the settings record) and camera keys; only
 * without host-owned bindings. */
void launcher_binds_set_zapper(LauncherModel* model);
void launcher_binds_set_camera(LauncherModel* model, int index, int code);
void launcher_binds_reset_camera(LauncherModel* model);
void launcher_binds_refresh_camera(LauncherModel* model);

/* The file key and default text of a hotkey; null past the end. */
const char* launcher_hotkey_key(int hotkey);
const char* launcher_hotkey_default(int hotkey);
/* The display text of a key code: SDL's scancode name, "Mouse1".."Mouse5"
 * for 513..517, "(unbound)" for 0 and codes without a name. */
const char* launcher_binds_key_text(int code);

/* Sets `key` = `value` in `section` of the INI file at `path`, keeping every
 * other line. False (nothing written) when the file can't be read or written. */
bool launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value);

#ifdef __cplusplus
}
#endif

#endif
