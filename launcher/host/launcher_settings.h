// The launcher settings file (config.ini) of the Super Nintendo host: applied
// to the settings record before the window opens, and the changed settings
// written back after it closes. Every other system keeps its settings
// elsewhere, so for them both calls return at once.
#pragma once

#include "launcher/host/launcher_ng_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when `config` names "SUPER NINTENDO" (any case), else 0.
int launcher_settings_supported(const RecompLauncherCConfig* config);

// Applies the file to `settings`; a missing file changes nothing, an
// unreadable one is reported on standard error and changes nothing.
void launcher_settings_load(RecompLauncherCSettings* settings, const RecompLauncherCConfig* config);

// Writes each setting whose value in `current` differs from `snapshot`, all
// in one atomic replace of the file, keeping every other line.
void launcher_settings_save(const RecompLauncherCSettings* current, const RecompLauncherCSettings* snapshot,
                            const RecompLauncherCConfig* config);

#ifdef __cplusplus
}
#endif
