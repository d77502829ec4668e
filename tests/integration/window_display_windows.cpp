#include "window_display.h"

#include <windows.h>

// Every program of a session draws on its desktop; a service has none.
bool lngtest_window_display_ready() { return GetDesktopWindow() != nullptr; }
