// The binding stores' console side (internal to launcher_binds*.cpp): which
// store a profile uses, and loading, showing and changing its bindings.
#pragma once

#include "launcher/model/launcher_model.h"

namespace launcher_binds {

// Where a profile's bindings live. The Super Nintendo keeps its keys in the
// generic store and its gamepad profiles in the launcher settings file.
enum class Store { generic, psx, n64, nes, genesis, gb, snes };

Store store_of(const LauncherModel* m);

// The module's input index of a profile button (the profile's generic
// button number, which the games' tables follow); -1 outside the profile.
int input_of(const LauncherModel* m, int button);

void console_load(LauncherModel* m, Store store, const char* store_path, const char* hotkey_path);
void console_refresh(LauncherModel* m, Store store);
// Keyboard slot 0 or 1 of one button; player 1-based. False when the store
// has no such binding.
bool console_set_key(LauncherModel* m, Store store, int player, int button, int slot, int code);
// One pad input (VK_BIND_PAD_* kind) of one button; player 1-based.
bool console_set_pad(LauncherModel* m, Store store, int player, int button, int kind, int code, char sign);
void console_reset(LauncherModel* m, Store store, int player);

// Around every change the page makes: the stores write their file at once,
// and when it took nothing, end_change reads the stores again (the page
// shows what the files hold) and puts the reason on the status line.
void begin_change();
void end_change(LauncherModel* m);

}  // namespace launcher_binds
