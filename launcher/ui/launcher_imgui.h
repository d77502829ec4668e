// The window's frame loop and the frame layout it draws.
#pragma once

struct LauncherPlatform;
struct LauncherModel;
struct LauncherTheme;

// Runs frames until the user chooses an action; returns it (1 Play, 2 Quit, 3 Relaunch).
int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme);
const char* launcher_backend_name();

// Asks for the next frame to be drawn even without input: pages that show
// something changing on its own (progress, animation) call it every frame.
// Safe from any thread: workers call it when what they show has changed.
void launcher_request_redraw();

// One complete frame of the launcher window.
void draw_ui(LauncherModel* model, const LauncherTheme& theme, float width);

// The pages the window shows: the model's view (launcher_model_set_view),
// except that the home view shows the shell's setup page while it asks for it.
enum {
  LAUNCHER_PAGE_NONE = -1,  // no page: before the first frame, while mods are prepared, once the loop ends
  LAUNCHER_PAGE_HOME = 0,   // the dashboard
  LAUNCHER_PAGE_CONTROLLER = 2,
  LAUNCHER_PAGE_SAVES = 5,  // the shell's saves page (the Assist Tools page without one)
  LAUNCHER_PAGE_SETUP = 10, // the shell's setup page, on the home view
};

// Hooks through which the game shell draws its own pages; null when not installed.
extern bool (*velm_setup_needed)();
extern void (*velm_setup_page)();
extern void (*velm_saves_page)();
extern void (*velm_header_extra)(float right_edge, float top, float height);
// Called once the window no longer shows `page` (LAUNCHER_PAGE_*; another
// page came, or the window is closing): the shell ends what its page left
// pending, such as a question waiting for an answer.
extern void (*velm_page_left)(int page);

// Asked before the window closes (reason 0: the user closes it; 1: PLAY):
// true holds the close back, and the shell asks its question; it closes the
// window itself (SDL_EVENT_QUIT) or sets the model's requested action once
// answered.
extern bool (*velm_hold_close)(int reason);

// The model of the running window, for the shell's calls.
extern LauncherModel* g_velm_model;
