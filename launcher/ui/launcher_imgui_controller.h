// Controller panels: the dashboard's player cards and save card, the
// controller page, the Assist Tools page and the input and hotkeys panels.
#pragma once

#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

void panel_controller_draw(LauncherModel* model, const LauncherTheme& theme);
void draw_player_panel(LauncherModel* model, const LauncherTheme& theme, int player, float width);
void draw_source_selectables(LauncherModel* model, int player);
void panel_controller_config_draw(LauncherModel* model, const LauncherTheme& theme);
void draw_controller_config_view(LauncherModel* model, const LauncherTheme& theme);
void draw_assist_tools(LauncherModel* model, const LauncherTheme& theme);
void panel_input_draw(LauncherModel* model, const LauncherTheme& theme);
void panel_hotkeys_draw(LauncherModel* model, const LauncherTheme& theme);

// Texts of pad codes: a button's name ("select", "l1", ... for SDL's back,
// leftshoulder, ...), and any binding code ("(unbound)" for none).
const char* settings_pad_button_label(int button);
void settings_pad_label(int code, char* out, size_t size);

// The Auto Map run of the controller page: the player, or -1 when idle.
int launcher_auto_map_player();
