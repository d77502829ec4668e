// The built-in browser without a window: its filter, typed paths, where it
// opens, the listing, navigation and the checks of the action button.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_files.h"
#include "paths.h"
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A path written with "/" from the root, in this system's form: below the
// root of the temporary folder ("/" or "C:\"), with its separators.
std::string sys(const std::string& slashed) {
  // relative_path() drops the leading "/", so the join lands below the temp folder's root instead
  // of replacing it: "/roms/a.nds" becomes "/roms/a.nds" on a "/" root and "C:\roms\a.nds" on a
  // "C:\" root, and "/" alone gives just the root.
  return lngtest::native(fs::temp_directory_path().root_path() / fs::path(slashed).relative_path());
}

// Flattens a listing to strings so that both order and kind are checked by one EXPECT_EQ.
std::vector<std::string> names(const std::vector<PickerEntry>& entries) {
  std::vector<std::string> out;
  // Folders are marked "[D]", so a folder and a file with the same name still compare as
  // different.
  for (const PickerEntry& e : entries) out.push_back(std::string(e.folder ? "[D]" : "") + e.name);
  return out;
}

// ---- filter ---------------------------------------------------------------------------

TEST(BrowserFilter, MatchesByWholeNameOrSuffixIgnoringCase) {
  // One row per filter check: the path, the patterns passed, and whether
  // launcher_builtin_filter_match must accept it.
  struct Case {
    const char* path;
    std::vector<const char*> patterns;
    bool match;
  };
  // The rows below show that only the last path component is matched and that case is ignored. An
  // empty pattern list means no filter, but a list holding only null or empty patterns rejects
  // everything.
  const Case cases[] = {
      {"/roms/TITLE.NDS", {"*.nds"}, true},
      {"/roms/title.nds.bak", {"*.nds"}, false},
      {"/roms/title.srl", {"*.nds", "*.srl"}, true},
      {"/roms/archive.TAR.gz", {"*.tar.gz"}, true},      // two dots work here
      {"/saves/slot_eu.SAV", {"*_eu.sav"}, true},        // so does any suffix
      {"/saves/slot_us.sav", {"*_eu.sav"}, false},
      {"/roms/README", {"readme"}, true},                // a pattern without "*" is a whole name
      {"/roms/README.txt", {"readme"}, false},
      {"/roms/anything", {"*.nds", "*"}, true},
      {"/roms/anything", {"*.*"}, true},
      {"/roms.nds/notes", {"*.nds"}, false},             // only the file name counts
      {"/roms/title.nds", {nullptr, ""}, false},         // given but empty: nothing passes
      {"/roms/title.nds", {}, true},                     // no filter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The count is what tells the two empty cases apart: 0 for the last row, which must pass, and
    // 2 for the null-and-empty row, which must not.
    EXPECT_EQ(launcher_builtin_filter_match(c.path, c.patterns.data(), static_cast<int>(c.patterns.size())), c.match);
  }
}

// ---- typed paths -------------------------------------------------------------------------

