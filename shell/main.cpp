// Entry of the launcher: decide between the window and a direct start, run
// the window, write the user's choices back and start the game.
//
// Index:
//   start-up        switches, layout, folder checks, settings, direct start
//   window          records for the window and the run itself
//   after the window  settings.toml and keybinds.ini write-back (never over a
//                     file that could not be read), game start
#include "platform/platform.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/host/launcher_ng_capi.h"
#include "shell/app/controls.h"
#include "shell/app/text_util.h"
#include "shell/app/ds_config.h"
#include "shell/app/branding.h"
#include "shell/app/game_launch.h"
#include "shell/app/game_options.h"
#include "shell/app/layout.h"
#include "shell/saves/saves.h"
#include "shell/app/settings_file.h"
#include "shell/setup/setup_page.h"
#include "shell/app/startup.h"
#include "shell/app/user_files.h"
#include "shell/saves/town_card.h"
#include "shell/update/update.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kSettingsPath[] = "settings.toml";
const char kControlsPath[] = "keybinds.ini";
const char kSubtitle[] = "Thimblewood: Larkmoor  \xC2\xB7  v0.1";

// ---- after the window ------------------------------------------------------

// What start-up read of the user's files. One that was there but could not be
// read was reported then, and is left as it is now.
struct StartFiles {
  velm::UserFileRead settings{kSettingsPath, "settings", {}};
  velm::UserFileRead controls{kControlsPath, "controls", {}};
};

void say_left_alone(const char* name) {
  std::fprintf(stderr, "[launcher] %s is left as it is: it could not be read\n", name);
}

void save_controls(const StartFiles& files, const RecompLauncherCSettings& record) {
  if (files.controls.read.unreadable()) {
    say_left_alone(kControlsPath);
    return;
  }
  if (!velm::write_controls(kControlsPath, velm::controls_from_settings(record))) {
    platform_message_box("Your controls couldn't be saved to keybinds.ini.");
  }
}

// settings.toml as it is now, with the window's choices: written only when
// it was readable at start (else its values never reached the window) and is now.
void save_settings(StartFiles files, int result, const RecompLauncherCSettings& record, const std::string& rom,
                   const velm::GameOptions& options) {
  if (files.settings.read.unreadable()) {
    say_left_alone(kSettingsPath);
    return;
  }
  velm::SettingsFile settings;
  files.settings.read = settings.load(kSettingsPath);  // the file as it is now, not as it was at start
  if (files.settings.read.unreadable()) {
    platform_message_box(velm::unreadable_at_close_message(files.settings));
    return;
  }
  velm::store_window_choices(settings, record);
  options.store(settings);
  velm::store_chosen_rom(settings, result, rom);
  if (!velm::save_settings_file(kSettingsPath, settings)) {
    platform_message_box("Your settings couldn't be saved to settings.toml.");
  }
}

int finish_after_window(const velm::Layout& layout, const StartFiles& files, int result,
                        const RecompLauncherCSettings& record, const char* chosen, const std::string& start_rom,
                        const velm::GameOptions& options) {
  // A build still running ends with the window; one that ended as the
  // window closed still counts.
  if (layout.setup_enabled) velm::setup::finish_with_window();
  save_controls(files, record);
  std::string rom = velm::chosen_rom(chosen, start_rom);
  save_settings(files, result, record, rom, options);
  if (result == 1) return 0;
  if (layout.setup_enabled && !velm::setup::page().built) {
    platform_message_box(
        "The game hasn't been built yet. Open the launcher again and press Set Up.");
    return 1;
  }
  return velm::start_game(layout, rom);
}

// ---- window ------------------------------------------------------------------

// The ROM's box art and title, the save card, the Saves page and the
// background picture, for the window to find. `box_art` keeps the path that
// the configuration points at.
void publish_saves_and_branding(const std::string& rom, std::string* box_art) {
  *box_art = velm::publish_rom_branding(rom);
  velm::set_town_card(velm::saves::kSavePath);
  velm_saves_page = velm::saves::draw;
  velm_page_left = velm::saves::page_left;  // the only shell page that leaves anything pending
  velm::publish_background();
}

int run_window_and_finish(const velm::Layout& layout, const velm::SettingsFile& settings, StartFiles files) {
  velm::ModSession mods;
  velm::start_mod_session(&mods, settings, "mods");
  velm::Controls controls = velm::read_controls(kControlsPath, &files.controls.read);
  if (files.controls.read.absent()) velm::write_controls(kControlsPath, controls);
  // Told once, before any change is made that could not be saved.
  const std::string unreadable = velm::unreadable_files_message({files.settings, files.controls});
  if (!unreadable.empty()) platform_message_box(unreadable);
  platform_env_set("VELM_LAUNCHER_SUBTITLE", kSubtitle);

  RecompLauncherCSettings record{};
  velm::fill_initial_settings(settings, controls, &record);
  RecompLauncherCSettings defaults{};
  velm::fill_default_settings(record, &defaults);
  std::string rom = settings.get("launcher", "rom", velm::kDefaultRom);

  std::string box_art;
  publish_saves_and_branding(rom, &box_art);

  RecompLauncherCConfig config{};
  velm::fill_ds_config(&config, &defaults, &mods.table, box_art.empty() ? nullptr : box_art.c_str());
  if (layout.setup_enabled) {
    velm_setup_needed = velm::setup::needed;
    velm_setup_page = velm::setup::draw;
  }
  if (layout.installed) {
    velm::update::start_check(layout, velm::kLauncherVersion);
    velm_header_extra = velm::update::draw_header;
    velm_hold_close = velm::update::hold_close;
  }
  char chosen[1024] = {};
  int result = recomp_launcher_run_window("Larkmoor Native", &record, &config, "assets", rom.c_str(),
                                          chosen, sizeof chosen);
  return finish_after_window(layout, files, result, record, chosen, rom, mods.options);
}

}  // namespace

// ---- start-up ----------------------------------------------------------------

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Shift only matters when the settings skip the window (below): asking the
  // display for the keyboard costs a connection of its own at every start.
  velm::Switches switches = velm::parse_switches(args, false);
  velm::Layout layout = velm::find_layout(switches.setup_test);
  if (!velm::is_ascii(velm::utf8(layout.root))) {
    platform_message_box(velm::non_ascii_root_message(layout.root));
    return 1;
  }
  std::error_code ec;
  fs::current_path(layout.root, ec);
  if (ec) {
    platform_message_box("Can't open the game's folder:\n" + velm::utf8(layout.root));
    return 1;
  }
  velm::setup::SetupPage& setup = velm::setup::page();
  setup.layout = layout;
  setup.version = velm::kLauncherVersion;
  setup.built = velm::read_built(layout, velm::kLauncherVersion);
  if (layout.setup_enabled && !setup.built) switches.force_launcher = true;

  velm::SettingsFile settings;
  StartFiles files;
  files.settings.read = settings.load(kSettingsPath);
  if (settings.get_bool("launcher", "skip", false) && !switches.force_launcher && !platform_shift_held()) {
    return velm::start_game(layout, settings.get("launcher", "rom", velm::kDefaultRom));
  }
  return run_window_and_finish(layout, settings, files);
}
