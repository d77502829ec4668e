/* The generic keyboard keybinds file: two players of sixteen generic buttons,
 * kept in keybinds.ini for the systems without a store of their own.
 *
 * Rows, in file order: a b x y l r start select up down left right l2 r2 l3 r3.
 * Window thread only.
 */
#ifndef LAUNCHER_KEYBINDS_H
#define LAUNCHER_KEYBINDS_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VESPERKIT_KEYBINDS_ROWS 16

/* Sets the file path from `path`'s folder ("keybinds.ini" in it, or in the
 * current folder), then reads the file over the current bindings, or writes
 * them to it when it does not exist. A file that exists but cannot be read is
 * reported and left alone, and later saves skip it. */
void vesperkit_keybinds_init(const char* path);
int vesperkit_keybinds_get_button(int player, int row);
void vesperkit_keybinds_set_button(int player, int row, int code);
void vesperkit_keybinds_reset_player(int player);
/* Writes the whole file atomically; false when it was not written. */
bool vesperkit_keybinds_save(void);

/* The path init chose (or "keybinds.ini" before init). */
const char* vesperkit_keybinds_path(void);
/* The SDL scancode for a key name as the file spells it (SDL's names and a
 * few short aliases); 0 for "None", empty and unknown names. */
int vesperkit_keybinds_code_from_name(const char* name);

#ifdef __cplusplus
}
#endif

#endif
