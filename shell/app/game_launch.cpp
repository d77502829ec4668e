#include "shell/app/game_launch.h"

#include "platform/platform.h"
#include "shell/app/log_caps.h"
#include "shell/app/text_util.h"
#include "util/capped_log.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <initializer_list>

namespace velm {
namespace {

constexpr size_t kOutputChunk = 64 * 1024;

// Where the developer machine keeps the compiler runtime the game links with.
std::string dev_runtime_dir() { return std::string(platform_dev_root()) + "/velm/toolchain/bin"; }

// A relative path of the given parts, written the way the system writes paths.
std::string system_path(std::initializer_list<const char*> parts) {
  std::string out;
  for (const char* part : parts) {
    if (!out.empty()) out.push_back(platform_path_separator());
    out += part;
  }
  return out;
}

std::string log_folder(const Layout& layout) {
  return layout.installed ? "logs" : system_path({"generated", "logs"});
}

void prepend_dev_runtime_to_path() {
  std::string previous = platform_env_get("PATH");
  std::string path = dev_runtime_dir();
  if (!previous.empty()) path += platform_path_list_separator() + previous;
  platform_env_set("PATH", path.c_str());
}

// Everything the game prints, into its log. Reading goes on when the log
// fails (a full disk), so the game never waits on a pipe nobody empties.
void copy_output(PlatformProcess* game, CappedLog* log) {
  std::vector<char> buffer(kOutputChunk);
  int64_t n;
  while ((n = platform_process_read(game, buffer.data(), buffer.size())) > 0) {
    log->write(buffer.data(), size_t(n));
  }
}

std::string hex_code(int code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, static_cast<uint32_t>(code));
  return text;
}

}  // namespace

std::string run_id(std::time_t when) {
  std::tm local{};
  platform_local_time(int64_t(when), &local);
  char text[32];
  std::strftime(text, sizeof text, "run-%Y%m%d-%H%M%S", &local);
  return text;
}

std::string game_log_path(const Layout& layout) {
  return log_folder(layout) + platform_path_separator() + "last-run.log";
}

std::vector<std::string> game_arguments(const Layout& layout, const std::string& rom,
                                        const std::string& id) {
  std::vector<std::string> args = {
      utf8(layout.game_exe),
      "bios",
      "--rom",
      utf8(ascii_path(path_of(rom))),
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
      system_path({"bios", "firmware-state.bin"}),
  };
  if (layout.setup_enabled) {
    args.insert(args.end(), {"--diagnostics", "off", "--no-coverage-manifest"});
  } else {
    args.insert(args.end(), {"--diagnostics-dir", system_path({"generated", "diagnostics"}),
                             "--coverage-manifest",
                             system_path({"generated", "coverage", (id + ".json").c_str()})});
  }
  return args;
}

int start_game(const Layout& layout, const std::string& rom) {
  std::string id = run_id(std::time(nullptr));
  if (!layout.setup_enabled) prepend_dev_runtime_to_path();
  std::error_code ignored;
  std::filesystem::create_directories(log_folder(layout), ignored);
  std::filesystem::create_directories("bios", ignored);

  // The game's output comes through the launcher, which waits for the game
  // anyway, so the log stays within its cap while the game runs. As a job,
  // the output ends with the game even when something it started still
  // holds it. Without a log the game simply shares the launcher's output.
  CappedLog log;
  bool logged = log.create(game_log_path(layout), kGameLogCap);
  PlatformSpawn spawn;
  spawn.argv = game_arguments(layout, rom, id);
  spawn.output = logged ? PLATFORM_OUTPUT_PIPE : PLATFORM_OUTPUT_INHERIT;
  spawn.job = logged;
  int error = 0;
  PlatformProcess* game = platform_process_start(spawn, &error);
  if (!game) {
    platform_message_box("The game couldn't start (" + platform_error_label(error) + "):\n" +
                         utf8(layout.game_exe));
    return 1;
  }
  if (logged) copy_output(game, &log);
  log.close();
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
