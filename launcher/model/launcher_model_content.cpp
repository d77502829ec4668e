// ROM patches, memory cards, cartridge saves and the MSU-1 patch on the model.
// Every file written here is a new file or an atomic replace; the user's ROM
// and patch files are only read.
#include "launcher/model/launcher_model_content.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "launcher/model/launcher_model_internal.h"
#include "launcher/host/launcher_text.h"
#include "platform/platform.h"
#include "util/crc32.h"
#include "util/ips_patch.h"
#include "util/memcard_format.h"
#include "util/sha1.h"

namespace {

void set_patch_message(LauncherModel* m, const char* text) {
  launcher_copy_text(m->content.patch_message, sizeof m->content.patch_message, text);
}

// Caps of the files read whole here: the largest cartridge any profile knows
// (a DS card) with a patch that may carry all of it, and a console's saves
// and memory cards, which are far smaller.
constexpr size_t kRomOrPatchCap = 512u << 20;
constexpr size_t kSaveCap = 16u << 20;

bool read_file(const std::string& path, std::string* out, size_t cap = kRomOrPatchCap) {
  return platform_read_file(path, cap, out).ok();
}

std::string sha1_text(const std::string& bytes) {
  uint8_t digest[20];
  char hex[41];
  vesperkit_sha1_compute(bytes.data(), bytes.size(), digest);
  vesperkit_sha1_hex(digest, hex);
  return hex;
}

// The extension of the file-name part (from its last dot), when shorter than 13.
std::string rom_extension(const std::string& path, const char* fallback) {
  size_t sep = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return fallback;
  std::string ext = path.substr(dot);
  return ext.size() < 13 ? ext : fallback;
}

bool write_atomic(const std::string& path, const std::string& bytes, std::string* error) {
  int err = 0;
  if (platform_write_file_atomic(path, bytes.data(), bytes.size(), &err)) return true;
  if (error) *error = platform_error_text(err);
  return false;
}

void clear_patch_result(LauncherModel* m) {
  m->patched_rom_path[0] = '\0';
  m->content.patched_sha1[0] = '\0';
}

// The largest image a patch may make for the console, and so the largest
// patch file read: its largest cartridge with room to spare (hacks and
// translations grow ROMs). Unknown consoles keep the general cap.
size_t largest_image(const LauncherModel* m) {
  static const struct {
    const char* id;
    size_t mib;
  } kLargest[] = {{"nds", 512}, {"n64", 128}, {"gba", 64}, {"snes", 16}, {"genesis", 16},
                  {"gbc", 16},  {"gb", 16},   {"nes", 8},  {"smsgg", 8}, {"vb", 8}};
  const char* id = m && m->profile ? m->profile->id : nullptr;
  for (const auto& l : kLargest) {
    if (id && std::strcmp(id, l.id) == 0) return l.mib << 20;
  }
  return ROM_PATCH_MAX_OUTPUT;
}

// A patch holds at most its result once over, with its records' headers.
size_t largest_patch(size_t image_cap) { return image_cap + (image_cap >> 3) + (1u << 16); }

// Reads the ROM and the patch within the caps and applies the patch; the
// reason on failure. `format` (when given) is the patch's (ROM_PATCH_*) and
// `patch_sha1` (when given) its digest.
bool apply_patch_file(size_t image_cap, const char* rom_path, const char* patch_path, std::string* result,
                      int* format, std::string* patch_sha1, const char** reason) {
  const size_t patch_cap = largest_patch(image_cap);
  std::string rom, patch;
  if (!read_file(rom_path, &rom, image_cap) || !read_file(patch_path, &patch, patch_cap)) {
    std::error_code ec;
    const bool huge = std::filesystem::file_size(patch_path, ec) > patch_cap && !ec;
    *reason = huge ? "The patch file is larger than any patch for this console, so it was not read."
                   : "Could not read the source ROM or patch file.";
    return false;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(patch.data());
  if (format) *format = ips_detect_format(bytes, patch.size());
  uint8_t* out = nullptr;
  size_t out_len = 0;
  if (!rom_patch_apply_capped(reinterpret_cast<const uint8_t*>(rom.data()), rom.size(), bytes, patch.size(),
                              image_cap, &out, &out_len)) {
    *reason = rom_patch_result_size(bytes, patch.size(), rom.size()) > image_cap
                  ? "The patch would make a ROM larger than any for this console, so it was not applied."
                  : "Patch rejected: wrong source, invalid data, or checksum failure.";
    return false;
  }
  result->assign(reinterpret_cast<const char*>(out), out_len);
  std::free(out);
  if (patch_sha1) *patch_sha1 = sha1_text(patch);
  return true;
}

// One preparation of the patched ROM, taken from the model on the window's
// thread, run on either thread, and given back on the window's thread. The
// run touches nothing else, so it may go on after the window has closed.
struct PatchWork {
  std::string rom_path, patch_path, cache_dir, rom_sha1, expected_sha1;
  size_t image_cap = 0;
  // The outcome: the cache file, the result's digests and what to tell the user.
  std::string cache_path, result_sha1, crc32;
  const char* message = nullptr;
};

// Never destroyed: a job left behind by a closed window may still use it.
PatchWork& g_patch_work = *new PatchWork();

// Steps 2 and 3 of preparing the patched ROM; the reason on failure.
bool take_patch_work(const LauncherModel* m, PatchWork* w, const char** reason) {
  if (!launcher_model_rom_verified(m) || !m->rom_sha1_hex[0]) {
    *reason = "The source ROM must verify before applying a patch.";
    return false;
  }
  const char* cache = m->content.patch_cache_dir;
  if (!m->settings.rom_patch_path[0] || !cache || !*cache) {
    *reason = "Patch file or cache directory is unavailable.";
    return false;
  }
  const char* expected = m->content.patched_rom_sha1;
  *w = PatchWork{};
  w->rom_path = m->rom_path;
  w->patch_path = m->settings.rom_patch_path;
  w->cache_dir = cache;
  w->rom_sha1 = m->rom_sha1_hex;
  w->expected_sha1 = expected ? expected : "";
  w->image_cap = largest_image(m);
  return true;
}

void report(RecompLauncherCProgress progress, void* job, float fraction, const char* text) {
  if (progress) progress(job, fraction, text);
}

// Steps 4 to 8: the patched ROM made and written to the cache; the outcome in w.
bool run_patch_work(PatchWork* w, RecompLauncherCProgress progress, void* job) {
  report(progress, job, 0.05f, "Reading the ROM and the patch\xe2\x80\xa6");
  std::string result, patch_sha1;
  int format = ROM_PATCH_UNKNOWN;
  if (!apply_patch_file(w->image_cap, w->rom_path.c_str(), w->patch_path.c_str(), &result, &format, &patch_sha1,
                        &w->message)) {
    return false;
  }
  report(progress, job, 0.6f, "Checking the patched ROM\xe2\x80\xa6");
  w->result_sha1 = sha1_text(result);
  if (!w->expected_sha1.empty() && w->result_sha1 != w->expected_sha1) {
    w->message = "This executable was built for a different patch release.";
    return false;
  }
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", vesperkit_crc32_compute(result.data(), result.size()));
  w->crc32 = crc;
  const std::string& dir = w->cache_dir;
  w->cache_path = dir + (dir.back() == '/' || dir.back() == '\\' ? "" : "/") + w->rom_sha1 + "-" + patch_sha1 +
                  rom_extension(w->rom_path, ".rom");
  if (w->cache_path.size() >= sizeof(LauncherModel{}.patched_rom_path)) {
    w->message = "The patched-ROM cache path is too long.";
    return false;
  }
  report(progress, job, 0.8f, "Writing the patched ROM\xe2\x80\xa6");
  if (!write_atomic(w->cache_path, result, nullptr)) {
    w->message = "Could not write the patched-ROM cache.";
    return false;
  }
  // Only a format with its own checksums, or a configured digest, verifies the result.
  const bool verified = rom_patch_format_checksummed(format) || !w->expected_sha1.empty();
  w->message = verified ? "Patch prepared and checksum-verified." : "Patch prepared.";
  return true;
}

bool run_patch_work_safely(PatchWork* w, RecompLauncherCProgress progress, void* job) {
  try {
    return run_patch_work(w, progress, job);
  } catch (...) {
    w->message = "Could not read the source ROM or patch file.";  // out of memory for the images
    return false;
  }
}

// The preparation worker's hook for a patch started from the window.
int32_t patch_job(void* user, const char*, int32_t, char*, char*, RecompLauncherCProgress progress, void* job) {
  return run_patch_work_safely(static_cast<PatchWork*>(user), progress, job) ? 1 : 0;
}

// Step 9, or the failure's message. A result for a ROM that is no longer the
// chosen one is not used.
bool give_patch_work(LauncherModel* m, const PatchWork& w, bool ok) {
  if (ok && w.rom_path != m->rom_path) {
    set_patch_message(m, "The ROM changed while the patch was applied; press PLAY again.");
    return false;
  }
  set_patch_message(m, w.message ? w.message : "Patch rejected: wrong source, invalid data, or checksum failure.");
  if (!ok) return false;
  launcher_copy_text(m->patched_rom_path, sizeof m->patched_rom_path, w.cache_path.c_str());
  launcher_copy_text(m->content.patched_sha1, sizeof m->content.patched_sha1, w.result_sha1.c_str());
  launcher_copy_text(m->content.patched_crc32, sizeof m->content.patched_crc32, w.crc32.c_str());
  launcher_copy_text(m->content.patch_prepared_for, sizeof m->content.patch_prepared_for, m->rom_path);
  return true;
}

bool card_slot_ok(const LauncherModel* m, int slot) {
  return launcher_model_memcard_available(m) && (slot == 0 || slot == 1);
}

bool sram_available(const LauncherModel* m) { return m && m->profile && m->profile->save_kind == 1; }

}  // namespace

extern "C" {

void launcher_model_set_content_message(LauncherModel* m, int card, const char* text) {
  launcher_copy_text(m->content.content_message, sizeof m->content.content_message, text);
  m->content.content_message_card = card;
}

// ---- ROM patches ------------------------------------------------------------

void launcher_model_set_rom_patch(LauncherModel* m, const char* path) {
  if (!m || !m->offer_rom_patch) return;
  launcher_copy_text(m->settings.rom_patch_path, sizeof m->settings.rom_patch_path, path);
  m->settings.rom_patch_enabled = m->settings.rom_patch_path[0] != '\0';
  clear_patch_result(m);
  set_patch_message(m, "");
}

void launcher_model_clear_rom_patch(LauncherModel* m) {
  if (!m) return;
  m->settings.rom_patch_enabled = 0;
  m->settings.rom_patch_path[0] = '\0';
  m->content.patch_prepared_for[0] = '\0';
  m->content.patched_crc32[0] = '\0';
  clear_patch_result(m);
  set_patch_message(m, "");
}

void launcher_model_toggle_rom_patch(LauncherModel* m) {
  if (!m || !m->offer_rom_patch) return;
  if (!m->settings.rom_patch_path[0]) {
    m->settings.rom_patch_enabled = 0;
    set_patch_message(m, "Select a patch file first.");
    return;
  }
  m->settings.rom_patch_enabled = !m->settings.rom_patch_enabled;
  clear_patch_result(m);
}

int launcher_model_prepare_rom_patch(LauncherModel* m) {
  if (!m) return 1;
  if (!m->offer_rom_patch || !m->settings.rom_patch_enabled) {
    clear_patch_result(m);
    launcher_copy_text(m->content.patch_prepared_for, sizeof m->content.patch_prepared_for, m->rom_path);
    m->content.patched_crc32[0] = '\0';
    set_patch_message(m, "");
    return 1;
  }
  if (!launcher_model_rom_patch_waiting(m)) return 1;
  clear_patch_result(m);
  PatchWork work;
  const char* reason = nullptr;
  if (!take_patch_work(m, &work, &reason)) {
    set_patch_message(m, reason);
    return 0;
  }
  return give_patch_work(m, work, run_patch_work_safely(&work, nullptr, nullptr)) ? 1 : 0;
}

int launcher_model_rom_patch_ready(const LauncherModel* m) {
  if (!m || !m->offer_rom_patch || !m->settings.rom_patch_enabled) return 0;
  return m->patched_rom_path[0] && std::strcmp(m->content.patch_prepared_for, m->rom_path) == 0 ? 1 : 0;
}

int launcher_model_rom_patch_waiting(const LauncherModel* m) {
  if (!m || !m->offer_rom_patch || !m->settings.rom_patch_enabled) return 0;
  // The cache file is looked at here, when PLAY asks, never every frame.
  return launcher_model_rom_patch_ready(m) && launcher_model_regular_file(m->patched_rom_path) ? 0 : 1;
}

int launcher_model_start_rom_patch(LauncherModel* m, int play_after) {
  if (!launcher_model_rom_patch_waiting(m)) return 0;
  // A job left behind by a closed window may still be using the work record.
  if (!launcher_model_job_slot_free(m)) {
    set_patch_message(m, "The patch could not be applied now; try again in a moment.");
    return 0;
  }
  clear_patch_result(m);
  const char* reason = nullptr;
  if (!take_patch_work(m, &g_patch_work, &reason)) {
    set_patch_message(m, reason);
    return 0;
  }
  if (!launcher_model_start_job(m, LAUNCHER_PREP_ROM_PATCH, patch_job, &g_patch_work)) {
    set_patch_message(m, "The patch could not be applied now; try again in a moment.");
    return 0;
  }
  set_patch_message(m, "Applying the patch\xe2\x80\xa6");
  m->content.patch_play_after = play_after != 0;
  return 1;
}

int launcher_model_take_patch_play(LauncherModel* m) {
  if (!m || !m->content.patch_play_pending || m->prep_busy) return 0;
  m->content.patch_play_pending = false;
  return 1;
}

void launcher_model_finish_rom_patch(LauncherModel* m, int ok) {
  const bool play = m->content.patch_play_after;
  m->content.patch_play_after = false;
  if (give_patch_work(m, g_patch_work, ok != 0)) {
    m->content.patch_play_pending = play;
    return;
  }
  if (play) launcher_model_set_view(m, 4);  // the Mods view: its patch row says why
}

// ---- Memory cards -------------------------------------------------------------

int launcher_model_memcard_available(const LauncherModel* m) {
  return m && m->profile && m->profile->save_kind == 2 ? 1 : 0;
}

namespace {

// What a card slot's file held when it was last read. The page asks every
// frame; the file is read again only when its identity (file, size, time)
// changes, and only when it has a card's size.
struct CardCount {
  std::string path;
  PlatformFileId id{};
  bool known = false;
  int blocks = -1;
};
CardCount s_card_counts[2];

bool same_file(const PlatformFileId& a, const PlatformFileId& b) {
  return a.volume == b.volume && a.index == b.index && a.size == b.size && a.mtime_ns == b.mtime_ns;
}

int count_card_blocks(const char* path) {
  std::string card;
  try {
    if (!read_file(path, &card, VESPERKIT_MEMCARD_SIZE)) return -1;
  } catch (...) {
    return -1;
  }
  return vesperkit_memcard_blocks_used(reinterpret_cast<const uint8_t*>(card.data()), card.size());
}

}  // namespace

int launcher_model_memcard_blocks_used(const LauncherModel* m, int slot) {
  if (!card_slot_ok(m, slot) || !m->settings.memcard_path[slot][0]) return -1;
  CardCount& c = s_card_counts[slot];
  const char* path = m->settings.memcard_path[slot];
  PlatformFileId id{};
  std::FILE* f = platform_open_regular_file(path, nullptr);
  const bool identified = f && platform_file_identity(f, &id);
  if (f) std::fclose(f);
  if (!identified) {
    c = CardCount{path, {}, false, -1};
    return -1;
  }
  if (c.known && c.path == path && same_file(c.id, id)) return c.blocks;
  // A file of another size is no card: never read (it may be huge).
  const int blocks = id.size == VESPERKIT_MEMCARD_SIZE ? count_card_blocks(path) : -1;
  c = CardCount{path, id, true, blocks};
  return blocks;
}

void launcher_model_set_memcard_path(LauncherModel* m, int slot, const char* path) {
  if (!card_slot_ok(m, slot)) return;
  launcher_copy_text(m->settings.memcard_path[slot], sizeof m->settings.memcard_path[slot], path);
  m->settings.memcard_enabled[slot] = m->settings.memcard_path[slot][0] != '\0';
}

void launcher_model_toggle_memcard(LauncherModel* m, int slot) {
  if (!card_slot_ok(m, slot)) return;
  m->settings.memcard_enabled[slot] = !m->settings.memcard_enabled[slot];
}

int launcher_model_new_memcard(LauncherModel* m, int slot, const char* path) {
  if (!card_slot_ok(m, slot) || !path || !*path) return 0;
  // A new card never replaces a file: formatting an existing card would erase its saves.
  std::string existing;
  try {
    if (!platform_read_file_range(path, 0, 0, &existing).absent()) {
      launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES,
                                         "That file already exists; choose a new name for the card.");
      return 0;
    }
  } catch (...) {
    return 0;
  }
  if (launcher_model_unusable_text(path) || std::strlen(path) >= sizeof m->settings.memcard_path[slot]) {
    launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "That file's path cannot be used; move or rename it.");
    return 0;
  }
  if (vesperkit_memcard_format_file(path) != 0) {
    launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "Could not write the memory card.");
    return 0;
  }
  launcher_model_set_memcard_path(m, slot, path);
  launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "New memory card created.");
  return 1;
}

