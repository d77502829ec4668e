// Starting the window's game for an online match negotiated by another process.
#pragma once

#include "launcher/host/launcher_ng_capi.h"

// Takes over the match whose launch record RECOMP_NETPLAY_LAUNCH names (the
// variable is removed so children do not inherit it). Returns 0 and fills
// the out path on success, 1 on failure; both write "<record>.status".
int launcher_netplay_handoff(const char* record_path, RecompLauncherCSettings* settings,
                             const RecompLauncherCConfig* config, const char* rom_path,
                             char* out_rom_path, int32_t out_size);
