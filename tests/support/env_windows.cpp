#include "env.h"

#include <cstdlib>

// Windows' C library has no empty values: "" removes the variable.
void lngtest_set_env(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }
