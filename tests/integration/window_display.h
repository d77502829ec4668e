// Where the window tests open their windows: each system has its own small
// file.
#pragma once

// Points the launchers this test program starts at a display for their
// windows: on Linux the program's private Xvfb (started on first use), on
// Windows the desktop (under Wine, the X server scripts/wine-xvfb-run.sh
// started). False when there is none.
bool lngtest_window_display_ready();
