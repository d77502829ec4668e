// The chosen game file: verification by digest, the Play rule, and the
// sidecar files through which the choice survives between runs.
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"
#include "launcher/model/launcher_model_internal.h"
#include "platform/platform.h"

#include <SDL3/SDL_filesystem.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/model/launcher_model_rom_digest.h"
#include "util/digest_stream.h"
#include "util/outside_text.h"
#include "util/sha1.h"

namespace {

constexpr char kSbiMessage[] = "Select a supported disc first, then select its matching SBI file.";
// "This file's path holds a control character (U+000A), so ...".
constexpr char kUnusableNameMessage[] = "This file's path %s, so it can't be used. Rename the file and choose it again.";
constexpr size_t kSidecarPathMax = 1024;  // candidates and cached paths: at most 1,023 characters

char s_exe_dir_override[kSidecarPathMax];
bool s_has_exe_dir_override = false;
char s_exe_dir[kSidecarPathMax];

struct File {
  std::FILE* f;
  ~File() {
    if (f != nullptr) std::fclose(f);
  }
};

// Only regular files are read, and opening one never blocks on a FIFO. The
// ROM itself is streamed through its digests; everything else is read whole.
std::FILE* open_regular(const char* path) { return platform_open_regular_file(path, nullptr); }

// A regular file that opens for reading.
bool readable(const char* path) {
  std::string nothing;
  return platform_read_file_range(path, 0, 0, &nothing).ok();
}

bool ends_with_sbi(const char* path) {
  const size_t n = std::strlen(path);
  if (n < 4) return false;
  const char* e = path + n - 4;
  return e[0] == '.' && (e[1] | 0x20) == 's' && (e[2] | 0x20) == 'b' && (e[3] | 0x20) == 'i';
}

// Size of an open file; -1 when the system will not say.
int64_t file_size(std::FILE* f) { return platform_stream_size(f); }

bool sha1_entry_matches(const char* entry, const char* hex) {
  if (entry == nullptr) return false;
  for (int i = 0; i < 40; ++i) {
    char c = entry[i];
    if (c == '\0') return false;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != hex[i]) return false;
  }
  return entry[40] == '\0';  // 41 characters or more never match
}

// Bytes at the start that are not the game: an iNES file's 16-byte header, or
// a 512-byte copier header (size modulo 1 KiB is 512).
int64_t header_bytes(std::FILE* f, int64_t n) {
  unsigned char magic[4] = {};
  const bool got = std::fread(magic, 1, sizeof magic, f) == sizeof magic;
  if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
  if (n > 16 && got && std::memcmp(magic, "NES\x1a", 4) == 0) return 16;
  return n % 1024 == 512 ? 512 : 0;
}

// Hashes the n bytes of f once, in fixed-size chunks so that memory stays
// flat whatever the ROM's size, with SHA-1 on a second core.
bool compute_digests(std::FILE* f, int64_t n, bool want_sha1, LauncherRomDigests* out) {
  const int64_t skip = header_bytes(f, n);
  if (skip < 0 || std::fseek(f, static_cast<long>(skip), SEEK_SET) != 0) return false;
  const unsigned sha1 = want_sha1 ? unsigned(VESPERKIT_DIGEST_SHA1) : 0u;
  const unsigned which = VESPERKIT_DIGEST_CRC32 | VESPERKIT_DIGEST_SHA256 | sha1;
  VesperkitFileDigests d;
  if (!vesperkit_digest_stream(f, static_cast<uint64_t>(n - skip), which, &d)) return false;
  out->crc32 = d.crc32;
  std::memcpy(out->sha256, d.sha256, sizeof out->sha256);
  if (want_sha1) vesperkit_sha1_hex(d.sha1, out->sha1_hex);
  return true;
}

void apply_digests(LauncherModel* m, const LauncherRomDigests& d, bool want_sha1) {
  m->crc_match = m->check_rom_crc32 && d.crc32 == m->rom_crc32;
  if (m->rom_sha256 != nullptr) {
    for (int i = 0; i < m->rom_sha256_count && !m->sha256_match; ++i)
      m->sha256_match = std::memcmp(m->rom_sha256[i], d.sha256, sizeof d.sha256) == 0;
  }
  if (want_sha1) {
    std::memcpy(m->rom_sha1_hex, d.sha1_hex, sizeof d.sha1_hex);
    for (uint64_t i = 0; i < m->rom_sha1_count && !m->sha1_match; ++i)
      m->sha1_match = sha1_entry_matches(m->rom_sha1_list[i], m->rom_sha1_hex);
  }
}