TEST(BrowserPaths, TypedTextResolvesAgainstTheShownFolder) {
  struct Case {
    std::string folder, text, want;
  };
  // The resolved path is absolute and normalised: "." and doubled separators go, a trailing slash
  // is dropped, ".." stops at the root, "~" and "~/" expand to the home argument while "~other"
  // stays a plain name, and empty text gives an empty result.
  std::vector<Case> cases = {
      {sys("/roms"), sys("/games/a.nds"), sys("/games/a.nds")},
      {sys("/roms"), "/games/a.nds", sys("/games/a.nds")},
      {sys("/roms"), "a.nds", sys("/roms/a.nds")},
      {sys("/roms/ds"), "../gba/b.gba", sys("/roms/gba/b.gba")},
      {sys("/roms"), "sub/", sys("/roms/sub")},
      {sys("/roms"), "./sub//x.nds", sys("/roms/sub/x.nds")},
      {sys("/roms"), "~", sys("/home/ann")},
      {sys("/roms"), "~/x.nds", sys("/home/ann/x.nds")},
      {sys("/roms"), "~other", sys("/roms/~other")},
      {sys("/"), "..", sys("/")},
      {sys("/roms"), "../../..", sys("/")},
      {sys("/roms"), "", ""},
  };
  // Adds the typed-path cases this platform supplies, resolved against the same folder and home.
  for (const LngtestTypedPath& t : lngtest_system_typed_paths(sys("/roms"), sys("/home/ann"))) {
    cases.push_back({sys("/roms"), t.typed, t.want});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " + " + c.text);
    char out[LAUNCHER_PICK_PATH_SIZE];
    // Home is passed as an argument, so the "~" rows depend on it and not on the process
    // environment.
    launcher_browser_resolve(c.folder.c_str(), c.text.c_str(), sys("/home/ann").c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), c.want);
  }
}

// ---- where it opens -------------------------------------------------------------------------

class BrowserStart : public ::testing::Test {
 protected:
  // Each entry is one candidate start place: a given start file, the current game, a file in its
  // own folder, and an empty home folder.
  void SetUp() override {
    lngtest::write_file(dir / "start/given.nds", "x");
    lngtest::write_file(dir / "game/current.nds", "x");
    lngtest::write_file(dir / "app/Larkmoor.AppImage", "x");
    fs::create_directories(dir / "home");
  }
  struct Start {
    std::string folder, selection;
  };
  // Wraps launcher_browser_start and copies its two output buffers into strings.
  Start start(int kind, const std::string& start_path, const std::string& game, const std::string& appimage,
              const char* home) {
    char folder[LAUNCHER_PICK_PATH_SIZE], selection[LAUNCHER_PICK_PATH_SIZE];
    launcher_browser_start(kind, start_path.c_str(), game.c_str(), appimage.c_str(), home, folder, sizeof folder,
                           selection, sizeof selection);
    return {folder, selection};
  }
  std::string p(const char* rel) const { return lngtest::native(dir / rel); }

  lngtest::ScratchDir dir{"browser-start"};
};

