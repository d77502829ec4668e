// The start-up decisions of the launcher and the write-back after its window
// closes: each step is a plain function so it can be tested on its own.
#pragma once

#include "launcher/host/launcher_ng_capi.h"
#include "shell/app/controls.h"
#include "shell/app/layout.h"
#include "shell/app/settings_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velm {

// The launcher's own version: compared with game/built.txt and shown to the user.
extern const char kLauncherVersion[];
// The ROM used when settings.toml names none.
extern const char kDefaultRom[];

struct Switches {
  bool force_launcher = false;  // show the window even when skipping is on
  bool setup_test = false;      // the developer's setup-test layout
};

// Shift held at start, "--launcher" and "--setup" (exact, anywhere, repeatable).
Switches parse_switches(const std::vector<std::string>& args, bool shift_held);

// The refusal shown for an installation folder whose path is not ASCII.
std::string non_ascii_root_message(const std::filesystem::path& root);

// Whether the game is built: always when setup is off; otherwise the game
// executable exists and the first line of game/built.txt is `version`.
bool read_built(const Layout& layout, const std::string& version);

// The settings record the window starts from.
void fill_initial_settings(const SettingsFile& settings, const Controls& controls,
                           RecompLauncherCSettings* record);
// The factory values offered by restore-defaults.
void fill_default_settings(const RecompLauncherCSettings& settings,
                           RecompLauncherCSettings* defaults);

// The controls as the window left them in the settings record.
Controls controls_from_settings(const RecompLauncherCSettings& record);

// The chosen ROM: the window's buffer when it holds one, else `start_rom`.
std::string chosen_rom(const char* buffer, const std::string& start_rom);

// Writes the window's display and skip choices into the settings file.
void store_window_choices(SettingsFile& settings, const RecompLauncherCSettings& record);
// Remembers the chosen ROM, except after Quit (`window_result` 1) and except
// a path with control characters, which is never written.
void store_chosen_rom(SettingsFile& settings, int window_result, const std::string& rom);

// Replaces settings.toml with the held lines; false when it could not be written.
bool save_settings_file(const std::filesystem::path& path, const SettingsFile& settings);

}  // namespace velm
