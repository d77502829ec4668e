// Rows of the dashboard's game panel that only other consoles' configurations
// show: the disc verdict, the disc selector, the missing-BIOS note, the MSU-1
// patch offer and the game password. Each changes the model only through its
// content operations.
#pragma once

struct LauncherModel;
struct LauncherTheme;

// The profile judges discs: the verdict block stands in for the status line.
bool game_shows_disc_verdict(const LauncherModel* model);
// Height the panel's rows take beyond the art (the art gets the rest).
float game_rows_height(const LauncherModel* model);

void draw_disc_verdict(LauncherModel* model, float width, const LauncherTheme& theme);
// Only with more than one disc in the set.
void draw_disc_selector(LauncherModel* model, float width, const LauncherTheme& theme);
// The Browse button's label and what its choice does: with a disc set the
// chosen file becomes the selected disc's path.
void game_browse_label(const LauncherModel* model, char* out, int size);
void game_browse(LauncherModel* model, bool builtin);
void draw_bios_note(const LauncherModel* model, const LauncherTheme& theme);
void draw_msu1_offer(LauncherModel* model, float width, const LauncherTheme& theme);
void draw_password_row(LauncherModel* model, float width, const LauncherTheme& theme);
// What the MSU-1 and password rows last did (the content operations' message).
void draw_content_message(const LauncherModel* model, const LauncherTheme& theme);
