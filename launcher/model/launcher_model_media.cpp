// Multi-disc sets, the BIOS and the first setup of disc games on the model.
// The disc paths and the BIOS choice live in the settings record, so the
// host gets them back; the checks of a disc or a BIOS are the host's hooks.
#include "launcher/model/launcher_model_content.h"
#include "launcher/model/launcher_model_internal.h"
#include "util/outside_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// take_content stops reading discs at this count, so every index that disc_ok accepts stays below
// it.
constexpr int kMaxDiscs = 8;

bool uses_discs(const LauncherModel* m) { return m && m->profile && m->profile->uses_discs; }

// Profiles without discs fail this for every index, so the per-disc getters below return their
// neutral values (0, empty text) instead of reading the arrays.
bool disc_ok(const LauncherModel* m, int disc) {
  return uses_discs(m) && disc >= 0 && disc < m->content.disc_count;
}

// May be null when the configuration gave no content hooks, so every caller checks it before use.
const RecompLauncherCContentHooks* hooks(const LauncherModel* m) { return m->content.hooks; }

void set_status(LauncherModel* m, const char* text) {
  launcher_copy_text(m->status_text, sizeof m->status_text, text);
}

// The path a text names, refused (false) when it would be cut or breaks lines.
bool path_fits(LauncherModel* m, const char* path, size_t size) {
  // The text check runs before the length check, so a path that is both unreadable and too long
  // reports the check's reason.
  const outside_text::Check name = outside_text::check(path, outside_text::Use::kText);
  if (!name.ok()) {
    char text[256];
    std::snprintf(text, sizeof text, "That file's path %s; rename it first.", name.why().c_str());
    set_status(m, text);
    return false;
  }
  // Uses >= because the copy needs a byte for the terminator: with a 260-byte field, a
  // 260-character path is refused and a 259-character one fits.
  if (std::strlen(path) >= size) {
    set_status(m, "That file's path is too long. Move it to a shorter path.");
    return false;
  }
  return true;
}

// A path must first be a regular file; after that, a missing hook table or missing bios_usable
// callback counts as usable, while a present callback must return exactly 1.
bool bios_usable(const LauncherModel* m, const char* path) {
  if (!launcher_model_regular_file(path)) return false;
  const RecompLauncherCContentHooks* h = hooks(m);
  return h == nullptr || h->bios_usable == nullptr || h->bios_usable(h->user, path) == 1;
}

bool has_bios_hook(const LauncherModel* m) {
  return m->content.prepare_hooks != nullptr && m->content.prepare_hooks->bios_prepare != nullptr;
}

// The file name `name` with the first number after "disc" or "cd" (any case)
// replaced by `number`; empty when the name has no such number.
std::string with_disc_number(const std::string& name, int number) {
  // The lowercase copy is only used for searching; tolower keeps the length, so its offsets index
  // the original name, and the result keeps the original case.
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Words are tried in this order, and the first occurrence followed by digits wins, so "disc"
  // beats a later "cd".
  for (const char* word : {"disc", "disk", "cd"}) {
    size_t at = lower.find(word);
    // Example: "Game (Disc 1).bin" with number 2 finds "disc" at 6, skips the space to d=11, reads
    // digits to e=12, and returns "Game (Disc " + "2" + ").bin".
    while (at != std::string::npos) {
      size_t d = at + std::strlen(word);
      while (d < name.size() && (name[d] == ' ' || name[d] == '_' || name[d] == '-')) ++d;
      size_t e = d;
      while (e < name.size() && std::isdigit(static_cast<unsigned char>(name[e]))) ++e;
      if (e > d) return name.substr(0, d) + std::to_string(number) + name.substr(e);
      // An occurrence with no digits after it, such as the "disc" in "discovery", moves the search
      // to the next occurrence of the same word.
      at = lower.find(word, at + 1);
    }
  }
  return "";
}

// The folder is everything before the file part, and autofill appends a bare name to it directly
// without adding a separator.
std::string folder_of(const char* path) {
  const char* part = launcher_model_file_part(path);
  return std::string(path, static_cast<size_t>(part - path));
}

}  // namespace

