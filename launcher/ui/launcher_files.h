// File and folder choices: the desktop's own dialogs, the pick dispatch that
// falls back to the built-in browser (launcher_file_browser.h) when no desktop
// dialog can run, the requests for game files, and folder URLs.
#pragma once

#include "launcher/ui/launcher_files_request.h"

#include <cstddef>

struct LauncherModel;

// Set once a desktop dialog could not run; the game panel then offers the
// built-in browser. Never reset during a run.
extern bool g_native_picker_failed;
// Receives the path from a desktop dialog in the dispatch: paths are limited to 511 bytes.
extern char g_pick_buf[512];

// ---- desktop dialogs -------------------------------------------------------------
//
// SDL's file dialog (the desktop portal over D-Bus, else zenity), made to block
// until the user answers. Each clears `buf` to "" on entry and copies the
// chosen path into it cut to `size` - 1 bytes. Results: 1 chosen, 0 cancelled
// (or refused by the filter check), -1 a null buffer, a size of 0, or no
// dialog could run. A negative pattern count counts as 0.

// Whether a desktop dialog can be shown: a D-Bus session (desktop portal) or
// zenity on PATH. LNG_NO_DESKTOP_PICKER (set, not "0") says no, so scripted
// runs always get the built-in browser.
bool launcher_native_dialog_available();
bool launcher_native_file_picker_available();

// Open file; title "Select file" when null or empty. Checks the chosen file
// against the patterns (launcher_pick_filter_accepts) and warns when it fails.
int launcher_try_pick_file(const char* title, const char* const* patterns, int pattern_count,
                           const char* description, char* buf, int size);
// Save file; title "Save file" when null or empty. No filter check.
int launcher_try_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                                const char* description, char* buf, int size);
// Folder; title "Select folder" when null or empty.
int launcher_try_pick_folder(const char* title, char* buf, int size);

// The check after an open-file dialog, whose users can leave the filter:
// true when no patterns were given, when one is "*" or "*.*", or when one of
// the form "*.ext" equals the file name's last extension ignoring ASCII case.
// Null, empty and other patterns accept nothing.
bool launcher_pick_filter_accepts(const char* path, const char* const* patterns, int pattern_count);

// When VESPERKIT_PICKER_SELFTEST is set (not "", "0" or "false"), opens the
// open-file dialog once and prints what came back instead of running the
// window. True when the self-test ran.
bool launcher_file_picker_selftest();

// Replaces the desktop dialogs, for tests: `run` answers in place of the
// dialog, with the chosen path written into `out` (a scratch buffer; the
// layer cuts it to the caller's size) and the result 1/0/-1; a null `run`
// means no desktop dialog exists. `warn` stands in for the warning box.
// Null hooks go back to the desktop. The table is copied.
struct LauncherDesktopDialogHooks {
  int (*run)(void* user, int kind, const char* title, const char* const* patterns, int pattern_count,
             const char* description, char* out, int out_size);
  void (*warn)(void* user, const char* title, const char* message);
  void* user;
};
void launcher_desktop_dialog_set_hooks(const LauncherDesktopDialogHooks* hooks);

// ---- dispatch ----------------------------------------------------------------------

// Runs a request: the desktop dialog when one is available, else (or when it
// could not run, which also sets g_native_picker_failed) the built-in browser,
// which answers on a later frame.
void ui_pick(LauncherModel* model, const PickRequest* request);
void ui_pick_file(LauncherModel* model, const char* title, const char* const* patterns, int pattern_count,
                  const char* description, LauncherPickResultFn on_result, void* user);
void ui_pick_folder(LauncherModel* model, const char* title, LauncherPickResultFn on_result, void* user);

// Where a game-file request starts: `game_path` when it names an existing
// regular file, else `disc_hint` (RECOMP_DISC_HINT) when it does, else "".
void launcher_rom_start_path(const char* game_path, const char* disc_hint, char* out, size_t out_size);

// An open-file request for a game file: title "Select game file" when empty,
// the start path above from the model's game file. No result action.
PickRequest rom_pick_request(const LauncherModel* model, const char* title, const char* const* patterns,
                             int pattern_count, const char* description, bool embedded);
// Builds the request and runs it; a chosen path becomes the model's game file.
void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int pattern_count,
                        const char* description, bool embedded);
// The same request, straight to the built-in browser.
void request_builtin_rom_picker(LauncherModel* model, const char* title, const char* const* patterns,
                                int pattern_count, const char* description);

// ---- folder URLs --------------------------------------------------------------------

// True with the "file:" URL of `path` when it names an existing folder;
// otherwise false, an empty URL and the reason in `error`. Outputs are cut to size.
bool launcher_directory_url(const char* path, char* url, size_t url_size, char* error, size_t error_size);
// The "file:" URL of `path` ("file:///" for an empty one): made absolute,
// normalised, and every byte but A-Z a-z 0-9 - . _ ~ / percent-encoded.
void launcher_directory_path_url(const char* path, char* url, size_t url_size);
