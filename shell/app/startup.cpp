#include "shell/app/startup.h"

#include "platform/platform.h"
#include "shell/app/text_util.h"
#include "util/outside_text.h"

#include <algorithm>
#include <cstring>

namespace velm {

const char kLauncherVersion[] = "0.1";
const char kDefaultRom[] = "velm.nds";

namespace {

const char* const kFullscreen[] = {"off", "borderless", "exclusive"};

// The settings page offers window scales 1x to 6x.
constexpr int kMaxWindowScale = 6;
constexpr int kDefaultWindowScale = 2;
constexpr int kDefaultVolume = 100;
constexpr int kDefaultDeadzone = 15;
// More than any version the first line of built.txt can be compared with.
constexpr size_t kBuiltHeadBytes = 256;

// SDL writes a pad's GUID as 32 hex digits.
bool is_pad_guid(const std::string& text) {
  if (text.size() != 32) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// A text of the record's fixed array, which may fill it.
std::string record_text(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The pad player 1 chose, or still waits for: its GUID and name for the
// next run, which chooses it again once it is plugged in.
void read_remembered_pad(const SettingsFile& settings, RecompLauncherCSettings* record) {
  const std::string guid = settings.get("input", "pad_guid", "");
  if (!is_pad_guid(guid)) return;
  std::memcpy(record->guid[0], guid.c_str(), guid.size() + 1);
  const std::string name = settings.get("input", "pad_name", "");
  if (outside_text::check(name, outside_text::Use::kText, sizeof record->pad_name[0] - 1).ok())
    std::memcpy(record->pad_name[0], name.c_str(), name.size() + 1);
}

void store_input_source(SettingsFile& settings, const RecompLauncherCSettings& record) {
  const std::string guid = record_text(record.guid[0], sizeof record.guid[0]);
  const bool pad = record.source[0] != 0 && is_pad_guid(guid);
  const char* source = record.source[0] == 0 ? "none" : pad ? "gamepad" : "keyboard";
  settings.set("input", "source", SettingsFile::text(source));
  if (!pad) return;
  settings.set("input", "pad_guid", SettingsFile::text(guid));
  const std::string name = record_text(record.pad_name[0], sizeof record.pad_name[0]);
  if (outside_text::check(name, outside_text::Use::kText).ok())
    settings.set("input", "pad_name", SettingsFile::text(name));
}

}  // namespace

Switches parse_switches(const std::vector<std::string>& args, bool shift_held) {
  Switches s;
  s.force_launcher = shift_held;
  for (const std::string& arg : args) {
    if (arg == "--launcher") s.force_launcher = true;
    if (arg == "--setup") s.setup_test = true;
  }
  return s;
}

std::string non_ascii_root_message(const std::filesystem::path& root) {
  return "Larkmoor Native can't run from this folder:\n" + utf8(root) +
         "\n\nIts path has letters the tools that build the game can't read. Move the Larkmoor "
         "Native folder somewhere whose path has only English letters and numbers, such as " +
         platform_example_folder() + ".";
}

bool read_built(const Layout& layout, const std::string& version) {
  if (!layout.setup_enabled) return true;
  if (!path_exists(layout.game_exe)) return false;
  // Only the first line counts, and it is short: the head of the file is enough.
  std::string head;
  if (!platform_read_file_range(utf8(layout.game_dir / "built.txt"), 0, kBuiltHeadBytes, &head).ok()) return false;
  return !head.empty() && head.substr(0, head.find('\n')) == version;
}

void fill_initial_settings(const SettingsFile& settings, const Controls& controls,
                           RecompLauncherCSettings* record) {
  std::string fullscreen = settings.get("display", "fullscreen", "off");
  record->fullscreen = fullscreen == "borderless" ? 1 : fullscreen == "exclusive" ? 2 : 0;
  record->enable_audio = 1;
  record->volume = std::clamp(settings.get_int("audio", "volume", kDefaultVolume), 0, 100);
  record->window_scale = std::clamp(settings.get_int("display", "window_scale", kDefaultWindowScale), 1, kMaxWindowScale);
  record->linear_filtering = settings.get_bool("graphics", "linear_filtering", false) ? 1 : 0;
  record->deadzone[0] = std::clamp(settings.get_int("input", "deadzone", kDefaultDeadzone), 0, 100);
  // Keyboard, or none; a remembered pad is chosen when it is plugged in.
  const std::string source = settings.get("input", "source", "keyboard");
  record->source[0] = source == "none" ? 0 : 1;
  if (source == "gamepad") read_remembered_pad(settings, record);
  record->skip_launcher = 0;
  record->screen_layout = settings.get("display", "screen_layout", "stacked") == "separate" ? 1 : 0;
  record->resolution = std::clamp(settings.get_int("graphics", "resolution", 3), 1, 4);
  for (int i = 0; i < kDsButtonCount; ++i) {
    record->key_binds[0][i] = static_cast<int32_t>(controls.keys[i]);
    record->pad_binds[0][i] = static_cast<int32_t>(controls.pads[i]);
  }
}

void fill_default_settings(const RecompLauncherCSettings& settings,
                           RecompLauncherCSettings* defaults) {
  *defaults = settings;
  defaults->resolution = 3;
  defaults->fullscreen = 0;
  defaults->screen_layout = 0;
  defaults->window_scale = kDefaultWindowScale;
  defaults->linear_filtering = 0;
  defaults->volume = kDefaultVolume;
  defaults->deadzone[0] = kDefaultDeadzone;
  Controls factory = default_controls();
  for (int i = 0; i < kDsButtonCount; ++i) {
    defaults->key_binds[0][i] = static_cast<int32_t>(factory.keys[i]);
    defaults->pad_binds[0][i] = static_cast<int32_t>(factory.pads[i]);
  }
}

Controls controls_from_settings(const RecompLauncherCSettings& record) {
  Controls controls{};
  for (int i = 0; i < kDsButtonCount; ++i) {
    controls.keys[i] = static_cast<uint32_t>(record.key_binds[0][i]);
    controls.pads[i] = static_cast<uint32_t>(record.pad_binds[0][i]);
  }
  return controls;
}

std::string chosen_rom(const char* buffer, const std::string& start_rom) {
  return buffer && buffer[0] ? std::string(buffer) : start_rom;
}

void store_window_choices(SettingsFile& settings, const RecompLauncherCSettings& record) {
  if (record.resolution >= 1 && record.resolution <= 4) {
    settings.set("graphics", "resolution", std::to_string(record.resolution));
  }
  int fullscreen = std::clamp(record.fullscreen, 0, 2);
  settings.set("display", "fullscreen", SettingsFile::text(kFullscreen[fullscreen]));
  settings.set("display", "screen_layout",
               SettingsFile::text(record.screen_layout == 1 ? "separate" : "stacked"));
  settings.set("launcher", "skip", record.skip_launcher ? "true" : "false");
  settings.set("display", "window_scale", std::to_string(std::clamp(record.window_scale, 1, kMaxWindowScale)));
  settings.set("graphics", "linear_filtering", record.linear_filtering ? "true" : "false");
  settings.set("audio", "volume", std::to_string(std::clamp(record.volume, 0, 100)));
  settings.set("input", "deadzone", std::to_string(std::clamp(record.deadzone[0], 0, 100)));
  store_input_source(settings, record);
}

void store_chosen_rom(SettingsFile& settings, int window_result, const std::string& rom) {
  if (window_result == 1) return;
  // A line break in the name would start new lines of the file, and bytes
  // that are not UTF-8 make it no TOML at all; the window refuses such a file
  // when it is chosen, and nothing else may write one.
  if (!outside_text::check(rom, outside_text::Use::kText).ok()) return;
  settings.set("launcher", "rom", SettingsFile::text(rom));
}

bool save_settings_file(const std::filesystem::path& path, const SettingsFile& settings) {
  std::string bytes = settings.serialize();
  return platform_write_file_atomic(utf8(path), bytes.data(), bytes.size(), nullptr);
}

}  // namespace velm
