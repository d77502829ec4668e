// Made-up controls tables the test host gives the console bind modules.
#include "tools/test_host/test_bind_tables.h"

#include <SDL3/SDL_scancode.h>

#include "launcher/input/consoles/gb_binds.h"
#include "launcher/input/consoles/genesis_binds.h"
#include "launcher/input/consoles/n64_binds.h"
#include "launcher/input/consoles/n64_pad_binds.h"
#include "launcher/input/consoles/nes_binds.h"
#include "launcher/input/consoles/psx_binds.h"
#include "launcher/input/consoles/psx_pad_binds.h"
#include "launcher/input/consoles/snes_pad_binds.h"

namespace {

// Twenty-four inputs, one per generic button of the controller page.
const char* const kInputs[24] = {"up",     "down",   "left",   "right",  "face1",  "face2",
                                 "face3",  "face4",  "l1",     "l2",     "r1",     "r2",
                                 "l3",     "r3",     "start",  "select", "lup",    "ldown",
                                 "lleft",  "lright", "rup",    "rdown",  "rleft",  "rright"};

// Two keyboard slots per input: arrows, letters, and a second slot on the face buttons.
const int32_t kKeys[48] = {
    SDL_SCANCODE_UP, SDL_SCANCODE_W, SDL_SCANCODE_DOWN, SDL_SCANCODE_S, SDL_SCANCODE_LEFT, SDL_SCANCODE_A,
    SDL_SCANCODE_RIGHT, SDL_SCANCODE_D, SDL_SCANCODE_X, SDL_SCANCODE_K, SDL_SCANCODE_Z, SDL_SCANCODE_J,
    SDL_SCANCODE_C, 0, SDL_SCANCODE_V, 0, SDL_SCANCODE_Q, 0, SDL_SCANCODE_1, 0, SDL_SCANCODE_E, 0,
    SDL_SCANCODE_3, 0, SDL_SCANCODE_F, 0, SDL_SCANCODE_G, 0, SDL_SCANCODE_RETURN, 0, SDL_SCANCODE_RSHIFT, 0,
    SDL_SCANCODE_I, 0, SDL_SCANCODE_K, 0, SDL_SCANCODE_J, 0, SDL_SCANCODE_L, 0, SDL_SCANCODE_KP_8, 0,
    SDL_SCANCODE_KP_2, 0, SDL_SCANCODE_KP_4, 0, SDL_SCANCODE_KP_6, 0};

// Gamepad defaults in the same order as kInputs, so entry i belongs to kInputs[i]; for example
// "face1" gets "y".
const char* const kPadDefaults[24] = {"dpup",   "dpdown",  "dpleft", "dpright", "y",      "b",
                                      "a",      "x",       "leftshoulder", "lefttrigger+", "rightshoulder",
                                      "righttrigger+", "leftstick", "rightstick", "start", "back",
                                      "lefty-", "lefty+",  "leftx-", "leftx+",  "righty-", "righty+",
                                      "rightx-", "rightx+"};

// Both key tables share the inputs and the 48 key slots, two per input, and differ only in the
// last field: 4 here, 1 in kOnePlayer.
const VkBindTable kTable = {kInputs, 24, kKeys, "# Test host controls (made up for tests)\n", 4};
const VkBindTable kOnePlayer = {kInputs, 24, kKeys, "# Test host controls (made up for tests)\n", 1};
const VkPadSpec kPads = {kInputs, kPadDefaults, 24, 0, 4, 20, 0, "# Test host pad profiles (made up for tests)\n\n",
                         nullptr, 0};

}  // namespace

// Exact string match. Any other system name, such as "ds" or "gba", configures nothing. The tables
// are file-level constants, so the pointers handed over stay valid after return.
void install_test_bind_tables(const std::string& system) {
  if (system == "psx") {
    vk_psx_binds_configure(&kTable);
    vk_psx_pad_binds_configure(&kPads);
  } else if (system == "snes") {
    // SNES gets only a pad spec, while NES and Genesis get only a key table.
    vk_snes_pad_binds_configure(&kPads);
  } else if (system == "n64") {
    vk_n64_binds_configure(&kTable);
    vk_n64_pad_binds_configure(&kPads);
  } else if (system == "nes") {
    vk_nes_binds_configure(&kTable);
  } else if (system == "genesis") {
    vk_genesis_binds_configure(&kTable);
  } else if (system == "gb" || system == "gbc") {
    // gb and gbc share the table whose last field is 1.
    vk_gb_binds_configure(&kOnePlayer);
  }
}
