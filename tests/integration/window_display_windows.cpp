#include "window_display.h"

// Every session a test runs in has its desktop; under Wine it is the X server
// that scripts/wine-xvfb-run.sh started and named in DISPLAY.
bool lngtest_window_display_ready() { return true; }
