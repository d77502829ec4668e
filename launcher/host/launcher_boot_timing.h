/* Optional start-up trace on standard error (LNG_BOOT_TIMING). */
#ifndef LAUNCHER_BOOT_TIMING_H
#define LAUNCHER_BOOT_TIMING_H

#ifdef __cplusplus
extern "C" {
#endif

/* Writes one "[boot-timing]" line when tracing is on. */
void launcher_boot_timing_mark(const char* label);

#ifdef __cplusplus
}
#endif

#endif
