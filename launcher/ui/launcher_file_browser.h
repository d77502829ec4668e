// The launcher's own file browser, drawn with ImGui: serves a PickRequest
// when the desktop's dialog cannot run, or when the user asks for it.
//
// Index:
//   records            PickerEntry, LauncherFileBrowser
//   pure parts         filter, paths, start folder, listing, navigation, actions
//   the window's one   open/finish/draw of the process-wide browser (g_picker)
//
// Keyboard: when it opens, the "File" field (the folder field when choosing a
// folder) has the focus with its text selected. Return in the "File" field
// enters a folder it names, otherwise presses the action button; Return in the
// folder field goes there (a file's path selects that file). Arrow keys move
// through the list, Return enters a folder or selects a file (again: uses it),
// Backspace goes up, Escape (or the pad's back button) cancels.
#pragma once

#include "launcher/ui/launcher_files_request.h"

#include <cstddef>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

// ---- records -----------------------------------------------------------------------

// One listed item of the shown folder.
struct PickerEntry {
  char name[256];  // the file name as UTF-8 text
  bool folder;
};

enum {
  LAUNCHER_BROWSER_FOCUS_NONE = 0,
  LAUNCHER_BROWSER_FOCUS_NAME,    // the "File"/"Save as" field
  LAUNCHER_BROWSER_FOCUS_FOLDER,  // the folder field
  LAUNCHER_BROWSER_FOCUS_LIST,    // the first listed entry
  LAUNCHER_BROWSER_FOCUS_ACTION,  // the action button
};

struct LauncherFileBrowser {
  bool open;
  bool embedded;
  int kind;                                 // LAUNCHER_PICK_*
  char title[96];
  char folder[LAUNCHER_PICK_PATH_SIZE];     // the folder field, as edited
  char selection[LAUNCHER_PICK_PATH_SIZE];  // the chosen file's path or the typed name
  char message[256];                        // the last problem, shown in warn
  char unlisted[256];                       // names of the listing left out, and why
  bool confirm_overwrite;                   // the next save press overwrites
  int focus;                                // LAUNCHER_BROWSER_FOCUS_*: given on the next frames
  int focus_tries;
  char patterns[LAUNCHER_PICK_MAX_PATTERNS][LAUNCHER_PICK_PATTERN_SIZE];
  int pattern_count;
  char description[128];
  LauncherPickResultFn on_result;
  void* user;

  // The listing, read once per folder: `listed` is the folder it shows.
  char listed[LAUNCHER_PICK_PATH_SIZE];
  bool list_valid;   // `entries` belongs to `listed`
  bool list_failed;  // `listed` could not be read
  bool relist;       // read `listed` again even though the folder is unchanged
  bool scroll_top;   // the list changed: show its start
  std::vector<PickerEntry> entries;
};

// ---- pure parts --------------------------------------------------------------------

// The browser's filter on the file name of `path`: true without patterns;
// otherwise when a pattern (ASCII case ignored) is "*" or "*.*", equals the
// name, or is "*" followed by a suffix the name ends with.
bool launcher_builtin_filter_match(const char* path, const char* const* patterns, int pattern_count);

// Lexically normal form of an absolute path in the system's separators,
// without a trailing separator (a root, "/" or "C:\", stays whole).
void launcher_browser_normalize(const char* path, char* out, size_t out_size);
// `text` as the path it names when typed while `folder` is shown: absolute
// paths as they are, "~" and "~/..." under `home`, anything else read against
// `folder` by the system's rules (on Windows "\games" is on the folder's
// drive); then normalised. Empty text, or text that is no path, gives "".
void launcher_browser_resolve(const char* folder, const char* text, const char* home, char* out, size_t out_size);

