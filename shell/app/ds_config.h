// The DS configuration of the launcher window.
#pragma once

#include "launcher/host/launcher_ng_capi.h"

namespace velm {

// SHA-1 of the one supported cartridge image; set at build time.
extern const char kRomSha1[];
extern const char* const kSha1[];
extern const char kAboutText[];

// Fills `config` (already zeroed) with this game's values; `defaults` and
// `mods` are pointed at as given (either may be null).
void fill_ds_config(RecompLauncherCConfig* config, const RecompLauncherCSettings* defaults,
                    const RecompLauncherCModCallbacks* mods, const char* box_art_path);

}  // namespace velm
