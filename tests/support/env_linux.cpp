#include "env.h"

#include <cstdlib>

void lngtest_set_env(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}
