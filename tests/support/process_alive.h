// Looking at and ending processes by id from a test: one small file per
// system, so the tests themselves stay the same everywhere.
#pragma once

#include <cstdint>

// Whether `pid` still names a running process (one that has ended and only
// waits to be reaped counts as gone).
bool lngtest_process_alive(int64_t pid);
// Ends the process at once; for cleaning up after a failed test.
void lngtest_process_kill(int64_t pid);
