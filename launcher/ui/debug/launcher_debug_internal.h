/* The debug script's parser and state, split out of launcher_debug.cpp so the
 * tests can drive it without a window. Not part of the framework's interface. */
#ifndef LAUNCHER_DEBUG_INTERNAL_H
#define LAUNCHER_DEBUG_INTERNAL_H

#include "launcher/ui/debug/launcher_debug.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Room for a page driven by keys or a pad alone: one command a key press. */
#define LAUNCHER_DEBUG_SCRIPT_SIZE 8192
#define LAUNCHER_DEBUG_MAX_COMMANDS 256
#define LAUNCHER_DEBUG_TEXT_SIZE 256

typedef enum LauncherDebugKind {
  LAUNCHER_DEBUG_VIEW,
  LAUNCHER_DEBUG_PLAYER,
  LAUNCHER_DEBUG_CAPBTN,
  LAUNCHER_DEBUG_CAPHK,
  LAUNCHER_DEBUG_SIZE,
  LAUNCHER_DEBUG_CLICK,
  LAUNCHER_DEBUG_KEY,
  LAUNCHER_DEBUG_TEXT,
  LAUNCHER_DEBUG_WAIT,
  LAUNCHER_DEBUG_SHOT,
  LAUNCHER_DEBUG_QUIT,
  LAUNCHER_DEBUG_CLOSE,
  LAUNCHER_DEBUG_PRESS,
  LAUNCHER_DEBUG_HOVER,
  LAUNCHER_DEBUG_WAITFOR,
  LAUNCHER_DEBUG_FOCUSED,
  LAUNCHER_DEBUG_UNKNOWN
} LauncherDebugKind;

/* What one command would do. Only the fields of its kind are meaningful. */
typedef struct LauncherDebugCommand {
  LauncherDebugKind kind;
  const char* arg; /* text after the prefix (key name, typed text, shot path, control
                      label); the whole command for an unknown one */
  int value;       /* view (-1: no such page), player column (clamped), capture index,
                      wait steps */
  bool valid;      /* size: both read and positive; click: both read */
  int w, h;        /* size: */
  float x, y;      /* click: */
} LauncherDebugCommand;

/* Splits `text` in place at runs of ';', skipping leading blanks of each field and
 * dropping empty ones; stores up to `max` field pointers. Returns how many. */
int launcher_debug_split(char* text, const char** cmds, int max);

/* Classifies one command and reads its argument; no side effects. */
LauncherDebugCommand launcher_debug_parse(const char* command);

/* Whether a command of this kind must wait for a step with a model. */
bool launcher_debug_needs_model(LauncherDebugKind kind);

/* Decimal integer as atoi reads it; out-of-range values saturate. */
int launcher_debug_read_int(const char* text);

/* Page index of a view name, -1 for names that select nothing. */
int launcher_debug_view_index(const char* name);

/* Runs the next command; `model` may be null (pending step). True means quit. */
bool launcher_debug_run_next(struct LauncherPlatform* platform, struct LauncherModel* model);

/* How long press:/hover: and waitfor: wait for their control before they give up.
 * In time, not frames: a loaded machine draws fewer frames, not less work. */
#define LAUNCHER_DEBUG_PRESS_PATIENCE_MS 10000
#define LAUNCHER_DEBUG_WAITFOR_PATIENCE_MS 120000
void launcher_debug_set_patience(int press_ms, int waitfor_ms);

/* State inspection and reset for tests. */
void launcher_debug_reset(void);
int launcher_debug_command_count(void);
const char* launcher_debug_command(int index);
int launcher_debug_command_index(void);
int launcher_debug_wait_frames(void);
const char* launcher_debug_typed_text(void);

#ifdef __cplusplus
}
#endif

#endif