extern "C" {

// ---- Set-up from the configuration (called by init) -----------------------------

void launcher_model_take_content(LauncherModel* m, const RecompLauncherCConfig* c) {
  m->content.hooks = c->content_hooks;
  m->content.bios_name = c->bios_name;
  m->content.offer_openbios = c->offer_openbios != 0;
  m->content.offer_solar = c->offer_solar != 0;
  m->content.password_save_path = c->password_save_path;
  m->content.password_tag = c->password_tag;
  // -1 means no verdict yet; refresh_disc_verdict sets 0 or 1 once the host's hook answers.
  m->content.disc_verdict = -1;
  int n = 0;
  // Only leading entries with a path count: with three configured discs whose second path is
  // empty, disc_count becomes 1.
  for (; c->discs != nullptr && n < c->disc_count && n < kMaxDiscs; ++n) {
    const RecompLauncherCDisc& d = c->discs[n];
    if (d.path == nullptr || d.path[0] == '\0') break;
    // A missing or non-positive number falls back to the position plus one, so the first disc is
    // numbered 1.
    m->content.disc_number[n] = d.number > 0 ? d.number : n + 1;
    m->content.disc_label[n] = d.label;
    m->content.disc_suggested[n] = d.suggested_name;
  }
  m->content.disc_count = n;
}

// Disc paths the host's settings did not carry start from the configuration.
void launcher_model_seed_discs(LauncherModel* m, const RecompLauncherCConfig* c) {
  // seed_discs indexes c->discs with disc_count, so it expects the same configuration that
  // take_content read.
  if (c == nullptr || !uses_discs(m)) return;
  for (int i = 0; i < m->content.disc_count; ++i) {
    char* slot = m->settings.disc_paths[i];
    // Forcing the last byte to zero bounds the reads below even when the host filled the whole
    // array.
    slot[sizeof m->settings.disc_paths[i] - 1] = '\0';  // the host's texts may fill their array
    // Only empty slots are seeded, so a path the host's settings carried always wins over the
    // configured one.
    if (slot[0] == '\0' && !launcher_model_unusable_text(c->discs[i].path))
      launcher_copy_text(slot, sizeof m->settings.disc_paths[i], c->discs[i].path);
  }
  // A stored selection that no longer fits is reset: a saved index of 3 with two discs becomes 0.
  if (m->settings.disc_selected < 0 || m->settings.disc_selected >= m->content.disc_count)
    m->settings.disc_selected = 0;
}

void launcher_model_refresh_disc_verdict(LauncherModel* m) {
  if (!uses_discs(m)) return;
  // The verdict is cleared first, so every early return below leaves it unknown rather than stale.
  m->content.disc_verdict = -1;
  const RecompLauncherCContentHooks* h = hooks(m);
  if (!m->has_rom || h == nullptr || h->disc_accepted == nullptr) return;
  const int32_t v = h->disc_accepted(h->user, m->rom_path);
  // Any hook result other than 0 or 1 is treated as unknown.
  m->content.disc_verdict = v == 1 ? 1 : (v == 0 ? 0 : -1);
}

// ---- Discs ---------------------------------------------------------------------

int launcher_model_disc_count(const LauncherModel* m) { return uses_discs(m) ? m->content.disc_count : 0; }

int launcher_model_disc_selected(const LauncherModel* m) {
  return launcher_model_disc_count(m) > 0 ? m->settings.disc_selected : -1;
}

int launcher_model_disc_number(const LauncherModel* m, int disc) {
  return disc_ok(m, disc) ? m->content.disc_number[disc] : 0;
}

const char* launcher_model_disc_label(const LauncherModel* m, int disc) {
  // The default label is formatted into this shared buffer, so a returned "Disc N" stays valid
  // only until the next such call.
  static char s_label[32];
  if (!disc_ok(m, disc)) return "";
  const char* label = m->content.disc_label[disc];
  if (label != nullptr && label[0] != '\0') return label;
  std::snprintf(s_label, sizeof s_label, "Disc %d", m->content.disc_number[disc]);
  return s_label;
}

const char* launcher_model_disc_path(const LauncherModel* m, int disc) {
  return disc_ok(m, disc) ? m->settings.disc_paths[disc] : "";
}

const char* launcher_model_disc_suggested_name(const LauncherModel* m, int disc) {
  if (!disc_ok(m, disc) || m->content.disc_suggested[disc] == nullptr) return "";
  return m->content.disc_suggested[disc];
}

// Ready only means the stored path names a regular file; the host's disc check is not consulted.
int launcher_model_disc_ready(const LauncherModel* m, int disc) {
  return disc_ok(m, disc) && launcher_model_regular_file(m->settings.disc_paths[disc]) ? 1 : 0;
}

int launcher_model_discs_ready_count(const LauncherModel* m) {
  int n = 0;
  for (int i = 0; i < launcher_model_disc_count(m); ++i) n += launcher_model_disc_ready(m, i);
  return n;
}

void launcher_model_select_disc(LauncherModel* m, int disc) {
  if (!disc_ok(m, disc)) return;
  m->settings.disc_selected = disc;
  // Selecting a disc also makes its path the current ROM, keeping the two in step.
  launcher_model_set_rom(m, m->settings.disc_paths[disc]);
}

int launcher_model_set_disc_path(LauncherModel* m, int disc, const char* path) {
  if (!disc_ok(m, disc)) return 0;
  if (path == nullptr) path = "";
  // On refusal, path_fits has already set the status text and the stored path is left unchanged.
  if (!path_fits(m, path, sizeof m->settings.disc_paths[disc])) return 0;
  launcher_copy_text(m->settings.disc_paths[disc], sizeof m->settings.disc_paths[disc], path);
  // Only the selected disc's path feeds the ROM; other slots change silently.
  if (disc == m->settings.disc_selected) launcher_model_set_rom(m, path);
  return 1;
}

// The first ready disc serves as the template; its folder and name are used to guess the missing
// ones, and the count of slots filled is returned.
int launcher_model_autofill_sibling_discs(LauncherModel* m) {
  const int count = launcher_model_disc_count(m);
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (launcher_model_disc_ready(m, i)) found = i;
  if (found < 0) return 0;
  const char* source = m->settings.disc_paths[found];
  const std::string folder = folder_of(source);
  const std::string name = launcher_model_file_part(source);
  int filled = 0;
  for (int i = 0; i < count; ++i) {
    if (launcher_model_disc_ready(m, i)) continue;
    std::string candidates[2];
    const char* suggested = m->content.disc_suggested[i];
    // A suggested name is only used when it is a bare file name, so it cannot point outside the
    // template's folder.
    if (suggested != nullptr && suggested[0] != '\0' && std::strpbrk(suggested, "/\\") == nullptr)
      candidates[0] = folder + suggested;
    const std::string renamed = with_disc_number(name, m->content.disc_number[i]);
    if (!renamed.empty()) candidates[1] = folder + renamed;
    // The suggested name is tried before the renamed template; the first candidate that fits the
    // slot and exists as a regular file is taken.
    for (const std::string& c : candidates) {
      if (c.empty() || c.size() >= sizeof m->settings.disc_paths[i] || !launcher_model_regular_file(c.c_str()))
        continue;
      launcher_copy_text(m->settings.disc_paths[i], sizeof m->settings.disc_paths[i], c.c_str());
      if (i == m->settings.disc_selected) launcher_model_set_rom(m, c.c_str());
      ++filled;
      break;
    }
  }
  return filled;
}

int launcher_model_netplay_disc_ok(const LauncherModel* m) {
  const int count = launcher_model_disc_count(m);
  // A set with no discs passes; otherwise every disc must be ready, e.g. 2 of 3 ready gives 0.
  return count == 0 || launcher_model_discs_ready_count(m) == count ? 1 : 0;
}

// ---- BIOS ----------------------------------------------------------------------

void launcher_model_refresh_bios_status(LauncherModel* m) {
  if (m == nullptr) return;
  if (!m->requires_bios) {
    m->content.bios_status = LAUNCHER_BIOS_NA;
    return;
  }
  const char* path = m->settings.bios_path;
  // An empty path and a path that is not a file both count as missing; only an existing file is
  // passed to the usability check.
  if (path[0] == '\0' || !launcher_model_regular_file(path)) m->content.bios_status = LAUNCHER_BIOS_MISSING;
  else m->content.bios_status = bios_usable(m, path) ? LAUNCHER_BIOS_OK : LAUNCHER_BIOS_UNUSABLE;
}

int launcher_model_bios_applies(const LauncherModel* m) { return m && m->requires_bios ? 1 : 0; }

int launcher_model_bios_missing(const LauncherModel* m) {
  return launcher_model_bios_applies(m) && m->content.bios_status != LAUNCHER_BIOS_OK ? 1 : 0;
}

void launcher_model_set_bios_path(LauncherModel* m, const char* path) {
  if (!launcher_model_bios_applies(m)) return;
  if (path == nullptr) path = "";
  if (!path_fits(m, path, sizeof m->settings.bios_path)) return;
  launcher_copy_text(m->settings.bios_path, sizeof m->settings.bios_path, path);
  // Refreshing right after the copy keeps bios_status in step with the stored path.
  launcher_model_refresh_bios_status(m);
}

void launcher_model_request_bios_path(LauncherModel* m, const char* path) {
  if (!launcher_model_bios_applies(m) || path == nullptr) return;
  // Validation happens at request time, so confirm_accept only ever copies a path that passed
  // these checks.
  if (!bios_usable(m, path) || launcher_model_unusable_text(path) ||
      std::strlen(path) >= sizeof m->content.bios_pending) {
    set_status(m, "That file is not a usable BIOS.");
    return;
  }
  launcher_copy_text(m->content.bios_pending, sizeof m->content.bios_pending, path);
  m->content.bios_confirm_pending = true;
}

void launcher_model_bios_confirm_accept(LauncherModel* m) {
  if (m == nullptr || !m->content.bios_confirm_pending) return;
  // The flag is cleared before the copy, so a refusal inside set_bios_path still closes the
  // confirmation.
  m->content.bios_confirm_pending = false;
  launcher_model_set_bios_path(m, m->content.bios_pending);
  m->content.bios_pending[0] = '\0';
  // "BIOS ready." is only shown when the new path checks out; otherwise the status text is left
  // unchanged.
  if (m->content.bios_status == LAUNCHER_BIOS_OK) set_status(m, "BIOS ready.");
}

void launcher_model_bios_confirm_cancel(LauncherModel* m) {
  if (m == nullptr) return;
  m->content.bios_confirm_pending = false;
  m->content.bios_pending[0] = '\0';
}

int launcher_model_bios_blocks_play(const LauncherModel* m) {
  if (!launcher_model_bios_missing(m)) return 0;
  // A missing BIOS blocks play unless OpenBIOS is both offered by the configuration and chosen in
  // the settings.
  return m->content.offer_openbios && m->settings.bios_use_openbios ? 0 : 1;
}

void launcher_model_bios_play_prompt(LauncherModel* m) {
  if (launcher_model_bios_blocks_play(m)) m->content.bios_play_prompt = true;
}

void launcher_model_bios_play_use_openbios(LauncherModel* m) {
  if (m == nullptr || !m->content.offer_openbios) return;
  m->settings.bios_use_openbios = 1;
  m->content.bios_play_prompt = false;
}

void launcher_model_bios_play_cancel(LauncherModel* m) {
  if (m != nullptr) m->content.bios_play_prompt = false;
}

int launcher_model_bios_play_generate(LauncherModel* m) {
  if (m == nullptr) return 0;
  // The prompt closes whether or not generation can start.
  m->content.bios_play_prompt = false;
  return launcher_model_setup_start_bios_regen(m);
}

// ---- First setup of a disc game -----------------------------------------------------

int launcher_model_setup_needs_bios_regen(const LauncherModel* m) {
  return launcher_model_bios_missing(m) && has_bios_hook(m) ? 1 : 0;
}

int launcher_model_setup_media_confirm_only(const LauncherModel* m) {
  return m != nullptr && !launcher_model_setup_needs_bios_regen(m) ? 1 : 0;
}

const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* m) {
  // Checks run in order and the first match is returned, so a running job is reported before a
  // rejected or missing disc.
  if (m == nullptr) return "Select a disc image first";
  if (m->prep_busy) return "Wait for the current job to finish";
  if (uses_discs(m) && m->has_rom && m->content.disc_verdict == 0) return "Disc image not accepted";
  if (!m->has_rom) return "Select a disc image first";
  const RecompLauncherCContentHooks* h = hooks(m);
  // With no hook to ask, the project counts as available.
  const bool project = h == nullptr || h->project_available == nullptr || h->project_available(h->user) == 1;
  if (!has_bios_hook(m) || !project) return "Generate is unavailable (project/SDK not found)";
  if (!launcher_model_netplay_disc_ok(m)) return "Locate every disc of the set first";
  return nullptr;
}

