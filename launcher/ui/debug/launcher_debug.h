/* Scripted runs (LNG_SCRIPT) and screenshots of the window. */
#ifndef LAUNCHER_DEBUG_H
#define LAUNCHER_DEBUG_H

#ifdef __cplusplus
extern "C" {
#endif

struct LauncherPlatform;
struct LauncherModel;

/* Writes the lower-left w x h pixels of the current GL read buffer as PNG. */
bool launcher_capture_png(const char* path, int w, int h);

void launcher_debug_init(void);
bool launcher_debug_active(void);
/* Whether this turn of the loop draws a frame for the script. Every turn
 * does, unless LNG_SCRIPT_IDLE=1: then a script's wait lets the window go
 * idle as a user's run does (frames only for events and redraw requests),
 * and this counts the wait down, one turn each call. */
bool launcher_debug_wants_frame(void);
/* One ordinary script step, after rendering and before presenting. */
void launcher_debug_step(struct LauncherPlatform* platform, struct LauncherModel* model);
/* One step while a preparation runs; true asks the loop to close the window. */
bool launcher_debug_step_pending(struct LauncherPlatform* platform);

#ifdef __cplusplus
}
#endif

#endif
