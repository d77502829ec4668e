// The first-run page: choose the ROM, build the game once, watch it build.
#pragma once

#include "shell/setup/build_job.h"
#include "shell/app/layout.h"

#include <string>

namespace velm::setup {

struct SetupPage {
  Layout layout;
  std::string version;
  bool built = false;
  std::string rom_error;  // shown under the ROM step after a rejected pick
  BuildJob job;
};

// The page's one record, made on first use and kept for the process.
SetupPage& page();

// True while the game still has to be built; the window shows this page then.
// Takes a finished build's result first (take_result).
bool needed();
// When the build has ended Done and that is not yet recorded: writes
// built.txt and marks the game built. Window thread.
void take_result();
// After the window has closed: cancels a build that is still running (with
// everything the tool started), waits for it, and takes its result.
void finish_with_window();
// Draws the whole page (window thread).
void draw();
// Opens the ROM picker and applies the choice.
void choose_rom();
// The three-step table and one step marker.
void draw_steps(bool rom_ok, bool compiler_ready, bool game_built);
void dot(bool done);
// The panel shown while the build runs.
void draw_running(const BuildStatus& status);

// Writes game/built.txt for `version`; false when it could not be written.
bool write_built_marker(const Layout& layout, const std::string& version);
// The message under the ROM step for a picked file that is not the right game.
extern const char kWrongRomMessage[];

}  // namespace velm::setup
