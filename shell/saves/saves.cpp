// Backups and transfers behind the Saves page. Every operation that replaces
// velm.sav first copies the current one into the backups folder and changes
// nothing when that copy fails; every file is written whole through a
// temporary file, so an interrupted write leaves the old file as it was.
#include "shell/saves/saves.h"

#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_imgui.h"
#include "platform/platform.h"
#include "shell/app/text_util.h"
#include "shell/saves/time_text.h"
#include "shell/saves/town_card.h"
#include "util/sha1.h"

#include <SDL3/SDL_misc.h>

#include <algorithm>
#include <cstdio>

namespace velm::saves {

namespace fs = std::filesystem;

const char kSavePath[] = "velm.sav";
const char kBackupsFolder[] = "backups";

namespace {

const char kPreviousSaveNote[] = " Your previous save is in the backups folder.";

bool sdl_open_folder(const char* path) { return SDL_OpenURL(path); }
FolderOpener s_open_folder = sdl_open_folder;

// Anything at `path`, a dangling link included, or a doubt: the export asks
// before it writes there.
bool name_taken(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  return ec ? ec != std::errc::no_such_file_or_directory : fs::exists(status);
}

// More backups in one second than anyone makes by hand.
constexpr int kMaxBackupsPerSecond = 1000;

// Writes `bytes` under the first name of this second that nothing has (a
// dangling link included), made exclusively, so two writers never take one
// name. Only a name that is taken moves on to the next: a folder that cannot
// be looked into (not a folder, no search permission, a link loop) stops
// with the system's reason instead of trying name after name.
bool write_new_backup(const std::vector<uint8_t>& bytes, fs::path* made, std::string* error) {
  std::tm local{};
  platform_local_time(now_seconds(), &local);
  const fs::path folder(kBackupsFolder);
  for (int n = 1; n <= kMaxBackupsPerSecond; ++n) {
    const fs::path candidate = folder / backup_name(local, n);
    int err = 0;
    if (platform_write_file_new(utf8(candidate), bytes.data(), bytes.size(), &err)) {
      *made = candidate;
      return true;
    }
    if (!platform_error_exists(err)) {
      *error = platform_error_text(err);
      return false;
    }
  }
  *error = "too many backups were made this second";
  return false;
}

// Gives `to` the last-write time of `from`; errors leave it as it is.
void copy_time(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::file_time_type when = fs::last_write_time(from, ec);
  if (!ec) fs::last_write_time(to, when, ec);
}

// A whole save file, never more than a save can be.
PlatformRead read_save_file(const fs::path& path, std::vector<uint8_t>* bytes) {
  return platform_read_file(utf8(path), kMaxSaveFile, bytes);
}

// Why a write of `path` failed, naming the folder when that is the cause.
std::string write_failure(const fs::path& path, int err) {
  if (err != kPlatformErrorFolderClosed) return platform_error_text(err);
  std::error_code ec;
  const fs::path folder = fs::absolute(path, ec).parent_path();
  return "the folder " + utf8(folder) + " takes no new files";
}

// Whole or not at all: never written in place.
bool write_whole(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
  int err = 0;
  if (platform_write_file_atomic(utf8(path), bytes.data(), bytes.size(), &err)) return true;
  if (error) *error = write_failure(path, err);
  return false;
}

std::array<uint8_t, 20> digest_of(const std::vector<uint8_t>& bytes) {
  VesperkitSha1Ctx ctx;
  vesperkit_sha1_init(&ctx);
  vesperkit_sha1_update(&ctx, bytes.data(), bytes.size());
  std::array<uint8_t, 20> out{};
  vesperkit_sha1_final(&ctx, out.data());
  return out;
}

// "20.5 MiB", for sizes past the save cap.
std::string mib_text(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1u << 20));
  return text;
}

// What the replace question says when velm.sav is a link to nothing: the
// save takes the link's place, with nothing to back up first.
std::string dangling_note(const std::string& target) {
  return std::string(kSavePath) + " points to " + target + ", which is not there. ";
}

