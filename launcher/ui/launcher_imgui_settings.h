// The settings page's panels and rows, for the panel registry, the page
// (launcher_imgui_settings_page.cpp) and the tests.
#pragma once

struct LauncherModel;
struct LauncherTheme;

void panel_video_draw(LauncherModel* model, const LauncherTheme& theme);
void panel_audio_draw(LauncherModel* model, const LauncherTheme& theme);
void draw_display_controls(LauncherModel* model, const LauncherTheme& theme);
void draw_audio_controls(LauncherModel* model, const LauncherTheme& theme);

void row_window_scale(LauncherModel* model);
void row_fullscreen(LauncherModel* model);
void row_run_ahead(LauncherModel* model);
void draw_aspect_row(LauncherModel* model);
void draw_shader_row(LauncherModel* model);

// How the page lays its panels out, shared by the page and its panels: a
// display panel with more than the basic rows, an audio panel with more than
// the volume, and whether the last page drawn had two columns. Cards of the
// two-column layout that do not fit their rows are this high.
bool launcher_settings_advanced(const LauncherModel* model);
bool launcher_settings_audio_fits(const LauncherModel* model);
bool launcher_settings_two_columns();
void launcher_settings_set_two_columns(bool two);
constexpr float kLauncherSettingsCardH = 240.0f;
