// The window's pages, assembled from named panels.
#pragma once

struct LauncherModel;
struct LauncherTheme;

struct LauncherPanel {
  const char* id;
  int page;       // 0 dashboard, 1 settings, 2 controller page
  int placement;  // 0 main column, 1 side column, 2 after the columns
  bool (*available)(const LauncherModel* model);  // null: always
  void (*draw)(LauncherModel* model, const LauncherTheme& theme);  // null: not built in this program
};

// The registry, ended by an all-null row.
const LauncherPanel* launcher_panels_all();
const LauncherPanel* launcher_panel_find(const char* id);
bool launcher_panel_available(const LauncherPanel* row, const LauncherModel* model);
// The row for `id` when the profile's null-ended `list` names it and it is available.
const LauncherPanel* find_composed(const char* const* list, const char* id, const LauncherModel* model);

void draw_dashboard(LauncherModel* model, const LauncherTheme& theme, float width);
void draw_game_panel(LauncherModel* model, const LauncherTheme& theme, bool fill);
void draw_settings_page(LauncherModel* model, const LauncherTheme& theme);
void draw_controller_page(LauncherModel* model, const LauncherTheme& theme);
void draw_mods_page(LauncherModel* model, const LauncherTheme& theme);
void draw_assist_tools_page(LauncherModel* model, const LauncherTheme& theme);

// Shell calls: the chosen game file, its verdict, choosing one, new box art.
const char* velm_ui_rom();
bool velm_ui_rom_ok();
void velm_ui_set_rom(const char* path);
void velm_ui_set_boxart(const char* path);
