/*
 * Keeps the digests of one ROM in a single-line file, so they can be reused while that file's
 * identity is unchanged. The remember function writes the identity fields, the CRC32, the SHA-256
 * as hex, the SHA-1 hex and the path on one line. The recall function reads that line back, checks
 * every identity field and the path, and then decodes the digests.
 */
#include "launcher/model/launcher_model_rom_digest.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

const char kLauncherRomDigestFile[] = "rom-digest.cfg";

namespace {

constexpr size_t kLineMax = 2048;

bool hex_bytes(const char* text, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    unsigned value = 0;
    if (std::sscanf(text + 2 * i, "%2x", &value) != 1) return false;
    out[i] = static_cast<uint8_t>(value);
  }
  return true;
}

bool lower_hex(const char* text, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

// One line: volume index size mtime crc32 sha256 sha1 path.
bool launcher_rom_digests_recall(const char* path, const PlatformFileId& id, LauncherRomDigests* out) {
  std::string text;
  // Reads at most kLineMax-1 bytes, which is the longest line the remember function can write.
  if (!platform_read_file_range(kLauncherRomDigestFile, 0, kLineMax - 1, &text).ok()) return false;
  // When there is no line break, find_first_of returns npos, and min keeps the whole text.
  text.resize(std::min(text.find_first_of("\r\n"), text.size()));
  if (text.find('\0') != std::string::npos) return false;  // not a line we wrote
  const char* line = text.c_str();

  uint64_t volume = 0, index = 0, size = 0;
  int64_t mtime = 0;
  unsigned crc = 0;
  char sha256[65] = {}, sha1[41] = {};
  int used = 0;
  // %n marks the offset just past the SHA-1 and its trailing blanks, so line+used is the rest of
  // the line. A path can therefore contain spaces.
  if (std::sscanf(line, "%" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNd64 " %8x %64s %40s %n", &volume, &index, &size,
                  &mtime, &crc, sha256, sha1, &used) != 7 ||
      used <= 0) {
    return false;
  }
  if (volume != id.volume || index != id.index || size != id.size || mtime != id.mtime_ns) return false;
  if (std::strcmp(line + used, path) != 0) return false;
  // The SHA-1 is stored as text, so it must already be lowercase hex.
  if (std::strlen(sha256) != 64 || std::strlen(sha1) != 40 || !lower_hex(sha1, 40)) return false;
  LauncherRomDigests d;
  if (!hex_bytes(sha256, d.sha256, 32)) return false;
  d.crc32 = crc;
  std::memcpy(d.sha1_hex, sha1, sizeof d.sha1_hex);
  *out = d;
  return true;
}

void launcher_rom_digests_remember(const char* path, const PlatformFileId& id, const LauncherRomDigests& digests) {
  char sha256[65];
  for (int i = 0; i < 32; ++i) std::snprintf(sha256 + 2 * i, 3, "%02x", digests.sha256[i]);
  char line[kLineMax];
  const int n = std::snprintf(line, sizeof line, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64 " %08x %s %s %s\n",
                              id.volume, id.index, id.size, id.mtime_ns, static_cast<unsigned>(digests.crc32), sha256,
                              digests.sha1_hex, path);
  // A result of sizeof line or more means the text was truncated, for example by a long path.
  // Nothing is written then.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof line) return;
  // Our own cache: a link placed at its name is replaced, never written through.
  platform_write_own_file(kLauncherRomDigestFile, line, static_cast<size_t>(n), nullptr);
}
