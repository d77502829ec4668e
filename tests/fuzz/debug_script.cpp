// The debug script (LNG_SCRIPT): any text splits into at most 64 commands,
// none empty, none starting with a blank, none holding a separator, and
// every command parses without side effects.
#include "launcher/ui/debug/launcher_debug_internal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char script[LAUNCHER_DEBUG_SCRIPT_SIZE];
  const size_t n = size < sizeof script - 1 ? size : sizeof script - 1;
  std::memcpy(script, data, n);
  script[n] = '\0';
  const char* cmds[LAUNCHER_DEBUG_MAX_COMMANDS];
  const int count = launcher_debug_split(script, cmds, LAUNCHER_DEBUG_MAX_COMMANDS);
  check(count >= 0 && count <= LAUNCHER_DEBUG_MAX_COMMANDS);
  for (int i = 0; i < count; ++i) {
    check(cmds[i] >= script && cmds[i] < script + sizeof script);
    check(cmds[i][0] != '\0' && cmds[i][0] != ' ' && std::strchr(cmds[i], ';') == nullptr);
    const LauncherDebugCommand c = launcher_debug_parse(cmds[i]);
    check(c.kind >= LAUNCHER_DEBUG_VIEW && c.kind <= LAUNCHER_DEBUG_UNKNOWN);
    if (c.kind == LAUNCHER_DEBUG_SIZE && c.valid) check(c.w > 0 && c.h > 0);
    if (c.kind == LAUNCHER_DEBUG_PLAYER) check(c.value >= 0 && c.value <= 7);
    if (c.arg != nullptr) check(std::strlen(c.arg) <= std::strlen(cmds[i]));
    (void)launcher_debug_needs_model(c.kind);
  }
  (void)launcher_debug_read_int(script);
  (void)launcher_debug_view_index(script);
  return 0;
}