// The digests of the file, reused from the last verified ROM while the file
// is unchanged, so that a start with the usual ROM does not hash it again.
// Any short read leaves every flag false.
void hash_rom(LauncherModel* m, std::FILE* f, int64_t n) {
  const bool want_sha1 = m->rom_sha1_list != nullptr && m->rom_sha1_count > 0;
  PlatformFileId id;
  const bool known = platform_file_identity(f, &id);
  LauncherRomDigests digests;
  if (known && want_sha1 && launcher_rom_digests_recall(m->rom_path, id, &digests)) {
    apply_digests(m, digests, want_sha1);
    return;
  }
  if (!compute_digests(f, n, want_sha1, &digests)) return;
  apply_digests(m, digests, want_sha1);
  if (known && want_sha1 && launcher_model_rom_verified(m)) launcher_rom_digests_remember(m->rom_path, id, digests);
}

bool criteria_configured(const LauncherModel* m) {
  return m->check_rom_crc32 || (m->rom_sha256 != nullptr && m->rom_sha256_count > 0) ||
         (m->rom_sha1_list != nullptr && m->rom_sha1_count > 0);
}

// Every configured criterion matches; true when none is configured.
bool criteria_match(const LauncherModel* m) {
  if (m->check_rom_crc32 && !(m->has_rom && m->crc_match)) return false;
  if (m->rom_sha256 != nullptr && m->rom_sha256_count > 0 && !m->sha256_match) return false;
  if (m->rom_sha1_list != nullptr && m->rom_sha1_count > 0 && !m->sha1_match) return false;
  return true;
}

// The sidecar's two places: as named (the current folder unless the name has
// a folder of its own), then the executable's folder. False when the
// candidate would not fit.
bool sidecar_candidate(const char* name, int which, char* out, size_t out_size) {
  int n;
  if (which == 0) {
    n = std::snprintf(out, out_size, "%s", name);
  } else {
    const char* dir = launcher_model_exe_dir();
    if (dir[0] == '\0') return false;
    n = std::snprintf(out, out_size, "%s/%s", dir, name);
  }
  return n > 0 && static_cast<size_t>(n) < out_size;
}

bool absolute_path(const char* path, char* out, size_t out_size) {
  try {
    // UTF-8 in and out, whatever the system's own path encoding.
    std::u8string in(reinterpret_cast<const char8_t*>(path));
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(in), ec).lexically_normal();
    if (ec) return false;
    const std::u8string text = abs.u8string();
    if (text.empty() || text.size() >= out_size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
  } catch (...) {
    return false;  // nothing may leave this C interface
  }
}

}  // namespace