// Each row removes the place before it. The start path wins (a file gives its folder plus a
// preselection, a folder gives no selection). Then come the game file, the folder holding the
// third path, HOME, and finally the working directory.
TEST_F(BrowserStart, FirstUsablePlaceWins) {
  const std::string home = p("home"), no_home = p("nonexistent-home");
  // Captured before the cases run, because it is the last fallback when HOME is missing or unset.
  const std::string cwd = lngtest::native(fs::current_path());
  struct Case {
    const char* what;
    std::string start, game, appimage;
    const char* home;
    std::string folder, selection;
  };
  // "game path is a folder" falls through to the third path's folder, so the game path counts only
  // when it names an existing file.
  const Case cases[] = {
      {"start file", p("start/given.nds"), p("game/current.nds"), p("app/Larkmoor.AppImage"), home.c_str(),
       p("start"), p("start/given.nds")},
      {"start folder", p("start"), p("game/current.nds"), "", home.c_str(), p("start"), ""},
      {"game file", p("start/missing.nds"), p("game/current.nds"), p("app/Larkmoor.AppImage"), home.c_str(),
       p("game"), p("game/current.nds")},
      {"game path is a folder", "", p("game"), p("app/Larkmoor.AppImage"), home.c_str(), p("app"), ""},
      {"AppImage folder", "", p("game/missing.nds"), p("app/Larkmoor.AppImage"), home.c_str(), p("app"), ""},
      {"AppImage folder missing", "", "", p("gone/Larkmoor.AppImage"), home.c_str(), home, ""},
      {"HOME", "", "", "", home.c_str(), home, ""},
      {"HOME missing", "", "", "", no_home.c_str(), cwd, ""},
      {"HOME unset", "", "", "", nullptr, cwd, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start s = start(LAUNCHER_PICK_OPEN, c.start, c.game, c.appimage, c.home);
    EXPECT_EQ(s.folder, c.folder);
    EXPECT_EQ(s.selection, c.selection);
  }
}

// A folder pick takes the start file's folder but preselects nothing, since a file can never be
// its answer.
TEST_F(BrowserStart, ChoosingAFolderPreselectsNoFile) {
  Start s = start(LAUNCHER_PICK_FOLDER, p("start/given.nds"), "", "", nullptr);
  EXPECT_EQ(s.folder, p("start"));
  EXPECT_EQ(s.selection, "");
}

// ---- listing -----------------------------------------------------------------------------------

class BrowserListing : public ::testing::Test {
 protected:
  // The names test the sort: an underscore, upper and lower case, a prefix ("ab" before "b"), and
  // c.txt, which fails "*.nds".
  void SetUp() override {
    // No two names differ only in case: some systems keep one file for both.
    for (const char* f : {"b.nds", "A.NDS", "c.txt", "ab.nds", "Zeta.nds", "_under.nds"}) lngtest::write_file(dir / f, "x");
    for (const char* d : {"zfolder", "Afolder", "mid"}) fs::create_directories(dir / d);
    // Links where the system makes them.
    links = platform_make_symlink(lngtest::utf8(dir / "missing-target"), lngtest::utf8(dir / "broken.nds"), false) &&
            platform_make_symlink(lngtest::utf8(dir / "mid"), lngtest::utf8(dir / "link-to-mid"), true);
  }
  // The folder names in order, with the link to "mid" where there is one.
  std::vector<std::string> folders() const {
    // "link-to-mid" sorts before "mid" because the names are compared ignoring case. The broken
    // link appears in neither list.
    if (links) return {"[D]Afolder", "[D]link-to-mid", "[D]mid", "[D]zfolder"};
    return {"[D]Afolder", "[D]mid", "[D]zfolder"};
  }
  std::vector<std::string> list(int kind, std::vector<const char*> patterns) {
    std::vector<PickerEntry> out;
    // A failed listing is recorded as a test failure, but the names of whatever out holds are
    // still returned.
    EXPECT_TRUE(launcher_browser_list(lngtest::utf8(dir.path()).c_str(), kind, patterns.data(), static_cast<int>(patterns.size()), &out));
    return names(out);
  }
  lngtest::ScratchDir dir{"browser-list"};
  bool links = false;
};

TEST_F(BrowserListing, FoldersFirstThenNamesIgnoringCase) {
  // The broken link has no type and is left out; the link to a folder is a folder.
  std::vector<std::string> want = folders();
  // "_under.nds" before "A.NDS" means letters are compared as lower case: '_' is 0x5F and 'a' is
  // 0x61, while 'A' (0x41) would come first.
  for (const char* f : {"_under.nds", "A.NDS", "ab.nds", "b.nds", "Zeta.nds"}) want.push_back(f);
  EXPECT_EQ(list(LAUNCHER_PICK_OPEN, {"*.nds"}), want);
  // Saving with no patterns lists every file, so c.txt adds exactly one; the broken link is still
  // left out.
  EXPECT_EQ(list(LAUNCHER_PICK_SAVE, {}).size(), want.size() + 1);  // no filter: c.txt too

  // Names equal but for case keep one order: by their bytes.
  std::vector<PickerEntry> tie(3);
  // These three names compare equal ignoring case, so only the byte tie-break orders them.
  std::snprintf(tie[0].name, sizeof tie[0].name, "a.nds");
  std::snprintf(tie[1].name, sizeof tie[1].name, "A.NDS");
  std::snprintf(tie[2].name, sizeof tie[2].name, "A.nds");
  launcher_browser_sort(&tie);
  // Bytes decide: 'A' (0x41) comes before 'a' (0x61), and "A.NDS" before "A.nds" because 'N'
  // (0x4E) comes before 'n' (0x6E).
  EXPECT_EQ(names(tie), (std::vector<std::string>{"A.NDS", "A.nds", "a.nds"}));
}

// Even with "*", a folder pick lists only folders, including the link to one.
TEST_F(BrowserListing, ChoosingAFolderListsNoFiles) {
  EXPECT_EQ(list(LAUNCHER_PICK_FOLDER, {"*"}), folders());
}

TEST_F(BrowserListing, AMissingFolderCannotBeRead) {
  // Pre-sized to 3 so the check shows that a failed read clears the output rather than leaving
  // stale entries.
  std::vector<PickerEntry> out(3);
  EXPECT_FALSE(launcher_browser_list(lngtest::utf8(dir / "nope").c_str(), LAUNCHER_PICK_OPEN, nullptr, 0, &out));
  EXPECT_TRUE(out.empty());
  // "a.nds" is either the file "A.NDS" or missing, depending on the file system's case rules;
  // neither is a readable folder.
  EXPECT_FALSE(launcher_browser_list(lngtest::utf8(dir / "a.nds").c_str(), LAUNCHER_PICK_OPEN, nullptr, 0, &out));
}

// ---- the browser record ------------------------------------------------------------------------------

// A browser opened on a small tree:
//   root/ roms/ (game.nds, Other.NDS, notes.txt, sub/ (deep.nds)), saves/ (slot1.sav)
class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    lngtest::write_file(root / "roms/game.nds", "x");
    lngtest::write_file(root / "roms/Other.NDS", "x");
    lngtest::write_file(root / "roms/notes.txt", "x");
    lngtest::write_file(root / "roms/sub/deep.nds", "x");
    lngtest::write_file(root / "saves/slot1.sav", "x");
  }
  // Opens the request on b and then refreshes at once, so every test below starts with the folder
  // already listed.
  void open(int kind, const fs::path& start, std::vector<const char*> patterns = {}, const char* description = "") {
    PickRequest r;
    pick_request_init(&r, kind, "", patterns.data(), static_cast<int>(patterns.size()), description);
    std::snprintf(r.start_path, sizeof r.start_path, "%s", lngtest::native(start).c_str());
    r.on_result = record;
    r.user = this;
    launcher_browser_open(&b, &r, nullptr);
    launcher_browser_refresh(&b);
  }
  // A cancel (a null path) is recorded as "(null)", so answers and cancels sit in one string list.
  static void record(void* user, const char* path) { static_cast<Browser*>(user)->calls.push_back(path ? path : "(null)"); }
  // Returns -1 when no entry has that name.
  int index_of(const char* name) const {
    for (size_t i = 0; i < b.entries.size(); ++i)
      if (std::strcmp(b.entries[i].name, name) == 0) return static_cast<int>(i);
    return -1;
  }
  std::string accept() {
    // out starts as "unchanged". A success returns the delivered path, and a refusal returns
    // "refused: " plus b.message, so both outcomes compare as one string.
    char out[LAUNCHER_PICK_PATH_SIZE] = "unchanged";
    return launcher_browser_accept(&b, out, sizeof out) ? out : std::string("refused: ") + b.message;
  }
  std::string p(const char* rel) const { return lngtest::native(root / rel); }
  // These write the fields directly, as typing would, without calling any browser function;
  // snprintf cuts text at the field's size.
  void type_name(const std::string& text) { std::snprintf(b.selection, sizeof b.selection, "%s", text.c_str()); }
  void type_folder(const std::string& text) { std::snprintf(b.folder, sizeof b.folder, "%s", text.c_str()); }

  lngtest::ScratchDir root{"browser"};
  LauncherFileBrowser b{};
  std::vector<std::string> calls;
};

