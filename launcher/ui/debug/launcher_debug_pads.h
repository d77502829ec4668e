// Test-only gamepads for the debug script: virtual controllers that a script
// plugs in, presses and pulls out. Enabled only when LNG_TEST_PADS is "1".
#pragma once

// Runs `command` when it is one of the pad commands:
//   padattach[:name]           plug in a virtual gamepad (name "Test Pad" by default)
//   paddetach                  pull out the most recently attached one
//   padbtn:<button>,<0|1>      release or press a button (SDL name, as "a" or "dpup", or number)
//   padtap:<button>            press a button now and let it go at the script's next step
//   padaxis:<axis>,<value>     move an axis (SDL name, as "leftx", or number) to -32768..32767
// Returns false for any other command, and for every command while disabled.
bool launcher_debug_pad_command(const char* command);

// Lets go of the button of the last padtap: true when one was held, which
// takes the script's step (a press and its release need a frame between them).
bool launcher_debug_pads_end_tap();

// Pulls out every pad the script attached.
void launcher_debug_pads_detach_all();
