// Made-up controls tables for the test host: the consoles' real tables belong
// to their games, so the host hands the bind modules tables of its own, with
// inputs named after the controller page's buttons and plain default keys.
#pragma once

#include <string>

// Configures the bind modules and gamepad profile stores of `system` (the
// host's short name: psx, snes, n64, nes, genesis, gb, gbc). Other systems
// have none.
void install_test_bind_tables(const std::string& system);