TEST_F(Browser, OpeningTakesTheRequest) {
  open(LAUNCHER_PICK_OPEN, root / "roms/game.nds", {"*.nds"}, "Nintendo DS ROM (.nds)");
  EXPECT_TRUE(b.open);
  EXPECT_STREQ(b.title, "Select file");
  EXPECT_EQ(std::string(b.folder), p("roms"));
  EXPECT_EQ(std::string(b.selection), p("roms/game.nds"));
  // The folder comes first. Other.NDS passes "*.nds" because case is ignored, and notes.txt is
  // filtered out.
  EXPECT_EQ(names(b.entries), (std::vector<std::string>{"[D]sub", "game.nds", "Other.NDS"}));
  EXPECT_EQ(b.focus, LAUNCHER_BROWSER_FOCUS_NAME);

  // Titles by kind, unless the request names one; an unknown kind opens a file.
  struct Case {
    int kind;
    const char* title;
    const char* want;
    int want_kind;
  };
  // Kind 7 is unknown, so it falls back to the open-file title and kind.
  for (const Case& c : {Case{LAUNCHER_PICK_SAVE, "", "Save file", LAUNCHER_PICK_SAVE},
                        Case{LAUNCHER_PICK_FOLDER, "", "Select folder", LAUNCHER_PICK_FOLDER},
                        Case{LAUNCHER_PICK_FOLDER, "Pick the saves", "Pick the saves", LAUNCHER_PICK_FOLDER},
                        Case{7, "", "Select file", LAUNCHER_PICK_OPEN}}) {
    PickRequest r;
    pick_request_init(&r, c.kind, c.title, nullptr, 0, nullptr);
    // No refresh follows, because only the title and kind are checked here.
    launcher_browser_open(&b, &r, nullptr);
    EXPECT_STREQ(b.title, c.want);
    EXPECT_EQ(b.kind, c.want_kind);
  }
}

