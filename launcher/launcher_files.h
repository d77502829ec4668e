// File and folder choices: the desktop's dialogs and their self-test.
#pragma once

// When VESPERKIT_PICKER_SELFTEST asks for it, opens the desktop's open-file
// dialog once and prints what came back instead of running the window.
// True when the self-test ran.
bool launcher_file_picker_selftest();

// Whether a desktop file dialog can be shown on this machine.
bool launcher_native_dialog_available();

// Blocks on the desktop's open-file dialog. 1: chosen (path in `out`),
// 0: cancelled, -1: no dialog could run.
int launcher_native_open_file(const char* title, const char* const* patterns, int pattern_count,
                              const char* filter_label, const char* start, char* out, int out_size);
