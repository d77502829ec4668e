// A property check that names the property and its line when it fails: the
// replay tests have no stack trace to tell.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : fuzz_check_failed(__FILE__, __LINE__, #cond))

[[noreturn]] inline void fuzz_check_failed(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::abort();
}