TEST_F(Browser, TheFolderIsReadOnceUntilAskedAgain) {
  open(LAUNCHER_PICK_OPEN, root / "saves");
  ASSERT_EQ(b.entries.size(), 1u);
  lngtest::write_file(root / "saves/slot2.sav", "x");
  // refresh rereads only when the folder changed or a reread was asked for, so slot2.sav stays
  // unseen and it returns false.
  EXPECT_FALSE(launcher_browser_refresh(&b));  // every frame asks; nothing changed
  EXPECT_EQ(b.entries.size(), 1u);
  // Marks the folder for a reread, which the next refresh performs and reports as true.
  launcher_browser_submit_folder(&b);  // Return in the folder field reads it again
  EXPECT_TRUE(launcher_browser_refresh(&b));
  EXPECT_EQ(b.entries.size(), 2u);
  // A folder typed with a trailing slash is read once, not on every frame.
  type_folder(p("roms") + "/");
  // The first refresh strips the trailing slash, so the second finds the folder unchanged. Without
  // that, every frame would see a different string and read the folder again.
  EXPECT_TRUE(launcher_browser_refresh(&b));
  EXPECT_FALSE(launcher_browser_refresh(&b));
  EXPECT_EQ(std::string(b.folder), p("roms"));
}

TEST_F(Browser, UpHomeAndClicksMoveAndClear) {
  open(LAUNCHER_PICK_OPEN, root / "roms/game.nds", {"*.nds"});
  // Clicking a file sets the selection to its full path.
  launcher_browser_click(&b, index_of("Other.NDS"));
  EXPECT_EQ(std::string(b.selection), p("roms/Other.NDS"));
  // Clicking a folder enters it on the next refresh and clears the selection; the filter still
  // applies there.
  launcher_browser_click(&b, index_of("sub"));
  launcher_browser_refresh(&b);
  EXPECT_EQ(std::string(b.folder), p("roms/sub"));
  EXPECT_STREQ(b.selection, "");
  EXPECT_EQ(names(b.entries), (std::vector<std::string>{"deep.nds"}));

  std::snprintf(b.message, sizeof b.message, "old problem");
  type_name("typed");
  // Two steps up from roms/sub reach the scratch root. Going up also clears the typed name and the
  // old message.
  launcher_browser_up(&b);
  launcher_browser_up(&b);
  EXPECT_EQ(std::string(b.folder), lngtest::native(root.path()));
  EXPECT_STREQ(b.selection, "");
  EXPECT_STREQ(b.message, "");

  // Up stops at the root ("/", or the drive's "C:\").
  const std::string top = lngtest::native(root.path().root_path());
  launcher_browser_go(&b, top.c_str());
  // At the file system root, going up leaves the folder unchanged.
  launcher_browser_up(&b);
  EXPECT_EQ(std::string(b.folder), top);

  launcher_browser_home(&b, p("saves").c_str());
  EXPECT_EQ(std::string(b.folder), p("saves"));
  type_name("typed");
  // A null home leaves the folder where it is but still clears the selection.
  launcher_browser_home(&b, nullptr);  // no HOME: stays, still clears
  EXPECT_EQ(std::string(b.folder), p("saves"));
  EXPECT_STREQ(b.selection, "");
}