// The folder the browser opens in and the file it preselects, from the first
// of: `start_path` naming an existing file or folder, `game_path` naming an
// existing regular file, the folder of `appimage` (RECOMP_APPIMAGE_PATH) when
// it exists, `home` when set, the current folder. A file is preselected
// unless choosing a folder, and its folder is used.
void launcher_browser_start(int kind, const char* start_path, const char* game_path, const char* appimage,
                            const char* home, char* folder, size_t folder_size, char* selection,
                            size_t selection_size);

// Reads `folder`: every folder, and (unless choosing a folder) the regular
// files that pass the filter; unreadable entries are skipped. Sorted folders
// first, then by name ignoring ASCII case. False when the folder cannot be read.
// A name that cannot be shown and handed on whole -- one the outside-text
// check refuses, or too long for an entry or for a path -- is left out, and
// `unlisted` (may be null) says how many were and why the first one was; it is
// empty when none was.
bool launcher_browser_list(const char* folder, int kind, const char* const* patterns, int pattern_count,
                           std::vector<PickerEntry>* out, std::string* unlisted = nullptr);
void launcher_browser_sort(std::vector<PickerEntry>* entries);

// The state as opening leaves it; `game_path` is the model's game file (or null).
void launcher_browser_open(LauncherFileBrowser* b, const PickRequest* request, const char* game_path);
// Reads the folder field's folder when it is not the listed one (or a re-read
// was asked for). Returns whether it read.
bool launcher_browser_refresh(LauncherFileBrowser* b);
// Shows `folder`: folder field set, selection, message and overwrite cleared.
void launcher_browser_go(LauncherFileBrowser* b, const char* folder);
void launcher_browser_up(LauncherFileBrowser* b);
void launcher_browser_home(LauncherFileBrowser* b, const char* home);
// A click on entry `index` of the listing: a folder is entered, a file selected.
void launcher_browser_click(LauncherFileBrowser* b, int index);
// The full path of entry `index`; false when out of range.
bool launcher_browser_entry_path(const LauncherFileBrowser* b, int index, char* out, size_t out_size);
// Return in the folder field: an existing folder is shown (read again), a
// file's path selects that file, anything else gets the message.
void launcher_browser_submit_folder(LauncherFileBrowser* b);
// The action button: 1 with the path to deliver in `out`; 0 with the reason
// in the message. Typed names are read against the folder field ("~" is HOME).
int launcher_browser_accept(LauncherFileBrowser* b, char* out, size_t out_size);
// Return in the name field: a folder it names is entered (0), otherwise the action.
int launcher_browser_submit_name(LauncherFileBrowser* b, char* out, size_t out_size);

// ---- the window's browser ----------------------------------------------------------

// Opens the browser for `request` (title, filter, result call and all);
// `model` gives the game file it may start at (may be null). Opening while
// open replaces the request without answering the old one.
void open_builtin_picker(LauncherModel* model, const PickRequest* request);
// Opens the modal browser for `request`; `on_done` (which replaces the
// request's own) is called once, on a later frame, with the chosen path or
// null. `model` as for open_builtin_picker.
void launcher_builtin_pick_open(LauncherModel* model, const PickRequest* request, LauncherPickResultFn on_done,
                                void* user);
bool launcher_builtin_picker_is_open();
// Whether the open browser is drawn by its calling page (the frame layout then leaves it alone).
bool launcher_builtin_picker_embedded();
// Closes the browser, then answers its request with `path` (null: cancelled).
void builtin_picker_finish(const char* path);
// Closes the browser without answering (the window is going away).
void launcher_builtin_picker_reset();
// The open browser's filter.
bool builtin_picker_matches(const char* path);
// The browser's state, for tests.
const LauncherFileBrowser* launcher_builtin_picker_state();

// Draws the browser's contents into the current window; `in_modal` when that
// is its own popup, which finishing closes.
void draw_builtin_rom_picker_contents(const LauncherTheme& theme, bool in_modal);
// The frame layout's part: the popup "##builtin_picker_modal" while the
// browser is open and not embedded.
void draw_builtin_picker_modal(const LauncherTheme& theme);
