// Starting the built game after the launcher window has closed.
#pragma once

#include "shell/app/layout.h"

#include <ctime>
#include <string>
#include <vector>

namespace velm {

// "run-YYYYmmdd-HHMMSS" of the local time `when`.
std::string run_id(std::time_t when);

// The log the game's output goes to, relative to the installation folder.
std::string game_log_path(const Layout& layout);

// The game's full argument vector, program path first.
std::vector<std::string> game_arguments(const Layout& layout, const std::string& rom,
                                        const std::string& run_id);

// Starts the game, sends its output to the log, waits for it and reports a
// failed start or an error exit in a message box. Returns the game's exit
// code, or 1 when it could not start.
int start_game(const Layout& layout, const std::string& rom);

}  // namespace velm
