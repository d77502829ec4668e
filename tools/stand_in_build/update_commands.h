// The stand-in build tool's update commands (see update_commands.cpp).
#pragma once

#include <functional>
#include <string>

namespace stand_in {

// Prints one protocol line.
using Say = std::function<void(const std::string&)>;

bool is_update_command(const std::string& command);
// argv[1] is one of the update commands; returns the exit code.
int run_update_command(int argc, char** argv, const Say& say);

}  // namespace stand_in
