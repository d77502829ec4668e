// The save's backups and transfers, and the Saves page that shows them.
// All of it runs on the window thread; paths are relative to the install
// folder, which main makes current.
#pragma once

#include "shell/saves/save_summary.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace velm::saves {

extern const char kSavePath[];       // "velm.sav"
extern const char kBackupsFolder[];  // "backups"

struct Backup {
  std::filesystem::path file;
  SaveSummary summary;  // `saved` is the file's time when valid, else 0
  bool same = false;    // its first 262144 bytes equal the current save's
  // What was listed: Restore writes these bytes or nothing.
  std::array<uint8_t, 20> digest{};
  uint64_t size = 0;
  bool too_large = false;  // more than kMaxSaveFile: listed from its head, never restored
  // When the backup was made, from its name (0 when the name says nothing),
  // and its place among the copies of that second (1, 2, ...).
  int64_t made = 0;
  int copy = 0;
};

struct SavesPage {
  int last_frame = -10;  // the frame the page was last drawn
  SaveSummary current;   // velm.sav, with `saved` filled
  // Why velm.sav is not a save (empty when it is one or nothing is there),
  // and whether its bytes can still be copied as they are.
  std::string current_problem;
  bool current_readable = false;
  // The whole velm.sav as it was read (when readable): what a backup of it holds.
  std::array<uint8_t, 20> current_digest{};
  uint64_t current_size = 0;
  std::vector<Backup> backups;
  std::string status;  // under the save card's buttons
  bool status_ok = true;
  // The replace confirmation.
  bool confirm_open = false;  // open it on the next draw
  std::string confirm_text;
  std::vector<uint8_t> confirm_bytes;  // what Replace writes to velm.sav
  std::filesystem::path confirm_source;
  std::string confirm_done;
  // The question said that velm.sav is a link to nothing and Replace puts the
  // save in the link's place (there is nothing to back up).
  bool confirm_over_dangling = false;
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

// A backup as the list shows it: its whole bytes' digest, its summary, the
// time in its name, and whether its head equals `current_head` (velm.sav's
// first 262144 bytes; empty: never the same).
Backup describe_backup(const std::filesystem::path& file, const std::vector<uint8_t>& current_head = {});

// "velm-YYYYmmdd-HHMMSS[-n].sav": the local time it names and n (1 without
// one). False for any other name.
bool parse_backup_name(const std::string& name, int64_t* made, int* copy);

// Newest save first; copies of one save in the order they were made; names
// that say nothing of that last, by name.
void sort_backups(std::vector<Backup>& backups);

// Re-reads velm.sav and the backups folder, then updates the dashboard's card.
void refresh();
void set_status(bool ok, const std::string& text);

// The confirmation's buttons; Replace without a question waiting does nothing.
void replace_confirmed();
void replace_cancelled();

// A backup row's Restore button: asks about the listed bytes, and refuses
// (showing the list anew) when the file no longer holds them.
void restore(const Backup& backup);
// The save card's buttons.
// Makes no copy when the newest backup already holds the save as it is.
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

// A backup row's time: the save's, and the backup's own date too when it
// was made on another day ("saved 1 Jan 2024, backed up 14 Dec 2026").
std::string backup_time_text(const Backup& backup);

// The page and its parts (window thread).
void draw();
void draw_save_card();
void draw_backups_card();
void draw_confirm();
void row(const char* label, const std::string& value);

}  // namespace velm::saves
