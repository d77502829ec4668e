// Start-up trace: one stderr line per mark with the time since the previous
// mark and since the first one. Decided once per process so that every mark
// of a run shares one time base.
#include "launcher/host/launcher_boot_timing.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

int s_on = -1;  // -1 not decided yet, 0 off, 1 on
Uint64 s_freq = 0;
Uint64 s_t0 = 0;
Uint64 s_prev = 0;

// The first variable that is set and not empty decides, even when it says off.
bool tracing_wanted() {
  const char* names[] = {"PSX_LAUNCHER_BOOT_TIMING", "LNG_BOOT_TIMING"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value && value[0]) return value[0] != '0';
  }
  return false;
}

void decide() {
  s_on = 0;
  if (!tracing_wanted()) return;
  s_freq = SDL_GetPerformanceFrequency();
  if (s_freq == 0) return;
  s_t0 = SDL_GetPerformanceCounter();
  s_prev = s_t0;
  s_on = 1;
}

double to_ms(Uint64 ticks) { return double(ticks) * 1000.0 / double(s_freq); }

}  // namespace

void launcher_boot_timing_mark(const char* label) {
  if (s_on < 0) decide();
  if (s_on != 1) return;
  Uint64 now = SDL_GetPerformanceCounter();
  // The counter is monotonic; guard anyway so a bad reading cannot wrap around.
  double since_prev = now >= s_prev ? to_ms(now - s_prev) : 0.0;
  double since_start = now >= s_t0 ? to_ms(now - s_t0) : 0.0;
  std::fprintf(stderr, "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n", since_prev, since_start,
               label && label[0] ? label : "?");
  s_prev = now;
  std::fflush(stderr);
}