// ---- Cartridge saves -------------------------------------------------------------

int launcher_model_import_sram(LauncherModel* m, const char* save_path, const char* from) {
  if (!sram_available(m) || !save_path || !*save_path || !from || !*from) return 0;
  try {
    std::string incoming, old, error;
    if (!read_file(from, &incoming, kSaveCap)) {
      launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "Could not read the chosen save.");
      return 0;
    }
    const PlatformRead had = platform_read_file(save_path, kSaveCap, &old);
    if (had.unreadable()) {
      launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES,
                                         "The current save could not be read; nothing was changed.");
      return 0;
    }
    if (had.ok() && !write_atomic(std::string(save_path) + ".bak", old, &error)) {
      launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES,
                                         "Could not keep a backup of the current save; nothing was changed.");
      return 0;
    }
    if (!write_atomic(save_path, incoming, &error)) {
      launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "Could not write the save.");
      return 0;
    }
  } catch (...) {
    launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "Could not read the chosen save.");
    return 0;
  }
  launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "Save imported; the old one was kept as .bak.");
  return 1;
}

int launcher_model_clear_sram(LauncherModel* m, const char* save_path) {
  if (!sram_available(m) || !save_path || !*save_path) return 0;
  try {
    std::string old, error;
    const PlatformRead had = platform_read_file(save_path, kSaveCap, &old);
    if (had.absent()) return 1;
    if (!had.ok() || !write_atomic(std::string(save_path) + ".bak", old, &error)) {
      launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES,
                                         "Could not keep a backup of the save; nothing was changed.");
      return 0;
    }
  } catch (...) {
    return 0;
  }
  if (std::remove(save_path) != 0) {
    launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "Could not remove the save.");
    return 0;
  }
  launcher_model_set_content_message(m, LAUNCHER_CARD_SAVES, "Save cleared; it was kept as .bak.");
  return 1;
}

