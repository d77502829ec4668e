/*
 * Tests how the launcher builds the game's command line and log path for an installed layout and
 * for a developer layout, that a non-ASCII ROM path is passed on unchanged, and how a run ID is
 * formed from local time.
 */
#include "shell/app/game_launch.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A relative path the launcher builds, as this system writes it ('\\' on Windows).
std::string native(std::string path) {
  // Expectations are written with '/', and this turns them into what the launcher builds on the
  // running system.
  std::replace(path.begin(), path.end(), '/', platform_path_separator());
  return path;
}

velm::Layout release() {
  // Every field is set here, unlike the developer layout below, which names only the executable.
  velm::Layout l;
  l.root = "/games/larkmoor";
  l.game_dir = "/games/larkmoor/game";
  l.game_exe = "/games/larkmoor/game/cobalt_runner";
  l.installed = true;
  l.setup_enabled = true;
  return l;
}

TEST(GameLaunch, ReleaseCommandLine) {
  std::vector<std::string> expected = {
      "/games/larkmoor/game/cobalt_runner", "bios", "--rom", "my rom.nds", "--config", "game.toml",
      "--interactive", "--freebios", "--generated-firmware", "--boot", "direct", "--rtc-host",
      "--save-path", "velm.sav", "--firmware-state-path", native("bios/firmware-state.bin"),
      "--diagnostics", "off", "--no-coverage-manifest"};
  // The release line turns diagnostics off and asks for no coverage manifest, so the run ID does
  // not appear in it.
  EXPECT_EQ(velm::game_arguments(release(), "my rom.nds", "run-20261213-140000"), expected);
  EXPECT_EQ(velm::game_log_path(release()), native("logs/last-run.log"));
}

TEST(GameLaunch, DeveloperCommandLineNamesTheCoverageManifestPerRun) {
  velm::Layout dev;
  dev.game_exe = "/velm/cobalt/runner/build-velm/cobalt_runner";
  std::vector<std::string> args = velm::game_arguments(dev, "velm.nds", "run-20261213-140001");
  // Only the last four arguments are checked: a diagnostics folder and a manifest file named after
  // the run ID.
  std::vector<std::string> tail(args.end() - 4, args.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"--diagnostics-dir", native("generated/diagnostics"),
                                            "--coverage-manifest",
                                            native("generated/coverage/run-20261213-140001.json")}));
  EXPECT_EQ(velm::game_log_path(dev), native("generated/logs/last-run.log"));
}

TEST(GameLaunch, NonAsciiRomPathIsPassedAsItIsWithoutShortNames) {
  std::vector<std::string> args = velm::game_arguments(release(), "/roms/\xC3\xA9t\xC3\xA9.nds", "r");
  // Index 3 is the value after --rom.
  EXPECT_EQ(args[3], "/roms/\xC3\xA9t\xC3\xA9.nds");
}

TEST(GameLaunch, RunIdIsLocalTimeStamp) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  // tm_mon counts from 0, so 11 is the twelfth month; a tm_isdst of -1 lets mktime decide daylight
  // saving, so the local time reads back with the same fields.
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  t.tm_isdst = -1;
  // The single-digit hour, minute and second are zero-padded to two digits.
  EXPECT_EQ(velm::run_id(std::mktime(&t)), "run-20261213-090507");
}

}  // namespace
