// Setting environment variables from a test: the C library's own calls differ
// by system, so each system has its own small file.
#pragma once

// Sets `name` to `value`; null removes it, "" sets it empty where the system
// keeps empty values (Windows removes it).
void lngtest_set_env(const char* name, const char* value);