extern "C" {

// ---- Executable folder ---------------------------------------------------------

void launcher_model_set_exe_dir_override(const char* dir) {
  s_has_exe_dir_override = dir != nullptr;
  launcher_copy_text(s_exe_dir_override, sizeof s_exe_dir_override, dir);
}

const char* launcher_model_exe_dir(void) {
  const char* base = s_has_exe_dir_override ? s_exe_dir_override : SDL_GetBasePath();
  launcher_copy_text(s_exe_dir, sizeof s_exe_dir, base);
  // SDL ends the folder with a separator; the sidecar join adds its own.
  size_t n = std::strlen(s_exe_dir);
  while (n > 0 && (s_exe_dir[n - 1] == '/' || s_exe_dir[n - 1] == '\\')) s_exe_dir[--n] = '\0';
  return s_exe_dir;
}

// ---- Sidecars ------------------------------------------------------------------

bool launcher_model_regular_file(const char* path) { return path != nullptr && readable(path); }

bool launcher_model_unusable_text(const char* text) {
  return text != nullptr && !outside_text::check(text, outside_text::Use::kText).ok();
}

bool launcher_model_read_cached_rom(const char* name, char* out, size_t out_size) {
  if (name == nullptr || name[0] == '\0' || out == nullptr || out_size == 0) return false;
  for (int which = 0; which < 2; ++which) {
    char candidate[kSidecarPathMax];
    if (!sidecar_candidate(name, which, candidate, sizeof candidate)) continue;
    // One line: the path, at most 1,023 characters; a longer one is cut and then not found.
    std::string line;
    if (!platform_read_file_range(candidate, 0, kSidecarPathMax - 1, &line).ok()) continue;
    line.resize(std::min(line.find('\n'), line.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool clean = line.find('\0') == std::string::npos && !launcher_model_unusable_text(line.c_str());
    if (line.empty() || !clean || !readable(line.c_str())) continue;
    launcher_copy_text(out, out_size, line.c_str());
    return true;
  }
  return false;
}

// Writes the ROM's absolute path into the sidecar's two places.
static void write_sidecar(const LauncherModel* m) {
  char absolute[kSidecarPathMax];
  if (!absolute_path(m->rom_path, absolute, sizeof absolute)) return;

  const char* name = m->sidecar_name != nullptr && m->sidecar_name[0] != '\0' ? m->sidecar_name : "rom.cfg";
  char text[kSidecarPathMax + 1];
  const int length = std::snprintf(text, sizeof text, "%s\n", absolute);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof text) return;
  for (int which = 0; which < 2; ++which) {
    char candidate[kSidecarPathMax];
    if (!sidecar_candidate(name, which, candidate, sizeof candidate)) continue;
    platform_write_file_atomic(candidate, text, static_cast<size_t>(length), nullptr);
  }
}

void launcher_model_persist_rom(const LauncherModel* m) {
  if (m == nullptr) return;
  // Disc games keep their own sidecars, written when their setup finishes.
  if (m->profile != nullptr && m->profile->uses_discs) return;
  if (m->rom_path[0] == '\0' || launcher_model_unusable_text(m->rom_path) || !readable(m->rom_path)) return;
  if (!criteria_match(m)) return;
  write_sidecar(m);
}

void launcher_model_persist_disc(const LauncherModel* m) {
  if (m == nullptr || m->profile == nullptr || !m->profile->uses_discs) return;
  if (m->rom_path[0] == '\0' || launcher_model_unusable_text(m->rom_path) || !readable(m->rom_path)) return;
  write_sidecar(m);
}

// ---- ROM choice ----------------------------------------------------------------

void launcher_model_set_rom(LauncherModel* model, const char* path) {
  if (model == nullptr) return;
  if (path == nullptr) path = "";

  // A subchannel file belongs to a disc image. Without a disc-identity hook
  // there is nothing to pair it with: say so and keep the current choice.
  if (ends_with_sbi(path)) {
    launcher_copy_text(model->status_text, sizeof model->status_text, kSbiMessage);
    return;
  }
  // A line break in a name would become new lines in the files that remember
  // the choice, and bytes that are not UTF-8 spoil them: refuse it here, where
  // it is chosen, and keep the current one.
  const outside_text::Check name = outside_text::check(path, outside_text::Use::kText);
  if (!name.ok()) {
    std::snprintf(model->status_text, sizeof model->status_text, kUnusableNameMessage, name.why().c_str());
    return;
  }

  // A cut path would name another file, or none: refuse it whole.
  if (std::strlen(path) >= sizeof model->rom_path) {
    std::snprintf(model->status_text, sizeof model->status_text,
                  "That file's path is too long (%zu bytes; the most is %zu). Move it to a shorter path.",
                  std::strlen(path), sizeof model->rom_path - 1);
    return;
  }

  model->status_text[0] = '\0';
  model->has_rom = path[0] != '\0';
  launcher_copy_text(model->rom_path, sizeof model->rom_path, path);
  model->rom_sha1_hex[0] = '\0';
  model->patched_rom_path[0] = '\0';
  launcher_copy_text(model->rom_display_name, sizeof model->rom_display_name,
                           model->has_rom ? launcher_model_file_part(model->rom_path) : "(none)");
  model->rom_size_text[0] = '\0';
  model->crc_match = false;
  model->sha256_match = false;
  model->sha1_match = false;

  if (model->has_rom) {
    File file{open_regular(model->rom_path)};
    const int64_t n = file.f != nullptr ? file_size(file.f) : -1;
    if (n > 0 && n <= INT32_MAX) {
      std::snprintf(model->rom_size_text, sizeof model->rom_size_text, "%.2f MB (%ld Mbit)",
                    static_cast<double>(n) / 1048576.0, static_cast<long>(n >> 17));
      if (model->profile == nullptr || !model->profile->uses_discs) hash_rom(model, file.f, n);
    }
  }
  if (model->rom_size_text[0] == '\0') launcher_copy_text(model->rom_size_text, sizeof model->rom_size_text, "--");
  launcher_model_refresh_disc_verdict(model);
}

const char* launcher_model_rom_path(const LauncherModel* model) {
  return model != nullptr ? model->rom_path : "";
}

const char* launcher_model_effective_rom_path(const LauncherModel* model) {
  if (model == nullptr) return "";
  if (model->patched_rom_path[0] != '\0') return model->patched_rom_path;
  const char* msu1 = launcher_model_msu1_play_path(model);
  return msu1[0] != '\0' ? msu1 : model->rom_path;
}

bool launcher_model_rom_verified(const LauncherModel* model) {
  if (model == nullptr || !model->has_rom) return false;
  if (!criteria_configured(model)) return false;
  return criteria_match(model);
}

bool launcher_model_can_launch(const LauncherModel* model) {
  if (model == nullptr || !model->has_rom) return false;
  if (std::strcmp(model->rom_size_text, "--") == 0 || model->rom_size_text[0] == '\0') return false;
  // A disc game needs the host's verdict on its disc and every disc of the set.
  if (model->profile != nullptr && model->profile->uses_discs) {
    if (model->content.disc_verdict != 1 || !launcher_model_netplay_disc_ok(model)) return false;
  } else if (!criteria_match(model)) {
    return false;
  }
  if (launcher_model_bios_blocks_play(model)) return false;
  return !model->prep_busy;
}

}  // extern "C"
