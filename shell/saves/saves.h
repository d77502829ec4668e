// The save's backups and transfers, and the Saves page that shows them.
// All of it runs on the window thread; paths are relative to the install
// folder, which main makes current.
#pragma once

#include "shell/saves/save_summary.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace velm::saves {

extern const char kSavePath[];       // "velm.sav"
extern const char kBackupsFolder[];  // "backups"
// The largest file taken as a whole save (backups, exports, restores).
constexpr size_t kMaxSaveFile = 16u << 20;

struct Backup {
  std::filesystem::path file;
  SaveSummary summary;  // `saved` is the file's time when valid, else 0
  bool same = false;    // its first 262144 bytes equal the current save's
};

struct SavesPage {
  int last_frame = -10;  // the frame the page was last drawn
  SaveSummary current;   // velm.sav, with `saved` filled
  std::vector<Backup> backups;
  std::string status;  // under the save card's buttons
  bool status_ok = true;
  // The replace confirmation.
  bool confirm_open = false;  // open it on the next draw
  std::string confirm_text;
  std::vector<uint8_t> confirm_bytes;  // what Replace writes to velm.sav
  std::filesystem::path confirm_source;
  std::string confirm_done;
  // Export to a name that had ".sav" added and is taken: ask before replacing it.
  bool overwrite_open = false;
  std::filesystem::path overwrite_target;
};

// The page's one record, made on first use.
SavesPage& page();

// "velm-YYYYmmdd-HHMMSS.sav", or with "-n" before ".sav" for n >= 2.
std::string backup_name(const std::tm& local, int n);

// Copies velm.sav into the backups folder under a new name with its time.
// True when there was nothing to copy (no velm.sav) or the copy was made;
// `made` (when given) says which. False with the reason in `error`.
bool backup_current(std::string* error, bool* made = nullptr);

// Newest first; equal times by file name, greatest first.
void sort_backups(std::vector<Backup>& backups);

// Re-reads velm.sav and the backups folder, then updates the dashboard's card.
void refresh();
void set_status(bool ok, const std::string& text);

// Prepares the replace confirmation with the first 262144 bytes of `source`
// (an import). Nothing opens when they cannot be read.
void ask_replace(const std::filesystem::path& source, const std::string& question, const std::string& done);
// The same with the whole of `source` (a backup, which is a whole copy of a save).
void ask_replace_whole(const std::filesystem::path& source, const std::string& question,
                       const std::string& done);
// The confirmation's buttons; Replace without a question waiting does nothing.
void replace_confirmed();
void replace_cancelled();

// A backup row's Restore button.
void restore(const Backup& backup);
// The save card's buttons.
void back_up_now();
void import_save();
void export_save();
void open_backups();

// What the pickers deliver (null: cancelled); public for tests.
void import_from(const char* path);
void export_picked(const char* path);
// Writes the current save to `target` (temporary file and rename).
void export_to(const std::filesystem::path& target);
void overwrite_confirmed();
void overwrite_cancelled();

// Opens a folder in the desktop's file browser; tests put in their own.
using FolderOpener = bool (*)(const char* path);
void set_folder_opener(FolderOpener opener);

// The window's hook for a page it stops showing (velm_page_left): when that
// is this page, its questions end unanswered, as Cancel ends them.
void page_left(int page);

// The page and its parts (window thread).
void draw();
void draw_save_card();
void draw_backups_card();
void draw_confirm();
void row(const char* label, const std::string& value);

}  // namespace velm::saves
