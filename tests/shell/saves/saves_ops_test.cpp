// Backups and transfers in a scratch installation (made the current folder,
// as main does), with a fixed clock.
#include "saves_support.h"
#include "platform/platform_driver.h"
#include "shell/saves/saves.h"
#include "support/ordinary_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using savetest::write_file;
using savetest::ClockAndZone;
using savetest::local_seconds;
using savetest::save;
using savetest::text;
namespace saves = velm::saves;

// Paths given to the folder opener by record_open, in call order; cleared in SetUp so each test
// sees only its own calls.
std::vector<std::string> s_opened;
// Opener that records the path and reports success, so open_backups can be checked without opening
// anything.
bool record_open(const char* path) {
  s_opened.push_back(path);
  return true;
}
// Opener that always fails, to reach the status open_backups sets on failure.
bool refuse_open(const char*) { return false; }

class Saves : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"saves ops"};
  // Taken before SetUp changes directory, so TearDown can go back.
  fs::path old_cwd = fs::current_path();
  ClockAndZone clock{0};
  // Two different valid saves, told apart on the page by town, player and bells.
  std::string old_save = text(save("Pine", "Ana", 100));
  std::string new_save = text(save("Oak", "Bo", 200));

  void SetUp() override {
    fs::current_path(dir.path());
    saves::page() = saves::SavesPage{};
    clock.set(local_seconds(2025, 6, 20, 15, 4, 5));
    saves::set_folder_opener(record_open);
    s_opened.clear();
  }
  void TearDown() override {
    saves::set_folder_opener(nullptr);
    fs::current_path(old_cwd);
  }

  // Sorted names of the entries in backups, or none when the folder is missing or unreadable,
  // since the error_code overload of directory_iterator does not throw.
  std::vector<std::string> backup_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("backups", ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  const saves::SavesPage& p() { return saves::page(); }
};

// backup_name writes the time as YYYYMMDD-HHMMSS and adds -N for copy numbers above 1. Three
// backups at the fixed clock take the plain name, -2 and -3; then -4 (a folder) and -5 (a dangling
// link) count as taken, so the next goes to -6, and the leftover temporary file is swept.
TEST_F(Saves, BackupNamesNeverCollide) {
  std::tm tm{};
  tm.tm_year = 124, tm.tm_mon = 2, tm.tm_mday = 4, tm.tm_hour = 9, tm.tm_min = 3, tm.tm_sec = 7;
  EXPECT_EQ(saves::backup_name(tm, 1), "velm-20240304-090307.sav");
  EXPECT_EQ(saves::backup_name(tm, 3), "velm-20240304-090307-3.sav");

  std::string err;
  // With no velm.sav, backup_current succeeds and creates nothing.
  EXPECT_TRUE(saves::backup_current(&err));  // no save: nothing to copy
  EXPECT_TRUE(backup_names().empty());

  write_file("velm.sav", old_save);
  // The backup keeps this file time, as the last check shows for the first copy.
  velm::set_file_saved_time("velm.sav", 1700000000);
  for (int i = 0; i < 3; ++i) {
    bool made = false;
    ASSERT_TRUE(saves::backup_current(&err, &made)) << err;
    EXPECT_TRUE(made);
  }
  fs::create_directory("backups/velm-20250620-150405-4.sav");  // taken by something else
  write_file("backups/velm-20250101-000000.sav.lng-tmp-4242-0", "a killed backup's");
  fs::create_symlink("gone.sav", "backups/velm-20250620-150405-5.sav");  // a dangling link is there too
  ASSERT_TRUE(saves::backup_current(&err));
  EXPECT_EQ(backup_names(), (std::vector<std::string>{"velm-20250620-150405-2.sav", "velm-20250620-150405-3.sav",
                                                      "velm-20250620-150405-4.sav", "velm-20250620-150405-5.sav",
                                                      "velm-20250620-150405-6.sav", "velm-20250620-150405.sav"}));
  EXPECT_EQ(read_file("backups/velm-20250620-150405-6.sav"), old_save);
  EXPECT_FALSE(fs::exists("gone.sav"));  // never written through the link
  EXPECT_FALSE(fs::exists("backups/velm-20250101-000000.sav.lng-tmp-4242-0"));  // swept by the next backup
  EXPECT_EQ(velm::file_saved_time("backups/velm-20250620-150405.sav"), 1700000000);
}

