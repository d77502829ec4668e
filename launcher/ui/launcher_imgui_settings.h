// The settings page's panels and rows, for the panel registry and the tests.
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

// Whether the last settings page was laid out in two columns.
bool launcher_settings_two_columns();