// ---- MSU-1 ------------------------------------------------------------------------

// The switch and folder themselves are display settings (launcher_model_display.cpp).

namespace {

// The ROM's path with ".msu1" before its extension.
std::string msu1_target(const std::string& rom) {
  const std::string ext = rom_extension(rom, "");
  return rom.substr(0, rom.size() - ext.size()) + ".msu1" + ext;
}

bool is_msu1_copy(const std::string& rom) {
  const std::string ext = rom_extension(rom, "");
  const std::string stem = rom.substr(0, rom.size() - ext.size());
  return stem.size() >= 5 && stem.compare(stem.size() - 5, 5, ".msu1") == 0;
}

// Whether anything is at `path`; a path that cannot be looked at counts as
// taken, so the offer never stands over a file it could not see.
bool path_taken(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::symlink_status(path, ec);
  if (ec) return ec != std::errc::no_such_file_or_directory;
  return st.type() != std::filesystem::file_type::not_found;
}

int msu1_failed(LauncherModel* m, const char* why) {
  std::fprintf(stderr, "launcher: IPS patch failed (%s)\n", why);
  launcher_model_set_content_message(m, LAUNCHER_CARD_GAME,
                                     "The MSU-1 patch could not be applied; the ROM was not changed.");
  return 0;
}

}  // namespace