TEST_F(Browser, ReturnInTheFolderField) {
  open(LAUNCHER_PICK_OPEN, root / "roms");
  // A folder that is not there: the message says so and the list cannot show it.
  type_folder(p("roms/nowhere"));
  launcher_browser_submit_folder(&b);
  launcher_browser_refresh(&b);
  // This message comes from Return in the folder field. list_failed is set and the stale entries
  // are dropped.
  EXPECT_STREQ(b.message, "That folder does not exist or cannot be opened.");
  EXPECT_TRUE(b.list_failed);
  EXPECT_TRUE(b.entries.empty());

  // A folder clears the message.
  type_folder("../../saves");  // read against the folder the list shows
  launcher_browser_submit_folder(&b);
  launcher_browser_refresh(&b);
  // "../../saves" is resolved against roms/nowhere, so ".." twice reaches the root and then saves.
  EXPECT_EQ(std::string(b.folder), p("saves"));
  EXPECT_STREQ(b.message, "");
  EXPECT_FALSE(b.list_failed);

  // A file's path shows its folder and selects it.
  type_folder(p("roms/sub/deep.nds"));
  launcher_browser_submit_folder(&b);
  launcher_browser_refresh(&b);
  // A file path typed in the folder field splits into folder and selection, and the focus moves to
  // the name field for Return.
  EXPECT_EQ(std::string(b.folder), p("roms/sub"));
  EXPECT_EQ(std::string(b.selection), p("roms/sub/deep.nds"));
  EXPECT_EQ(b.focus, LAUNCHER_BROWSER_FOCUS_NAME);
}

TEST_F(Browser, AFolderThatCannotBeReadSaysSoOnce) {
  open(LAUNCHER_PICK_OPEN, root / "roms");
  type_folder(p("gone"));
  launcher_browser_refresh(&b);  // typed, then left without Return
  EXPECT_TRUE(b.list_failed);
  // Without Return, the failed read gives this shorter message instead of the one Return gives.
  EXPECT_STREQ(b.message, "Unable to open this folder.");
}