// A backups folder that cannot be looked into stops the backup with the
// system's reason; no name counts as taken for it (that once tried name after
// name for ever, on the interface thread).
TEST_F(Saves, ABackupsFolderThatCannotBeSearchedStopsTheBackup) {
  write_file("velm.sav", old_save);
  // Three ways the backups folder cannot be searched; the permission case needs an ordinary user,
  // since mode 0600 does not stop root from searching.
  const struct {
    const char* what;
    void (*make)();
    bool as_user;
  } cases[] = {
      {"a file", [] { write_file("backups", "not a folder"); }, false},
      {"a link loop", [] { fs::create_symlink("backups", "backups"); }, false},
      {"no search permission", [] { fs::create_directory("backups"); chmod("backups", 0600); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("backups");
    c.make();
    alarm(60);  // a name search that never ends fails the test here
    // Only a refusal whose error starts with the backup message counts; a backup that was made
    // fails the check.
    auto attempt = [] {
      std::string err;
      const bool made = saves::backup_current(&err);
      if (made) return false;
      return err.rfind("Couldn't copy your save into the backups folder (", 0) == 0;
    };
    // The permission case runs as an ordinary user, the other two as the current one.
    EXPECT_TRUE(c.as_user ? lngtest::as_ordinary_user(dir.path(), attempt) : attempt());
    alarm(0);
    std::error_code ec;
    // Owner permissions are put back so remove_all can delete the entry and the next case starts
    // clean; errors are ignored, as the entry may be a file or a link loop.
    fs::permissions("backups", fs::perms::owner_all, ec);
    fs::remove_all("backups", ec);
  }
  // No failed case touched the save.
  EXPECT_EQ(read_file("velm.sav"), old_save);
}

TEST_F(Saves, OnlyNotFoundMeansNoSave) {
  // A status query that fails for another reason must not count as "no save".
  fs::create_symlink("velm.sav", "velm.sav");  // a loop
  std::string err;
  // The loop gives an error other than not found, so backup_current fails with the system's reason
  // instead of treating the save as absent.
  EXPECT_FALSE(saves::backup_current(&err));
  EXPECT_NE(err.find("Couldn't copy your save into the backups folder ("), std::string::npos) << err;

  // So Replace changes nothing.
  write_file("import.sav", new_save);
  // The import itself is accepted and holds the bytes; only the replace, which backs up first,
  // fails.
  saves::import_from("import.sav");
  ASSERT_FALSE(p().confirm_bytes.empty());
  saves::replace_confirmed();
  EXPECT_FALSE(p().status_ok);
  EXPECT_NE(p().status.find(", so nothing was changed."), std::string::npos) << p().status;
  EXPECT_TRUE(fs::is_symlink("velm.sav"));
  EXPECT_TRUE(backup_names().empty());
}

// refresh lists only lower-case .sav entries that are regular files, leaving out .SAV, .dsv, .bak,
// folders and FIFOs; the valid saves come first by saved time, newest first, then zeros.sav and
// broken.sav, and same marks a backup whose bytes match velm.sav.
TEST_F(Saves, RefreshListsSortsAndMarksTheSameSave) {
  write_file("velm.sav", old_save);
  struct File {
    const char* name;
    std::string bytes;
    int64_t time;
  };
  const File files[] = {
      {"velm-a.sav", new_save, 2000},
      {"velm-b.sav", old_save, 3000},
      {"velm-c.sav", new_save, 2000},
      {"broken.sav", std::string(1000, 'x'), 5000},
      {"zeros.sav", std::string(lngtools::kSaveFileSize, '\0'), 100},
      {"upper.SAV", new_save, 1},
      {"other.dsv", new_save, 1},
      {"velm.sav.bak", new_save, 1},
  };
  for (const File& f : files) {
    write_file(fs::path("backups") / f.name, f.bytes);
    velm::set_file_saved_time(fs::path("backups") / f.name, f.time);
  }
  fs::create_directories("backups/folder.sav");
  ASSERT_EQ(mkfifo("backups/fifo.sav", 0600), 0);  // must not hang the page

  saves::refresh();
  std::vector<std::string> order;
  for (const saves::Backup& b : p().backups) order.push_back(b.file.filename().string());
  EXPECT_EQ(order, (std::vector<std::string>{"velm-b.sav", "velm-c.sav", "velm-a.sav", "zeros.sav", "broken.sav"}));
  ASSERT_EQ(p().backups.size(), 5u);
  // Only velm-b.sav holds the same bytes as velm.sav.
  EXPECT_TRUE(p().backups[0].same);
  EXPECT_FALSE(p().backups[1].same);
  EXPECT_EQ(p().backups[1].summary.town, "Oak");
  EXPECT_EQ(p().backups[1].summary.saved, 2000);
  EXPECT_EQ(p().backups[4].summary.saved, 0);  // damaged: no time
  EXPECT_TRUE(p().current.valid);
  EXPECT_GT(p().current.saved, 0);
  // refresh also republishes the environment, so the second town variable holds a tab-separated
  // label and the current save's town.
  EXPECT_EQ(platform_env_get("VELM_LAUNCHER_TOWN_2"), "Town\tPine");  // the dashboard follows
}

// Import keeps only the first kSaveFileSize bytes of a longer file, gives velm.sav that file's
// time, and copies the old save into one backup first; afterwards the held bytes are cleared and
// the page shows the new save.
TEST_F(Saves, ImportReplacesWithTheFirst256KiBAfterABackup) {
  write_file("velm.sav", old_save);
  std::string dsv = text(save("Oak", "Bo", 200, lngtools::kSaveFileSize + 122));  // a trailer after the save
  write_file("elsewhere/My Town.dsv", dsv);
  velm::set_file_saved_time("elsewhere/My Town.dsv", 1600000000);
  saves::import_from("elsewhere/My Town.dsv");
  EXPECT_EQ(p().confirm_text,
            "Replace your save with My Town.dsv (Bo of Oak, 200 bells)?\n\n"
            "Your current save is copied into the backups folder first.");
  ASSERT_TRUE(p().confirm_open);

  saves::replace_confirmed();
  EXPECT_TRUE(p().status_ok);
  EXPECT_EQ(p().status, "Imported My Town.dsv. Your previous save is in the backups folder.");
  EXPECT_EQ(read_file("velm.sav"), dsv.substr(0, lngtools::kSaveFileSize));
  EXPECT_EQ(velm::file_saved_time("velm.sav"), 1600000000);
  ASSERT_EQ(backup_names().size(), 1u);
  EXPECT_EQ(read_file(fs::path("backups") / backup_names()[0]), old_save);
  EXPECT_TRUE(p().confirm_bytes.empty());
  EXPECT_EQ(p().current.town, "Oak");  // refreshed
  EXPECT_EQ(p().backups.size(), 1u);
}

// With no velm.sav there is nothing to back up, so the status drops the backup sentence and no
// backup appears.
TEST_F(Saves, ImportWithoutASaveMakesNoBackupAndSaysSo) {
  write_file("new.sav", new_save);
  saves::import_from("new.sav");
  saves::replace_confirmed();
  EXPECT_EQ(p().status, "Imported new.sav.");
  EXPECT_EQ(read_file("velm.sav"), new_save);
  EXPECT_TRUE(backup_names().empty());
}

// Zero-filled, cut-short and text files all fail the same check before any question is asked; a
// folder and a cancelled pick (null) open nothing either, and velm.sav keeps its old bytes.
TEST_F(Saves, ImportRefusesWhatTheGameCannotLoad) {
  write_file("velm.sav", old_save);
  const std::pair<const char*, std::string> files[] = {
      {"zeros.sav", std::string(lngtools::kSaveFileSize, '\0')},
      {"short.sav", new_save.substr(0, 200000)},
      {"text.sav", "hello"},
  };
  for (const auto& [name, bytes] : files) {
    write_file(name, bytes);
    saves::import_from(name);
    EXPECT_FALSE(p().confirm_open) << name;
    EXPECT_FALSE(p().status_ok);
    EXPECT_EQ(p().status, "That file isn't a Larkmoor save the game can load, so nothing was changed.");
  }
  fs::create_directories("folder.sav");
  saves::import_from("folder.sav");
  EXPECT_FALSE(p().confirm_open);
  saves::import_from(nullptr);  // cancelled
  EXPECT_EQ(read_file("velm.sav"), old_save);
}

// replace_cancelled drops the held bytes and closes the question without making a backup.
TEST_F(Saves, CancelChangesNothing) {
  write_file("velm.sav", old_save);
  write_file("new.sav", new_save);
  saves::import_from("new.sav");
  saves::replace_cancelled();
  EXPECT_TRUE(p().confirm_bytes.empty());
  EXPECT_FALSE(p().confirm_open);
  EXPECT_EQ(read_file("velm.sav"), old_save);
  EXPECT_TRUE(backup_names().empty());
}

// The question names the backup's saved time in local 'd Mon HH:MM' form; confirming writes the
// whole backup and adds a backup of the old save, so the list then has two entries, one matching
// velm.sav.
TEST_F(Saves, RestoreWritesTheWholeBackup) {
  write_file("velm.sav", old_save);
  // A backup longer than 256 KiB goes back whole, never cut.
  std::string longer = text(save("Oak", "Bo", 200, lngtools::kSaveFileSize + 4096));
  write_file("backups/velm-20250617-093000.sav", longer);
  velm::set_file_saved_time("backups/velm-20250617-093000.sav", local_seconds(2025, 6, 17, 9, 30));
  saves::refresh();
  ASSERT_EQ(p().backups.size(), 1u);
  saves::restore(p().backups[0]);
  EXPECT_EQ(p().confirm_text,
            "Go back to the save from 17 Jun 09:30 (Bo of Oak, 200 bells)?\n\n"
            "Your current save is copied into the backups folder first.");
  saves::replace_confirmed();
  EXPECT_EQ(p().status, "Restored the save from 17 Jun 09:30. Your previous save is in the backups folder.");
  EXPECT_EQ(read_file("velm.sav"), longer);
  EXPECT_EQ(p().backups.size(), 2u);
  EXPECT_TRUE(p().backups[0].same || p().backups[1].same);
}

// restore reads the file again; once it no longer holds a valid save, no question opens and
// velm.sav is untouched.
TEST_F(Saves, RestoreOfABackupThatChangedSinceTheListOpensNothing) {
  write_file("velm.sav", old_save);
  write_file("backups/velm-1.sav", new_save);
  saves::refresh();
  ASSERT_EQ(p().backups.size(), 1u);
  write_file("backups/velm-1.sav", "damaged");
  saves::restore(p().backups[0]);
  EXPECT_FALSE(p().confirm_open);
  EXPECT_FALSE(p().status_ok);
  EXPECT_EQ(read_file("velm.sav"), old_save);
}

// The question is about the bytes Replace writes: a backup that holds
// another save than the one listed is shown anew, never restored unseen.
TEST_F(Saves, RestoreOfABackupReplacedByAnotherSaveIsRefusedAndListedAnew) {
  write_file("velm.sav", old_save);
  write_file("backups/velm-20250617-093000.sav", new_save);
  saves::refresh();
  ASSERT_EQ(p().backups.size(), 1u);
  // A copy of the listed entry, so the restore below still carries the summary shown before the
  // file changed.
  const saves::Backup listed = p().backups[0];
  write_file("backups/velm-20250617-093000.sav", text(save("Elm", "Cy", 7)));
  // The bytes no longer match the listed summary, so restore refuses and refreshes; the restore
  // from the new list asks about Elm and goes through.
  saves::restore(listed);
  EXPECT_FALSE(p().confirm_open);
  EXPECT_FALSE(p().status_ok);
  EXPECT_EQ(p().status.rfind("That backup changed since the list was shown, so nothing was changed.", 0), 0u);
  ASSERT_EQ(p().backups.size(), 1u);
  EXPECT_EQ(p().backups[0].summary.town, "Elm");  // the list shows it as it is now
  saves::restore(p().backups[0]);
  EXPECT_NE(p().confirm_text.find("Cy of Elm, 7 bells"), std::string::npos) << p().confirm_text;
  saves::replace_confirmed();
  EXPECT_EQ(read_file("velm.sav"), text(save("Elm", "Cy", 7)));
}

// The file is 1 MiB past kMaxSaveFile: it is still listed, with too_large set and a valid summary
// from its head, and restore refuses it with both sizes in MiB to one decimal.
TEST_F(Saves, ABackupPastTheCapSaysItIsTooLarge) {
  write_file("velm.sav", old_save);
  std::string huge = new_save;
  huge.resize(velm::kMaxSaveFile + (1u << 20), 'x');  // its head is still a save
  write_file("backups/velm-20250617-093000.sav", huge);
  saves::refresh();
  ASSERT_EQ(p().backups.size(), 1u);
  EXPECT_TRUE(p().backups[0].too_large);
  EXPECT_TRUE(p().backups[0].summary.valid);
  saves::restore(p().backups[0]);
  EXPECT_FALSE(p().confirm_open);
  EXPECT_EQ(p().status, "That backup is too large to be a save (17.0 MiB; a save is at most 16.0 MiB), so nothing "
                        "was changed.");
  EXPECT_EQ(read_file("velm.sav"), old_save);
}

// What the card and the dashboard say of a velm.sav that is there but not a
// save; a damaged one can still be backed up and exported as it is.
TEST_F(Saves, ASaveThatCannotBeReadIsShownWithItsReason) {
  // Two single-byte changes make both copies fail their check while the size stays right.
  std::string damaged = old_save;
  damaged[10] ^= 0x55;           // the first copy fails its check
  damaged[90080 + 10] ^= 0x55;   // and the second
  // Each problem text is also what VELM_LAUNCHER_TOWN_1 carries; readable says the bytes can still
  // be copied, which holds for a short or damaged file but not for one past the size cap or a
  // dangling link.
  const struct {
    const char* what;
    std::function<void()> make;
    std::string problem;
    bool readable;
  } cases[] = {
      {"cut short", [&] { write_file("velm.sav", old_save.substr(0, 1000)); },
       "Your save can't be read: it is cut short (1,000 bytes of 262,144).", true},
      {"damaged", [&] { write_file("velm.sav", damaged); },
       "Your save can't be read: neither copy of the game's data in it is whole.", true},
      {"too large", [&] { write_file("velm.sav", std::string(velm::kMaxSaveFile + 1, 'x')); },
       "Your save can't be read: it is larger than 16 MiB.", false},
      {"a link to nothing", [] { fs::create_symlink("gone.sav", "velm.sav"); },
       "velm.sav points to gone.sav, which is not there.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("velm.sav");
    fs::remove_all("backups");
    c.make();
    saves::refresh();
    EXPECT_FALSE(p().current.valid);
    EXPECT_EQ(p().current_problem, c.problem);
    EXPECT_EQ(p().current_readable, c.readable);
    EXPECT_EQ(platform_env_get("VELM_LAUNCHER_TOWN_1"), c.problem);
    // The readable cases go on to show Back up now and export copy the bytes unchanged.
    if (!c.readable) continue;
    saves::back_up_now();
    EXPECT_TRUE(p().status_ok) << p().status;
    ASSERT_EQ(backup_names().size(), 1u);
    EXPECT_EQ(read_file(fs::path("backups") / backup_names()[0]), read_file("velm.sav"));
    saves::export_picked("out.sav");
    EXPECT_EQ(read_file("out.sav"), read_file("velm.sav"));
  }
}

// A velm.sav that links to nothing is not "no save": Import says so, asks,
// and puts the save in the link's place; a link that appears after the
// question was asked stops the replace.
TEST_F(Saves, ImportOverALinkToNothingAsksFirst) {
  // A dangling link counts as a save that is there: import asks in the link's words, and
  // confirming puts a regular file in the link's place instead of writing through it, so elsewhere
  // is never created.
  write_file("new.sav", new_save);
  fs::create_symlink("elsewhere/gone.sav", "velm.sav");
  saves::import_from("new.sav");
  EXPECT_EQ(p().confirm_text,
            "velm.sav points to elsewhere/gone.sav, which is not there. Put new.sav (Bo of Oak, 200 bells) in its "
            "place?");
  saves::replace_confirmed();
  EXPECT_TRUE(p().status_ok) << p().status;
  EXPECT_FALSE(fs::is_symlink("velm.sav"));
  EXPECT_EQ(read_file("velm.sav"), new_save);
  EXPECT_FALSE(fs::exists("elsewhere"));

  // This time the question is asked over a real file, which becomes a dangling link before
  // confirming; replace_confirmed refuses, as the question did not cover that.
  write_file("velm.sav", old_save);
  saves::import_from("new.sav");
  fs::remove("velm.sav");
  fs::create_symlink("gone.sav", "velm.sav");
  saves::replace_confirmed();
  EXPECT_FALSE(p().status_ok);
  EXPECT_EQ(p().status, "velm.sav became a link to a missing file, so nothing was changed.");
  EXPECT_TRUE(fs::is_symlink("velm.sav"));
}

// An installation folder that takes no new files: velm.sav is never written
// in place (a full disk once left it torn); the user is told why.
TEST_F(Saves, AFolderThatTakesNoNewFilesLeavesTheSaveAsItIs) {
  write_file("velm.sav", old_save);
  write_file("new.sav", new_save);
  fs::create_directories("backups");
  const fs::path install = dir.path();
  // As an ordinary user with the folder made read-only, no new velm.sav can be created, so the
  // replace fails naming the folder, the old bytes stay, and the status points to the backup made
  // first in the writable backups folder.
  EXPECT_TRUE(lngtest::as_ordinary_user(install, [&] {
    chmod(install.c_str(), 0555);
    saves::import_from("new.sav");
    saves::replace_confirmed();
    const std::string expected = "Couldn't write velm.sav (the folder " + install.string() +
                                 " takes no new files), so it is unchanged. A copy of it is also in the backups "
                                 "folder.";
    return p().status == expected && read_file("velm.sav") == old_save;
  }));
  // Gives the folder back its write permission so the scratch folder can be removed.
  chmod(install.c_str(), 0755);
  EXPECT_EQ(read_file("velm.sav"), old_save);
}

// A second Back up now finds a backup with the same bytes and names it instead of copying; after
// velm.sav changes, a new copy is made.
TEST_F(Saves, BackUpNowMakesNoSecondCopyOfTheSameSave) {
  write_file("velm.sav", old_save);
  saves::back_up_now();
  ASSERT_EQ(backup_names().size(), 1u);
  saves::back_up_now();
  EXPECT_TRUE(p().status_ok);
  EXPECT_EQ(p().status, "Already backed up (" + backup_names()[0] + ").");
  EXPECT_EQ(backup_names().size(), 1u);
  write_file("velm.sav", new_save);
  saves::back_up_now();
  EXPECT_EQ(p().status, "Copied your save into the backups folder.");
  EXPECT_EQ(backup_names().size(), 2u);
}

// Copies of one save sort in the order they were made (-2 after the first,
// -10 after -9), and a row names the backup's day when it differs.
TEST_F(Saves, CopiesOfOneSaveSortInTheOrderTheyWereMade) {
  // All six share one saved time, so the order comes from the names: parsed backup times
  // ascending, copy numbers in numeric order (-2, -9, -10), and a name parse_backup_name rejects
  // last.
  write_file("velm.sav", old_save);
  const int64_t saved = local_seconds(2024, 1, 1, 10, 0);
  for (const char* name : {"velm-20250620-150405-10.sav", "velm-20250620-150405.sav", "velm-20250620-150405-2.sav",
                           "velm-20250620-150405-9.sav", "velm-20240101-100500.sav", "odd.sav"}) {
    write_file(fs::path("backups") / name, new_save);
    velm::set_file_saved_time(fs::path("backups") / name, saved);
  }
  saves::refresh();
  std::vector<std::string> order;
  for (const saves::Backup& b : p().backups) order.push_back(b.file.filename().string());
  EXPECT_EQ(order, (std::vector<std::string>{"velm-20240101-100500.sav", "velm-20250620-150405.sav",
                                             "velm-20250620-150405-2.sav", "velm-20250620-150405-9.sav",
                                             "velm-20250620-150405-10.sav", "odd.sav"}));
  // backup_time_text shows only the saved time when the name gives the same day or no time at all,
  // and both days when they differ.
  EXPECT_EQ(saves::backup_time_text(p().backups[0]), "1 Jan 2024 10:00");
  EXPECT_EQ(saves::backup_time_text(p().backups[1]), "saved 1 Jan 2024, backed up 20 Jun 2025");
  EXPECT_EQ(saves::backup_time_text(p().backups[5]), "1 Jan 2024 10:00");

  int64_t made = 0;
  int copy = 0;
  // Rejected: a seven-digit date, copy number 1 (the first copy has no number), a copy that is not
  // a number, and anything after .sav.
  for (const char* bad : {"velm-2025062-150405.sav", "velm-20250620-150405-1.sav", "velm-20250620-150405-x.sav",
                          "velm-20250620-150405.sav.bak", "velm-20250620-150405-2.savx"}) {
    EXPECT_FALSE(saves::parse_backup_name(bad, &made, &copy)) << bad;
  }
}

// The driver in force before the swap, so refuse_save_writes can pass other writes on to it.
const PlatformDriver* s_native = nullptr;
// Atomic-write hook that fails with ENOSPC for velm.sav only, so the backup copy is still written.
bool refuse_save_writes(const std::string& path, const void* data, size_t size, int* error) {
  if (fs::path(path).filename() == "velm.sav") {
    if (error) *error = ENOSPC;
    return false;
  }
  return s_native->write_file_atomic(path, data, size, error);
}

TEST_F(Saves, AFailedWriteKeepsTheOldSave) {
  write_file("velm.sav", old_save);
  write_file("new.sav", new_save);
  saves::import_from("new.sav");
  // A copy of the native driver with only write_file_atomic replaced; the previous driver is put
  // back right after the replace so later calls run normally.
  PlatformDriver fake = g_platform_native;
  fake.write_file_atomic = refuse_save_writes;
  s_native = platform_set_driver(&fake);
  saves::replace_confirmed();
  platform_set_driver(s_native);
  EXPECT_FALSE(p().status_ok);
  EXPECT_EQ(p().status,
            "Couldn't write velm.sav (" + platform_error_text(ENOSPC) +
                "), so it is unchanged. A copy of it is also in the backups folder.");
  EXPECT_EQ(read_file("velm.sav"), old_save);
  EXPECT_EQ(backup_names().size(), 1u);
}

// Back up now copies the save and lists it as same; with a folder named velm.sav the copy fails
// and the status gives the reason in parentheses and ends with a full stop.
TEST_F(Saves, BackUpNow) {
  write_file("velm.sav", old_save);
  saves::back_up_now();
  EXPECT_TRUE(p().status_ok);
  EXPECT_EQ(p().status, "Copied your save into the backups folder.");
  ASSERT_EQ(p().backups.size(), 1u);
  EXPECT_TRUE(p().backups[0].same);

  fs::remove("velm.sav");
  fs::create_directories("velm.sav");  // a folder where the save should be
  saves::back_up_now();
  EXPECT_FALSE(p().status_ok);
  EXPECT_EQ(p().status.rfind("Couldn't copy your save into the backups folder (", 0), 0u) << p().status;
  EXPECT_EQ(p().status.back(), '.');
}

// A name with no extension gets .sav added; if that longer name is taken, export asks before
// overwriting, since the picker confirmed only the name as typed, while a name that has an
// extension is written over at once. A missing folder gives an error status.
TEST_F(Saves, ExportAddsSavAndAsksBeforeReplacingThatName) {
  write_file("velm.sav", old_save);
  fs::create_directories("out");
  saves::export_picked("out/mine");
  EXPECT_EQ(read_file("out/mine.sav"), old_save);
  EXPECT_TRUE(p().status_ok);
  EXPECT_EQ(p().status, "Exported your save to out/mine.sav.");

  // The picker confirmed "taken", not "taken.sav": ask first.
  write_file("out/taken.sav", "keep me");
  saves::export_picked("out/taken");
  EXPECT_TRUE(p().overwrite_open);
  EXPECT_EQ(read_file("out/taken.sav"), "keep me");
  saves::overwrite_cancelled();
  EXPECT_EQ(read_file("out/taken.sav"), "keep me");
  saves::export_picked("out/taken");
  saves::overwrite_confirmed();
  EXPECT_EQ(read_file("out/taken.sav"), old_save);

  // A name chosen as it stands was confirmed by the picker.
  write_file("out/chosen.bin", "old");
  saves::export_picked("out/chosen.bin");
  EXPECT_FALSE(p().overwrite_open);
  EXPECT_EQ(read_file("out/chosen.bin"), old_save);

  saves::export_picked("missing folder/x.sav");
  EXPECT_FALSE(p().status_ok);
  EXPECT_EQ(p().status.rfind("Couldn't export the save: ", 0), 0u) << p().status;
  // status_ok is still false from the failed export just before, showing a cancel sets no new
  // status.
  saves::export_picked(nullptr);  // cancelled: nothing changes
  EXPECT_FALSE(p().status_ok);
}

// open_backups creates backups when needed and gives the opener its absolute path; when the opener
// fails, the status names that path.
TEST_F(Saves, OpenBackupsMakesTheFolderAndOpensItsAbsolutePath) {
  saves::open_backups();
  ASSERT_EQ(s_opened.size(), 1u);
  EXPECT_EQ(fs::path(s_opened[0]), fs::absolute("backups"));
  EXPECT_TRUE(fs::is_directory("backups"));
  saves::set_folder_opener(refuse_open);
  saves::open_backups();
  EXPECT_EQ(p().status, "Couldn't open " + fs::absolute("backups").string() + ".");
  EXPECT_FALSE(p().status_ok);
}

}  // namespace
