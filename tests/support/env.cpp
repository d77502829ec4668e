#include "env.h"

#include "platform/platform.h"

// Through the platform layer: UTF-8 whatever the system's code page.
void lngtest_set_env(const char* name, const char* value) { platform_env_put(name, value); }

// An empty value reads as unset: the platform layer does not tell them apart.
bool lngtest_get_env(const char* name, std::string* value) {
  *value = platform_env_get(name);
  return !value->empty();
}