int launcher_model_can_start_bios_regen(const LauncherModel* m) {
  return launcher_model_bios_applies(m) && launcher_model_setup_bios_regen_blocker(m) == nullptr ? 1 : 0;
}

int launcher_model_setup_start_bios_regen(LauncherModel* m) {
  if (!launcher_model_can_start_bios_regen(m)) return 0;
  return launcher_model_begin_bios_prepare(m, m->rom_path);
}

int launcher_model_bios_prepare_available(const LauncherModel* m) {
  return launcher_model_bios_applies(m) && has_bios_hook(m) ? 1 : 0;
}

const char* launcher_model_bios_prepare_title(const LauncherModel* m) {
  return launcher_model_bios_prepare_available(m) ? "Generate a BIOS" : "";
}

const char* launcher_model_bios_prepare_note(const LauncherModel* m) {
  if (!launcher_model_bios_prepare_available(m)) return "";
  return "This build can compile a BIOS of its own from the game's disc. It takes a few minutes.";
}

const char* launcher_model_bios_prepare_button(const LauncherModel* m) {
  return launcher_model_bios_prepare_available(m) ? "Generate BIOS" : "";
}

int launcher_model_can_finish_setup(const LauncherModel* m) {
  if (m == nullptr || m->prep_busy || !m->has_rom) return 0;
  // Disc games need a verdict of exactly 1, so an unknown verdict of -1 also holds setup back.
  if (uses_discs(m) && (m->content.disc_verdict != 1 || !launcher_model_netplay_disc_ok(m))) return 0;
  return launcher_model_bios_blocks_play(m) ? 0 : 1;
}

int launcher_model_finish_setup(LauncherModel* m) {
  if (!launcher_model_can_finish_setup(m)) return 0;
  // The disc choice is persisted before the view changes.
  launcher_model_persist_disc(m);
  launcher_model_set_view(m, 0);
  return 1;
}

}  // extern "C"