// The newest backup by the time and copy number in its name.
const Backup* newest_backup(const std::vector<Backup>& backups) {
  const Backup* newest = nullptr;
  for (const Backup& b : backups) {
    if (b.made == 0) continue;
    if (!newest || b.made > newest->made || (b.made == newest->made && b.copy > newest->copy)) newest = &b;
  }
  return newest;
}

bool same_name_order(const fs::path& a, const fs::path& b) {
  // Greater UTF-8 name first; byte order, a longer name after an equal prefix is greater.
  return a.filename().string() > b.filename().string();
}

void prepare_confirmation(const fs::path& source, std::vector<uint8_t> bytes, const std::string& question,
                          const std::string& done) {
  SavesPage& p = page();
  p.confirm_bytes = std::move(bytes);
  p.confirm_source = source;
  p.confirm_text = question;
  p.confirm_done = done;
  p.confirm_open = !p.confirm_bytes.empty();
}

// The built-in browser opens in the installation, beside velm.sav and the
// backups, rather than on the chosen ROM.
void start_in_install_folder(PickRequest* request) {
  std::error_code ec;
  std::string folder = fs::current_path(ec).string();
  if (!ec && folder.size() < sizeof request->start_path) {
    std::copy(folder.begin(), folder.end(), request->start_path);
    request->start_path[folder.size()] = '\0';
  }
}

void on_import_picked(void*, const char* path) { import_from(path); }
void on_export_picked(void*, const char* path) { export_picked(path); }

}  // namespace

SavesPage& page() {
  static SavesPage s_page;
  return s_page;
}

std::string backup_name(const std::tm& local, int n) {
  char stamp[32];
  if (std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) stamp[0] = '\0';
  std::string name = std::string("velm-") + stamp;
  if (n >= 2) name += "-" + std::to_string(n);
  return name + ".sav";
}

bool backup_current(std::string* error, bool* made) {
  if (made) *made = false;
  std::vector<uint8_t> bytes;
  const PlatformRead read = read_save_file(kSavePath, &bytes);
  // Only "nothing there" means there is no save; any other doubt stops the caller.
  if (read.absent()) return true;
  std::string reason = read.reason;
  if (read.ok()) {
    std::error_code ec;
    fs::create_directories(kBackupsFolder, ec);
    platform_remove_stale_temps(kBackupsFolder);  // a killed backup's; its name is never written again
    fs::path target;
    if (write_new_backup(bytes, &target, &reason)) {
      copy_time(kSavePath, target);
      if (made) *made = true;
      return true;
    }
  }
  if (error) *error = "Couldn't copy your save into the backups folder (" + reason + ")";
  return false;
}

bool parse_backup_name(const std::string& name, int64_t* made, int* copy) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, n = 1, used = 0;
  if (std::sscanf(name.c_str(), "velm-%4d%2d%2d-%2d%2d%2d%n", &year, &month, &day, &hour, &minute, &second,
                  &used) != 6 || used != 20) {
    return false;
  }
  std::string rest = name.substr(static_cast<size_t>(used));
  if (rest != ".sav") {
    int n_used = 0;
    if (std::sscanf(rest.c_str(), "-%d%n", &n, &n_used) != 1 || n < 2 || rest.substr(n_used) != ".sav") return false;
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) || t <= 0) return false;
  *made = static_cast<int64_t>(t);
  *copy = n;
  return true;
}

void sort_backups(std::vector<Backup>& backups) {
  std::stable_sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) {
    if (a.summary.saved != b.summary.saved) return a.summary.saved > b.summary.saved;
    if ((a.made != 0) != (b.made != 0)) return a.made != 0;
    if (a.made != b.made) return a.made < b.made;
    if (a.copy != b.copy) return a.copy < b.copy;
    return same_name_order(a.file, b.file);
  });
}