const char* launcher_model_msu1_patched_path(const LauncherModel* m) {
  static char s_path[512];
  s_path[0] = '\0';
  if (m == nullptr || !m->has_rom || !m->rom_path[0]) return s_path;
  try {
    launcher_copy_text(s_path, sizeof s_path, msu1_target(m->rom_path).c_str());
  } catch (...) {
    s_path[0] = '\0';
  }
  return s_path;
}

int launcher_model_msu1_patch_offered(const LauncherModel* m) {
  if (m == nullptr || !m->offer_msu1 || !m->settings.msu1_enabled || !m->has_rom) return 0;
  if (m->settings.msu1_patch_choice == LAUNCHER_MSU1_UNPATCHED || !launcher_model_regular_file(m->rom_path)) return 0;
  try {
    if (is_msu1_copy(m->rom_path)) return 0;
    const std::string target = msu1_target(m->rom_path);
    // A copy that is too long to name, or one that exists, is not offered again.
    return target.size() < 512 && !path_taken(target) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

const char* launcher_model_msu1_play_path(const LauncherModel* m) {
  if (m == nullptr || !m->offer_msu1 || !m->settings.msu1_enabled) return "";
  if (m->settings.msu1_patch_choice == LAUNCHER_MSU1_UNPATCHED) return "";
  try {
    if (is_msu1_copy(m->rom_path)) return "";
  } catch (...) {
    return "";
  }
  const char* copy = launcher_model_msu1_patched_path(m);
  return copy[0] != '\0' && launcher_model_regular_file(copy) ? copy : "";
}

int launcher_model_apply_msu1_patch(LauncherModel* m, const char* patch_path) {
  if (!m || !m->offer_msu1 || !m->rom_path[0] || !patch_path || !*patch_path) return 0;
  try {
    std::string result, error;
    const char* reason = nullptr;
    if (!apply_patch_file(largest_image(m), m->rom_path, patch_path, &result, nullptr, nullptr, &reason)) {
      return msu1_failed(m, reason);
    }
    const std::string target = msu1_target(m->rom_path);
    if (!write_atomic(target, result, &error)) {
      std::fprintf(stderr, "launcher: cannot write %s\n", target.c_str());
      launcher_model_set_content_message(m, LAUNCHER_CARD_GAME, "The MSU-1 patched ROM could not be written.");
      return 0;
    }
    std::fprintf(stderr, "launcher: wrote MSU-1 patched ROM: %s\n", target.c_str());
  } catch (...) {
    return msu1_failed(m, "out of memory");
  }
  m->settings.msu1_patch_choice = LAUNCHER_MSU1_PATCHED;
  launcher_model_set_content_message(m, LAUNCHER_CARD_GAME, "MSU-1 patched ROM written beside the ROM.");
  return 1;
}

}  // extern "C"
