// One request for a path: what the pick dispatch (launcher_files.h) runs and
// the built-in browser (launcher_file_browser.h) serves. A record of its own,
// so that the browser needs nothing of the dispatch.
#pragma once

// ---- requests ------------------------------------------------------------------

enum {
  LAUNCHER_PICK_OPEN = 0,    // an existing file
  LAUNCHER_PICK_SAVE = 1,    // a file name to save to
  LAUNCHER_PICK_FOLDER = 2,  // a folder
};

#define LAUNCHER_PICK_MAX_PATTERNS 16
#define LAUNCHER_PICK_PATTERN_SIZE 64
#define LAUNCHER_PICK_PATH_SIZE 1024

// Receives the chosen UTF-8 path, or null when the user cancelled or the
// choice was refused. Called exactly once per request.
typedef void (*LauncherPickResultFn)(void* user, const char* path);

// One pending request for a path; a plain record, copied where it goes.
struct PickRequest {
  int kind;        // LAUNCHER_PICK_*
  char title[96];  // empty: the kind's default title
  char patterns[LAUNCHER_PICK_MAX_PATTERNS][LAUNCHER_PICK_PATTERN_SIZE];  // such as "*.nds"
  int pattern_count;                                                      // 0: no filter
  char description[128];                                                  // shown beside the patterns
  char start_path[LAUNCHER_PICK_PATH_SIZE];  // where the built-in browser opens; desktop dialogs ignore it
  bool embedded;                             // the built-in browser is drawn by the calling page
  LauncherPickResultFn on_result;            // may be null
  void* user;
};

// Fills `request` (zeroing it first): the non-null entries of `patterns` in
// order (at most LAUNCHER_PICK_MAX_PATTERNS; a negative count counts as 0),
// texts cut to size. Null title or description read as empty.
void pick_request_init(PickRequest* request, int kind, const char* title, const char* const* patterns,
                       int pattern_count, const char* description);