Backup describe_backup(const fs::path& file, const std::vector<uint8_t>& current_head) {
  Backup b;
  b.file = file;
  parse_backup_name(utf8(file.filename()), &b.made, &b.copy);
  std::vector<uint8_t> bytes;
  const PlatformRead read = read_save_file(file, &bytes);
  std::error_code ec;
  if (read.ok()) {
    b.size = bytes.size();
    b.digest = digest_of(bytes);
  } else if (const uint64_t size = fs::file_size(file, ec); !ec && size > kMaxSaveFile) {
    b.size = size;
    b.too_large = true;
  }
  std::vector<uint8_t> head = read.ok() ? std::move(bytes) : read_save_bytes(file);
  if (head.size() >= kSaveSize) head.resize(kSaveSize);
  else head.clear();
  b.summary = summarize_save(head);
  b.same = !head.empty() && head == current_head;
  if (b.summary.valid) b.summary.saved = file_saved_time(file);
  return b;
}

void refresh() {
  SavesPage& p = page();
  const SaveFile current = inspect_save_file(kSavePath);
  p.current = current.summary;
  p.current_problem = current.problem;
  p.current_readable = current.readable;
  p.current_size = current.bytes.size();
  p.current_digest = current.readable ? digest_of(current.bytes) : std::array<uint8_t, 20>{};
  std::vector<uint8_t> head;
  if (current.bytes.size() >= kSaveSize) head.assign(current.bytes.begin(), current.bytes.begin() + kSaveSize);
  p.backups.clear();
  std::vector<PlatformFolderEntry> entries;
  platform_list_folder(kBackupsFolder, &entries, nullptr);  // no folder: no backups
  for (const PlatformFolderEntry& e : entries) {
    const fs::path file = fs::path(kBackupsFolder) / path_of(e.name);
    // Folders and FIFOs named like a backup are not backups.
    if (file.extension() != ".sav" || !e.regular_file) continue;
    p.backups.push_back(describe_backup(file, head));
  }
  sort_backups(p.backups);
  set_town_card(kSavePath);
}

void set_status(bool ok, const std::string& text) {
  page().status_ok = ok;
  page().status = text;
}

void replace_confirmed() {
  SavesPage& p = page();
  if (p.confirm_bytes.empty()) return;  // the question was withdrawn: an empty save is never written
  std::string err;
  bool made = false;
  const bool over_link = !dangling_link_target(kSavePath).empty();
  if (over_link && !p.confirm_over_dangling) {
    set_status(false, std::string(kSavePath) + " became a link to a missing file, so nothing was changed.");
  } else if (!over_link && !backup_current(&err, &made)) {
    set_status(false, err + ", so nothing was changed.");
  } else if (!write_whole(kSavePath, p.confirm_bytes, &err)) {
    set_status(false, "Couldn't write " + std::string(kSavePath) + " (" + err + "), so it is unchanged." +
                          (made ? " A copy of it is also in the backups folder." : ""));
  } else {
    copy_time(p.confirm_source, kSavePath);
    std::string done = p.confirm_done;
    // With no save before there is no previous save to point to.
    size_t note = done.rfind(kPreviousSaveNote);
    if (!made && note != std::string::npos && note + sizeof kPreviousSaveNote - 1 == done.size()) done.resize(note);
    set_status(true, done);
  }
  p.confirm_bytes.clear();
  p.confirm_open = false;
  p.confirm_over_dangling = false;
  refresh();
}

void replace_cancelled() {
  page().confirm_bytes.clear();
  page().confirm_open = false;
}

void restore(const Backup& backup) {
  if (backup.too_large) {
    set_status(false, "That backup is too large to be a save (" + mib_text(backup.size) + "; a save is at most " +
                          mib_text(kMaxSaveFile) + "), so nothing was changed.");
    return;
  }
  std::vector<uint8_t> bytes;
  const PlatformRead read = read_save_file(backup.file, &bytes);
  if (read.ok() && (bytes.size() != backup.size || digest_of(bytes) != backup.digest)) {
    // The question must be about the bytes Replace writes: show them first.
    refresh();
    set_status(false, "That backup changed since the list was shown, so nothing was changed. The list shows it as "
                      "it is now.");
    return;
  }
  if (!read.ok() || !summarize_save(bytes).valid) {
    set_status(false, "That backup can't be read as a save any more, so nothing was changed.");
    return;
  }
  const std::string when = list_time(backup.summary.saved);
  const std::string target = dangling_link_target(kSavePath);
  const std::string question = target.empty() ? "Go back to the save from " + when + " (" + who(backup.summary) +
                                                    ")?\n\nYour current save is copied into the backups folder first."
                                              : dangling_note(target) + "Put the save from " + when + " (" +
                                                    who(backup.summary) + ") in its place?";
  prepare_confirmation(backup.file, std::move(bytes), question,
                       "Restored the save from " + when + "." + kPreviousSaveNote);
  page().confirm_over_dangling = !target.empty();
}

