// The environment. setenv and unsetenv may move or free what environ points
// to, so every change and every read here happens under one lock, and a
// child's environment is a copy taken under it: no thread of ours reads the
// table while another changes it.
#include "platform/linux/platform_linux.h"

#include <cstdlib>
#include <mutex>

extern char** environ;

namespace {

std::mutex& env_lock() {
  static std::mutex s_lock;
  return s_lock;
}

// Sets `name` to `value`; null removes it.
bool put(const char* name, const char* value) {
  if (!name || !*name) return false;
  std::lock_guard<std::mutex> guard(env_lock());
  return value ? setenv(name, value, 1) == 0 : unsetenv(name) == 0;
}

}  // namespace

std::string linux_env_get(const char* name) {
  if (!name) return {};
  std::lock_guard<std::mutex> guard(env_lock());
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool linux_env_set(const char* name, const char* value) { return put(name, value && *value ? value : nullptr); }

bool platform_env_put(const char* name, const char* value) { return put(name, value); }

std::vector<std::string> linux_env_snapshot() {
  std::lock_guard<std::mutex> guard(env_lock());
  std::vector<std::string> copy;
  for (char** e = environ; e && *e; ++e) copy.emplace_back(*e);
  return copy;
}
