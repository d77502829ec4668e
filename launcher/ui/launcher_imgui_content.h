// Panels of other consoles' content (memory cards, Transfer Pak, BIOS,
// solar sensor), drawn from the panel registry.
#pragma once

struct LauncherModel;
struct LauncherTheme;

bool avail_solar(const LauncherModel* model);
void panel_save_draw(LauncherModel* model, const LauncherTheme& theme);
void panel_tpak_draw(LauncherModel* model, const LauncherTheme& theme);
void panel_system_draw(LauncherModel* model, const LauncherTheme& theme);
void panel_solar_draw(LauncherModel* model, const LauncherTheme& theme);
