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

#include "launcher/launcher_model.h"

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
/* Restores one player's store defaults, saves and refreshes the texts. */
void launcher_binds_reset_player(LauncherModel* model, int player);
/* Stores hotkey `hotkey` (0..17) as SDL keycode `key` with SDL modifier bits
 * `modifiers`; key 0 unbinds it. Written to the hotkey file's KeyMap section. */
void launcher_binds_set_hotkey(LauncherModel* model, int hotkey, int key, int modifiers);
/* Lets the store match gamepad players with the connected pads. Only stores
 * that remember pads by GUID take part; the others return at once. */
void launcher_binds_sync_pad_sources(LauncherModel* model, const struct LauncherPadInfo* pads, int count);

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