TEST_F(Browser, OpeningChecksTheFileAgainstTheFilter) {
  open(LAUNCHER_PICK_OPEN, root / "roms", {"*.nds"}, "Nintendo DS ROM (.nds)");
  struct Case {
    std::string typed, want;
  };
  // Existing matching files are accepted, with relative names resolved in the shown folder. A
  // wrong type, a missing file, a folder or empty text is refused, with the request's description
  // in the message.
  const Case cases[] = {
      {p("roms/Other.NDS"), p("roms/Other.NDS")},
      {"game.nds", p("roms/game.nds")},  // a bare name is read in the shown folder
      {"sub/deep.nds", p("roms/sub/deep.nds")},
      {p("roms/notes.txt"), "refused: Select an existing file matching: Nintendo DS ROM (.nds)"},
      {p("roms/missing.nds"), "refused: Select an existing file matching: Nintendo DS ROM (.nds)"},
      {p("roms/sub"), "refused: Select an existing file matching: Nintendo DS ROM (.nds)"},
      {"", "refused: Select an existing file matching: Nintendo DS ROM (.nds)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    type_name(c.typed);
    EXPECT_EQ(accept(), c.want);
  }
  // With no description, the refusal falls back to a generic wording.
  b.description[0] = '\0';
  type_name("notes.txt");
  EXPECT_EQ(accept(), "refused: Select an existing file of the right type.");
}

// A path too long to deliver is refused as such, never cut to a length
// that fits and then checked.
TEST_F(Browser, PathsTooLongToDeliverAreRefused) {
  const std::string refused = "refused: That path is too long to use. Please choose a shorter one.";
  for (int kind : {LAUNCHER_PICK_OPEN, LAUNCHER_PICK_SAVE}) {
    SCOPED_TRACE(kind);
    open(kind, root / "roms", {"*.nds"}, "Nintendo DS ROM (.nds)");
    // The name alone fits the field (its size minus the terminator), but with the folder in front
    // it does not fit the output, so it must be refused rather than delivered cut short.
    type_name(std::string(LAUNCHER_PICK_PATH_SIZE - 1, 'n'));  // with the folder in front: too long
    EXPECT_EQ(accept(), refused);
  }
  open(LAUNCHER_PICK_FOLDER, root / "roms");
  // The folder is resolved against roms, so it is too long in the same way.
  type_folder(std::string(LAUNCHER_PICK_PATH_SIZE - 1, 'n'));
  EXPECT_EQ(accept(), refused);
}

TEST_F(Browser, SavingAsksBeforeOverwriting) {
  open(LAUNCHER_PICK_SAVE, root / "saves");
  type_name("slot9.sav");
  // A new name is delivered at once, with no confirmation.
  EXPECT_EQ(accept(), p("saves/slot9.sav"));

  type_name("slot1.sav");
  // The first accept on an existing file refuses and sets confirm_overwrite; the next accept, with
  // the flag still set, delivers it.
  EXPECT_EQ(accept(), "refused: That file already exists. Press Overwrite to replace it.");
  EXPECT_TRUE(b.confirm_overwrite);
  EXPECT_EQ(accept(), p("saves/slot1.sav"));

  struct Case {
    std::string typed, want;
  };
  // Refusal rows: no name, a name that resolves to a folder, a missing parent folder, control
  // characters, and text that is not valid UTF-8. An existing folder's new name is accepted.
  const Case cases[] = {
      {"", "refused: Type a file name to save as."},
      {"sub/", "refused: Type a file name to save as."},
      {"..", "refused: Type a file name to save as."},
      {p("roms/sub"), "refused: Type a file name to save as."},  // a folder is no file to save as
      {"missing/slot.sav", "refused: That folder does not exist."},
      {p("roms/slot.sav"), p("roms/slot.sav")},
      // Typed or pasted names that no file should bear: a C1 control, DEL, bytes that are not UTF-8.
      {"slot\xC2\x85.sav", "refused: That path can't be used: it holds a control character (U+0085)."},
      {"slot\x7F.sav", "refused: That path can't be used: it holds a control character (U+007F)."},
      {"slot\xE9.sav", "refused: That path can't be used: it is not valid UTF-8 text."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Cleared on every row so that an earlier confirmation cannot let a later name through.
    b.confirm_overwrite = false;
    type_name(c.typed);
    EXPECT_EQ(accept(), c.want);
  }
}

TEST_F(Browser, ChoosingAFolderNeedsAnExistingOne) {
  open(LAUNCHER_PICK_FOLDER, root / "roms/game.nds");
  // A folder pick opened on a file answers with that file's folder.
  EXPECT_EQ(accept(), p("roms"));
  type_folder("sub");
  // A relative folder is resolved against the folder shown.
  EXPECT_EQ(accept(), p("roms/sub"));
  type_folder(p("roms/missing"));
  EXPECT_EQ(accept(), "refused: Open an existing folder first.");
}

TEST_F(Browser, ReturnInTheNameFieldEntersAFolderItNames) {
  open(LAUNCHER_PICK_OPEN, root / "roms", {"*.nds"});
  char out[LAUNCHER_PICK_PATH_SIZE] = "";
  type_name("sub");
  // 0 means the name named a folder: it is entered on the next refresh and the selection is
  // cleared, with nothing delivered.
  EXPECT_EQ(launcher_browser_submit_name(&b, out, sizeof out), 0);
  launcher_browser_refresh(&b);
  EXPECT_EQ(std::string(b.folder), p("roms/sub"));
  EXPECT_STREQ(b.selection, "");
  type_name("deep.nds");
  // 1 means a file was chosen, and its full path is written to out.
  EXPECT_EQ(launcher_browser_submit_name(&b, out, sizeof out), 1);
  EXPECT_EQ(std::string(out), p("roms/sub/deep.nds"));
}

// ---- the window's one browser -----------------------------------------------------------------------

struct Reopener {
  std::vector<std::string> calls;
  bool reopen = false;
  // Records each answer and, when asked, opens a new save request from inside the callback.
  static void on_result(void* user, const char* path) {
    auto* self = static_cast<Reopener*>(user);
    self->calls.push_back(path ? path : "(null)");
    // Already closed here, so a new request can be opened from the answer.
    EXPECT_FALSE(launcher_builtin_picker_is_open());
    if (self->reopen) {
      PickRequest r;
      pick_request_init(&r, LAUNCHER_PICK_SAVE, "Next", nullptr, 0, nullptr);
      launcher_builtin_pick_open(nullptr, &r, on_result, user);
    }
  }
};

TEST(BuiltinPicker, FinishingAnswersOnceAfterClosing) {
  Reopener r;
  PickRequest req;
  pick_request_init(&req, LAUNCHER_PICK_OPEN, "First", nullptr, 0, nullptr);
  launcher_builtin_pick_open(nullptr, &req, Reopener::on_result, &r);
  // A second request replaces the first, which is never answered.
  launcher_builtin_pick_open(nullptr, &req, Reopener::on_result, &r);
  r.reopen = true;
  // Answers the current request once, and that answer opens the "Next" request.
  builtin_picker_finish("/chosen/path");
  EXPECT_EQ(r.calls, (std::vector<std::string>{"/chosen/path"}));
  // The browser open now is the one opened from inside the callback.
  ASSERT_TRUE(launcher_builtin_picker_is_open());
  EXPECT_STREQ(launcher_builtin_picker_state()->title, "Next");
  r.reopen = false;
  // A null path is a cancel; it reaches the callback as "(null)", and with reopen off the picker
  // stays closed.
  builtin_picker_finish(nullptr);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"/chosen/path", "(null)"}));
  EXPECT_FALSE(launcher_builtin_picker_is_open());
  // With nothing open, finishing calls no callback.
  builtin_picker_finish("/again");  // closed: nobody left to answer
  EXPECT_EQ(r.calls.size(), 2u);
}

TEST(BuiltinPicker, MatchesWithTheOpenRequestsPatterns) {
  const char* patterns[] = {"*.nds"};
  PickRequest req;
  pick_request_init(&req, LAUNCHER_PICK_OPEN, "", patterns, 1, "");
  // A null callback is accepted here; only the stored patterns are used.
  launcher_builtin_pick_open(nullptr, &req, nullptr, nullptr);
  // The open request's patterns are matched ignoring case, so "GAME.NDS" passes "*.nds".
  EXPECT_TRUE(builtin_picker_matches("/x/GAME.NDS"));
  EXPECT_FALSE(builtin_picker_matches("/x/game.gba"));
  // Reset closes the picker without answering.
  launcher_builtin_picker_reset();
  EXPECT_FALSE(launcher_builtin_picker_is_open());
}

}  // namespace
