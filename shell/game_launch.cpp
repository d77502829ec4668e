/*
 * Starts the game as a child process and reports how it went. start_game takes a run id from the
 * current local time and, for a layout without setup, puts the developer toolchain folder at the
 * front of PATH. It then makes the log and bios folders, spawns the game with the argument list
 * from game_arguments, and sends its output to the log file. It waits for the game to end and
 * shows a message box when the start fails or the exit code is not 0. The argument list differs
 * only in its diagnostics flags, which depend on setup_enabled.
 */
#include "shell/game_launch.h"

#include "platform/platform.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>

namespace velm {
namespace {

// Where the developer machine keeps the compiler runtime the game links with.
const char kDevRuntimeDir[] = "/velm/toolchain/bin";

// Both folders are relative, so they resolve against the current folder, which main sets to the
// layout's root.
std::string log_folder(const Layout& layout) {
  return layout.installed ? "logs" : "generated/logs";
}

void prepend_dev_runtime_to_path() {
  std::string previous = platform_env_get("PATH");
  // With a PATH of "/usr/bin" this gives "/velm/toolchain/bin:/usr/bin"; an empty PATH gives the
  // folder alone, with no trailing colon.
  std::string path = std::string(kDevRuntimeDir) + (previous.empty() ? "" : ":" + previous);
  platform_env_set("PATH", path.c_str());
}

std::string hex_code(int code) {
  char text[16];
  // The unsigned cast prints a negative code as its 32-bit pattern, so -1 shows as "0xFFFFFFFF";
  // the 10 characters and terminator fit in 16.
  std::snprintf(text, sizeof text, "0x%08" PRIX32, static_cast<uint32_t>(code));
  return text;
}

}  // namespace

// Gives "run-" plus an 8-digit date and a 6-digit time in local time; the 19 characters fit in 32.
std::string run_id(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "run-%Y%m%d-%H%M%S", &local);
  return text;
}

std::string game_log_path(const Layout& layout) { return log_folder(layout) + "/last-run.log"; }

std::vector<std::string> game_arguments(const Layout& layout, const std::string& rom,
                                        const std::string& id) {
  std::vector<std::string> args = {
      layout.game_exe.string(),
      "bios",
      "--rom",
      ascii_path(std::filesystem::path(rom)).string(),
      "--config",
      "game.toml",
      "--interactive",
      "--freebios",
      "--generated-firmware",
      "--boot",
      "direct",
      "--rtc-host",
      "--save-path",
      "velm.sav",
      "--firmware-state-path",
      "bios/firmware-state.bin",
  };
  // Without setup, each run writes its coverage manifest under its own run id, so one run never
  // overwrites another's manifest.
  if (layout.setup_enabled) {
    args.insert(args.end(), {"--diagnostics", "off", "--no-coverage-manifest"});
  } else {
    args.insert(args.end(), {"--diagnostics-dir", "generated/diagnostics", "--coverage-manifest",
                             "generated/coverage/" + id + ".json"});
  }
  return args;
}

int start_game(const Layout& layout, const std::string& rom) {
  std::string id = run_id(std::time(nullptr));
  // Setup-test layouts also have setup_enabled set, so only the plain developer layout changes
  // PATH.
  if (!layout.setup_enabled) prepend_dev_runtime_to_path();
  std::error_code ignored;
  std::filesystem::create_directories(log_folder(layout), ignored);
  std::filesystem::create_directories("bios", ignored);

  PlatformSpawn spawn;
  spawn.argv = game_arguments(layout, rom, id);
  spawn.output = PLATFORM_OUTPUT_FILE;
  spawn.output_path = game_log_path(layout);
  int error = 0;
  PlatformProcess* game = platform_process_start(spawn, &error);
  if (!game) {
    platform_message_box("The game couldn't start (system error " + std::to_string(error) + ": " +
                         platform_error_text(error) + "):\n" + layout.game_exe.string());
    return 1;
  }
  // A failed wait is forced to 1, so a run whose end could not be seen is reported as an error,
  // never as success.
  int code = 1;
  bool waited = platform_process_wait(game, &code);
  platform_process_close(game);
  if (!waited) code = 1;
  if (code != 0) {
    platform_message_box("The game stopped with an error (" + hex_code(code) +
                         "). What it printed is in " + game_log_path(layout) + ".");
  }
  return code;
}

}  // namespace velm
