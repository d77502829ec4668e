// The last verified ROM's digests, kept so that start-up need not hash the
// same file again: reused while the file's volume, index (inode), size and
// last-write time are what they were when it was hashed.
#pragma once

#include "platform/platform.h"

#include <cstdint>

struct LauncherRomDigests {
  uint32_t crc32 = 0;
  uint8_t sha256[32] = {};
  char sha1_hex[41] = {};
};

// The file that holds them, in the current folder (the installation's).
extern const char kLauncherRomDigestFile[];

// The remembered digests of `path` when its identity is unchanged.
bool launcher_rom_digests_recall(const char* path, const PlatformFileId& id, LauncherRomDigests* out);

// Remembers the digests of a verified ROM (replacing any earlier one).
void launcher_rom_digests_remember(const char* path, const PlatformFileId& id, const LauncherRomDigests& digests);