void back_up_now() {
  refresh();
  const SavesPage& p = page();
  const Backup* newest = newest_backup(p.backups);
  if (p.current_readable && newest && newest->size == p.current_size && newest->digest == p.current_digest) {
    set_status(true, "Already backed up (" + utf8(newest->file.filename()) + ").");
    return;
  }
  std::string err;
  if (backup_current(&err)) set_status(true, "Copied your save into the backups folder.");
  else set_status(false, err + ".");
  refresh();
}

void import_save() {
  static const char* const kPatterns[] = {"*.sav", "*.dsv", "*.bin"};
  PickRequest request;
  pick_request_init(&request, LAUNCHER_PICK_OPEN, "Import a Larkmoor save", kPatterns, 3, "DS save files");
  request.on_result = on_import_picked;
  start_in_install_folder(&request);
  ui_pick(g_velm_model, &request);
}

void import_from(const char* path) {
  if (!path || !*path) return;
  fs::path file(path);
  // Read once: the question describes exactly the bytes Replace writes.
  std::vector<uint8_t> bytes = read_save_bytes(file);
  SaveSummary s = summarize_save(bytes);
  if (!s.valid) {
    set_status(false, "That file isn't a Larkmoor save the game can load, so nothing was changed.");
    return;
  }
  const std::string name = file.filename().string();
  const std::string target = dangling_link_target(kSavePath);
  const std::string question = target.empty() ? "Replace your save with " + name + " (" + who(s) +
                                                    ")?\n\nYour current save is copied into the backups folder first."
                                              : dangling_note(target) + "Put " + name + " (" + who(s) +
                                                    ") in its place?";
  prepare_confirmation(file, std::move(bytes), question, "Imported " + name + "." + kPreviousSaveNote);
  page().confirm_over_dangling = !target.empty();
}

void export_save() {
  static const char* const kPatterns[] = {"*.sav"};
  PickRequest request;
  pick_request_init(&request, LAUNCHER_PICK_SAVE, "Export your Larkmoor save", kPatterns, 1, "DS save files");
  request.on_result = on_export_picked;
  start_in_install_folder(&request);
  ui_pick(g_velm_model, &request);
}

void export_picked(const char* path) {
  if (!path || !*path) return;
  fs::path target(path);
  if (target.extension().empty()) {
    target += ".sav";
    // The picker asked about the name as typed, not about this one.
    if (name_taken(target)) {
      page().overwrite_target = target;
      page().overwrite_open = true;
      return;
    }
  }
  export_to(target);
}

void export_to(const fs::path& target) {
  std::vector<uint8_t> bytes;
  const PlatformRead read = read_save_file(kSavePath, &bytes);
  std::string reason = read.reason;
  if (!read.ok() || !write_whole(target, bytes, &reason)) {
    set_status(false, "Couldn't export the save: " + reason + ".");
    return;
  }
  set_status(true, "Exported your save to " + target.string() + ".");
}

void overwrite_confirmed() {
  if (page().overwrite_target.empty()) return;  // the question was withdrawn
  fs::path target = page().overwrite_target;
  page().overwrite_target.clear();
  page().overwrite_open = false;
  export_to(target);
}

void overwrite_cancelled() {
  page().overwrite_target.clear();
  page().overwrite_open = false;
}

void open_backups() {
  std::error_code ec;
  fs::create_directories(kBackupsFolder, ec);
  fs::path folder = fs::absolute(kBackupsFolder, ec);
  std::string text = folder.string();
  if (ec || !s_open_folder || !s_open_folder(text.c_str())) set_status(false, "Couldn't open " + text + ".");
}

void set_folder_opener(FolderOpener opener) { s_open_folder = opener ? opener : sdl_open_folder; }

}  // namespace velm::saves
