#include "window_display.h"

#include <windows.h>

// Every program of a session draws on its desktop; a service has none.
// Asking for the desktop also makes Wine start its desktop process now, from
// this test program, instead of from the first launcher that opens a window:
// started from there it would inherit the launcher's output pipe and hold it
// open after the launcher has ended, and reading the launcher's output would
// never finish.
bool lngtest_window_display_ready() { return GetDesktopWindow() != nullptr; }
