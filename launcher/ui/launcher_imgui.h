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

// Hooks through which the game shell draws its own pages; null when not installed.
extern bool (*velm_setup_needed)();
extern void (*velm_setup_page)();
extern void (*velm_saves_page)();
extern void (*velm_header_extra)(float right_edge, float top, float height);

// The model of the running window, for the shell's calls.
extern LauncherModel* g_velm_model;
