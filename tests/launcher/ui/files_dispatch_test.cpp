// The desktop dialog layer (answered by a stand-in, never a real dialog), its
// filter check, the pick dispatch with its fall-back to the built-in browser,
// game-file requests and folder URLs.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_files.h"
#include "launcher/model/launcher_model.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using lngtest::ScopedEnv;

// Stands in for the desktop: answers with `status` and `path`, and records
// what it was asked and which warnings it showed.
struct FakeDesktop {
  // The dialog's result is returned as given. In these tests 1 is a choice, 0 is a cancel and -1
  // is a dialog that could not run.
  int status = 1;
  std::string path;
  // One record per dialog request. got_list tells a null pattern array from an empty one, since
  // patterns stays empty in both cases.
  struct Call {
    int kind;
    std::string title;
    std::vector<std::string> patterns;
    bool got_list;
    std::string description;
  };
  std::vector<Call> calls;
  std::vector<std::pair<std::string, std::string>> warnings;

  // Null title or description is recorded as "(null)", so a test can tell a text that was not
  // passed from an empty one. The answer is copied with snprintf, so it is cut to out_size bytes
  // and always terminated.
  static int run(void* user, int kind, const char* title, const char* const* patterns, int count,
                 const char* description, char* out, int out_size) {
    auto* self = static_cast<FakeDesktop*>(user);
    Call c{kind, title ? title : "(null)", {}, patterns != nullptr, description ? description : "(null)"};
    for (int i = 0; patterns && i < count; ++i) c.patterns.push_back(patterns[i] ? patterns[i] : "(null)");
    self->calls.push_back(c);
    // The answer is written even when status is 0 or -1. The launcher must clear the buffer itself
    // on a cancel or failure, and BadBuffersAreRefusedAndBuffersStartEmpty checks that it does.
    std::snprintf(out, static_cast<size_t>(out_size), "%s", self->path.c_str());
    return self->status;
  }
  static void warn(void* user, const char* title, const char* message) {
    static_cast<FakeDesktop*>(user)->warnings.emplace_back(title, message);
  }
};

// Every test runs against a stand-in desktop (or none) and a closed browser.
class Files : public ::testing::Test {
 protected:
  // The failure flag and the built-in browser are global. Both are reset so that one test's picker
  // state never reaches the next.
  void SetUp() override {
    use_desktop(true);
    g_native_picker_failed = false;
    launcher_builtin_picker_reset();
  }
  void TearDown() override {
    launcher_desktop_dialog_set_hooks(nullptr);
    g_native_picker_failed = false;
    launcher_builtin_picker_reset();
  }
  void use_desktop(bool available) {
    // No desktop is modelled by a null run hook. The warn hook and the user pointer are kept
    // either way.
    LauncherDesktopDialogHooks hooks{available ? FakeDesktop::run : nullptr, FakeDesktop::warn, &desktop};
    launcher_desktop_dialog_set_hooks(&hooks);
  }

  FakeDesktop desktop;
  lngtest::ScratchDir dir{"files"};
};

// ---- requests ----------------------------------------------------------------------------

TEST(PickRequestInit, KeepsTheNonNullPatternsInOrderAndCutsTexts) {
  const char* patterns[] = {"*.nds", nullptr, "*.srl", ""};
  PickRequest r;
  // The request is filled with a non-zero byte first, so every field checked below must have been
  // written by pick_request_init.
  std::memset(&r, 0x5A, sizeof r);
  std::string long_title(300, 't');
  // The count of 4 takes in a null entry, which is dropped, and an empty string, which is kept: 3
  // patterns. The 300-character title is cut to the title array's size minus its terminator.
  pick_request_init(&r, LAUNCHER_PICK_SAVE, long_title.c_str(), patterns, 4, nullptr);
  EXPECT_EQ(r.kind, LAUNCHER_PICK_SAVE);
  EXPECT_EQ(std::string(r.title), long_title.substr(0, sizeof r.title - 1));
  ASSERT_EQ(r.pattern_count, 3);
  EXPECT_STREQ(r.patterns[0], "*.nds");
  EXPECT_STREQ(r.patterns[1], "*.srl");
  EXPECT_STREQ(r.patterns[2], "");
  EXPECT_STREQ(r.description, "");
  EXPECT_STREQ(r.start_path, "");
  EXPECT_FALSE(r.embedded);
  EXPECT_EQ(r.on_result, nullptr);

  // A negative count gives no patterns. A null title is allowed.
  pick_request_init(&r, LAUNCHER_PICK_OPEN, nullptr, patterns, -3, "desc");
  EXPECT_EQ(r.pattern_count, 0);
  // 40 patterns are capped at LAUNCHER_PICK_MAX_PATTERNS.
  std::vector<const char*> many(40, "*.x");
  pick_request_init(&r, LAUNCHER_PICK_OPEN, "", many.data(), 40, "");
  EXPECT_EQ(r.pattern_count, LAUNCHER_PICK_MAX_PATTERNS);
}

// ---- the filter check after an open-file dialog -------------------------------------------------

TEST(DesktopFilterCheck, ComparesOnlyTheLastExtension) {
  struct Case {
    const char* path;
    std::vector<const char*> patterns;
    bool accepted;
  };
  // Only "*.ext", "*" and "*.*" shapes count, compared case-insensitively against the text after
  // the last dot of the last path component. An empty list accepts everything, while a list
  // holding only unusable entries accepts nothing.
  const Case cases[] = {
      {"/roms/Title.NDS", {"*.nds"}, true},
      {"/roms/games.nds/README", {"*.nds"}, false},  // the folder's extension does not count
      {"/roms/title.nds.bak", {"*.nds"}, false},
      {"/roms/title.srl", {"*.nds", "*.srl"}, true},
      {"/roms/anything.bin", {"*.nds", "*"}, true},
      {"/roms/anything", {"*.*"}, true},
      {"/roms/game.tar.gz", {"*.tar.gz"}, false},  // two dots never match here
      {"/roms/title.nd", {"*.nds"}, false},
      {"/roms/title.nds", {"title.nds", "nds", ".nds"}, false},  // other shapes are ignored
      {"/roms/title.nds", {nullptr, ""}, false},
      {"/roms/title.nds", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(launcher_pick_filter_accepts(c.path, c.patterns.data(), static_cast<int>(c.patterns.size())),
              c.accepted);
  }
}

// ---- desktop dialogs -------------------------------------------------------------------------------

TEST_F(Files, BadBuffersAreRefusedAndBuffersStartEmpty) {
  // The path is set so that a refused call can be seen to copy nothing into the caller's buffer.
  desktop.path = "/chosen";
  char buf[16] = "stale";
  // A null buffer, a zero size and a negative size each return -1 before any dialog runs. The
  // empty calls list confirms this.
  EXPECT_EQ(launcher_try_pick_file("t", nullptr, 0, nullptr, nullptr, 16), -1);
  EXPECT_EQ(launcher_try_pick_save_file("t", nullptr, 0, nullptr, buf, 0), -1);
  EXPECT_EQ(launcher_try_pick_folder("t", buf, -1), -1);
  EXPECT_TRUE(desktop.calls.empty());
  desktop.status = 0;
  EXPECT_EQ(launcher_try_pick_folder("t", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  // An empty answer is a cancel too.
  desktop.status = 1;
  desktop.path = "";
  // The buffer is refilled so that the clearing can be seen again.
  std::snprintf(buf, sizeof buf, "stale");
  EXPECT_EQ(launcher_try_pick_file(nullptr, nullptr, 0, nullptr, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(Files, EachDialogGetsItsTitleAndFilter) {
  desktop.path = "/roms/game.nds";
  const char* patterns[] = {"*.nds", "*.srl"};
  char buf[512];
  // A null title falls back to "Select file". The patterns and description reach the dialog
  // unchanged.
  EXPECT_EQ(launcher_try_pick_file(nullptr, patterns, 2, "DS ROM", buf, sizeof buf), 1);
  // With a negative count no array is passed at all, so got_list is false.
  EXPECT_EQ(launcher_try_pick_file("Pick one", patterns, -4, nullptr, buf, sizeof buf), 1);
  // An empty title also falls back, to "Save file" for a save dialog.
  EXPECT_EQ(launcher_try_pick_save_file("", patterns, 1, nullptr, buf, sizeof buf), 1);
  // A folder dialog gets "Select folder" and never a filter.
  EXPECT_EQ(launcher_try_pick_folder(nullptr, buf, sizeof buf), 1);
  ASSERT_EQ(desktop.calls.size(), 4u);
  EXPECT_EQ(desktop.calls[0].kind, LAUNCHER_PICK_OPEN);
  EXPECT_EQ(desktop.calls[0].title, "Select file");
  EXPECT_EQ(desktop.calls[0].patterns, (std::vector<std::string>{"*.nds", "*.srl"}));
  EXPECT_EQ(desktop.calls[0].description, "DS ROM");
  EXPECT_EQ(desktop.calls[1].title, "Pick one");
  EXPECT_FALSE(desktop.calls[1].got_list);  // a negative count is no filter
  EXPECT_EQ(desktop.calls[2].kind, LAUNCHER_PICK_SAVE);
  EXPECT_EQ(desktop.calls[2].title, "Save file");
  EXPECT_EQ(desktop.calls[3].kind, LAUNCHER_PICK_FOLDER);
  EXPECT_EQ(desktop.calls[3].title, "Select folder");
  EXPECT_FALSE(desktop.calls[3].got_list);
}

// A cut path would name another file or none: one that does not fit is
// refused whole, with a warning.
TEST_F(Files, PathsThatDoNotFitAreRefusedNotCut) {
  // n is the path length: a slash plus n-1 letters. 511 is the longest path accepted, leaving one
  // byte for the terminator, so 512 and longer are refused with an empty buffer and one warning.
  for (size_t n : {510u, 511u, 512u, 600u, 5000u}) {
    SCOPED_TRACE(n);
    desktop.warnings.clear();
    desktop.path = "/" + std::string(n - 1, 'p');
    bool fits = n <= 511;
    EXPECT_EQ(launcher_try_pick_folder(nullptr, g_pick_buf, sizeof g_pick_buf), fits ? 1 : 0);
    EXPECT_EQ(std::string(g_pick_buf), fits ? desktop.path : "");
    ASSERT_EQ(desktop.warnings.size(), fits ? 0u : 1u);
    if (!fits) {
      // Only the words "too long" are checked, not the whole message.
      EXPECT_NE(desktop.warnings[0].second.find("too long"), std::string::npos) << desktop.warnings[0].second;
    }
  }
}

TEST_F(Files, AFileOutsideTheFilterIsRefusedWithAWarning) {
  const char* patterns[] = {"*.nds"};
  char buf[512];
  desktop.path = "/roms/game.gba";
  // A .gba file against "*.nds" returns 0, a cancel rather than a failure, and empties the buffer.
  EXPECT_EQ(launcher_try_pick_file("Select ROM", patterns, 1, nullptr, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  // The warning takes the dialog's title, or the default title when the given one is empty.
  EXPECT_EQ(launcher_try_pick_file("", patterns, 1, nullptr, buf, sizeof buf), 0);
  ASSERT_EQ(desktop.warnings.size(), 2u);
  EXPECT_EQ(desktop.warnings[0].first, "Select ROM");
  EXPECT_EQ(desktop.warnings[1].first, "Select file");
  EXPECT_EQ(desktop.warnings[0].second,
            "That file type is not allowed for this picker.\nPlease choose a file matching the filter (for "
            "PlayStation discs, select the .cue sheet).");
  // Saving has no such check.
  EXPECT_EQ(launcher_try_pick_save_file("", patterns, 1, nullptr, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "/roms/game.gba");
  EXPECT_EQ(desktop.warnings.size(), 2u);
}

TEST_F(Files, WithoutADesktopNoDialogRuns) {
  use_desktop(false);
  char buf[64] = "stale";
  // Availability follows the run hook: with it null the answer is false.
  EXPECT_FALSE(launcher_native_dialog_available());
  // -1 means no dialog ran. The buffer is cleared even so.
  EXPECT_EQ(launcher_try_pick_file(nullptr, nullptr, 0, nullptr, buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(launcher_try_pick_save_file(nullptr, nullptr, 0, nullptr, buf, sizeof buf), -1);
  EXPECT_EQ(launcher_try_pick_folder(nullptr, buf, sizeof buf), -1);
  desktop.status = -1;  // a dialog that exists but could not run
  use_desktop(true);
  // A dialog whose run returns -1 looks the same to the caller as no desktop at all.
  EXPECT_EQ(launcher_try_pick_folder(nullptr, buf, sizeof buf), -1);
}

// Which desktop the machine offers, read from the environment.
TEST(DesktopAvailability, FollowsTheSessionBusZenityAndTheSwitch) {
  lngtest::ScratchDir bin{"files-bin"};
  // Only the file's presence on PATH matters to the cases below; the script itself just exits 1.
  lngtest::write_file(bin / "zenity", "#!/bin/sh\nexit 1\n");
  // Without the execute bit the file would not count as present.
  chmod((bin / "zenity").c_str(), 0755);
  lngtest::ScratchDir empty{"files-empty"};
  struct Case {
    const char* what;
    const char* dbus;
    std::string path;
    const char* off;
    bool available;
  };
  // An empty bus address counts as none. The switch at "1" turns off even a bus plus the tool on
  // PATH, while "0" does not.
  const Case cases[] = {
      {"nothing", nullptr, empty.path().string(), nullptr, false},
      {"empty bus address", "", empty.path().string(), nullptr, false},
      {"session bus", "unix:path=/run/user/0/bus", empty.path().string(), nullptr, true},
      {"zenity", nullptr, empty.path().string() + ":" + bin.path().string(), nullptr, true},
      {"switched off", "unix:path=/run/user/0/bus", bin.path().string(), "1", false},
      {"switch at 0", nullptr, bin.path().string(), "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the fixture no hooks are set, so availability comes from these three variables. A
    // null value stands for an unset variable.
    ScopedEnv dbus("DBUS_SESSION_BUS_ADDRESS", c.dbus);
    ScopedEnv path("PATH", c.path.c_str());
    ScopedEnv off("LNG_NO_DESKTOP_PICKER", c.off);
    EXPECT_EQ(launcher_native_dialog_available(), c.available);
    // Both queries agree in every case.
    EXPECT_EQ(launcher_native_file_picker_available(), c.available);
  }
}

TEST_F(Files, SelfTestRunsOnlyWhenAskedFor) {
  // Unset, empty, "0" and "false" all count as off. The self-test returns false and prints
  // nothing.
  for (const char* off : {static_cast<const char*>(nullptr), "", "0", "false"}) {
    ScopedEnv flag("VESPERKIT_PICKER_SELFTEST", off);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(launcher_file_picker_selftest());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  ScopedEnv flag("VESPERKIT_PICKER_SELFTEST", "1");
  desktop.path = "/roms/game.nds";
  testing::internal::CaptureStdout();
  // When asked for, it runs one open dialog titled "Select game file" with no filter and prints
  // three lines. The last of them says the built-in browser was not needed.
  EXPECT_TRUE(launcher_file_picker_selftest());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[picker-selftest] native_available=1\n[picker-selftest] result=1 path=[/roms/game.nds]\n"
            "[picker-selftest] builtin_fallback=no\n");
  ASSERT_EQ(desktop.calls.size(), 1u);
  EXPECT_EQ(desktop.calls[0].title, "Select game file");
  EXPECT_FALSE(desktop.calls[0].got_list);

  desktop.status = 0;
  testing::internal::CaptureStdout();
  // A cancel still counts as a run. The result line shows 0 and an empty path.
  EXPECT_TRUE(launcher_file_picker_selftest());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("result=0 path=[]\n"), std::string::npos);
}

// ---- dispatch -----------------------------------------------------------------------------------------

struct Answers {
  std::vector<std::optional<std::string>> got;
  static void record(void* user, const char* path) {
    // A null answer is stored as nullopt, so a cancel stays distinct from an empty path.
    static_cast<Answers*>(user)->got.push_back(path ? std::optional<std::string>(path) : std::nullopt);
  }
};

TEST_F(Files, DesktopAnswersGoStraightToTheRequest) {
  const char* patterns[] = {"*.nds"};
  Answers a;
  desktop.path = "/roms/game.nds";
  // With a working desktop the callback runs before ui_pick_file returns.
  ui_pick_file(nullptr, "Choose", patterns, 1, "DS", Answers::record, &a);
  desktop.status = 0;
  ui_pick_folder(nullptr, "", Answers::record, &a);
  desktop.path = "/roms/game.gba";  // refused by the filter: a cancel
  desktop.status = 1;
  // A file refused by the filter reaches the callback as null, the same as a cancel.
  ui_pick_file(nullptr, "", patterns, 1, "", Answers::record, &a);
  ASSERT_EQ(a.got.size(), 3u);
  EXPECT_EQ(a.got[0], "/roms/game.nds");
  EXPECT_EQ(a.got[1], std::nullopt);
  EXPECT_EQ(a.got[2], std::nullopt);
  EXPECT_EQ(desktop.calls[0].title, "Choose");
  EXPECT_EQ(desktop.calls[0].description, "DS");
  EXPECT_EQ(desktop.calls[1].title, "Select folder");
  EXPECT_EQ(desktop.calls[2].description, "(null)");  // an empty description is not passed
  // Cancels and filter refusals are not failures, so the browser stays closed.
  EXPECT_FALSE(g_native_picker_failed);
  EXPECT_FALSE(launcher_builtin_picker_is_open());
}

TEST_F(Files, WithoutADesktopTheBuiltInBrowserTakesTheRequest) {
  const char* patterns[] = {"*.nds"};
  Answers a;
  use_desktop(false);
  ui_pick_file(nullptr, "Choose", patterns, 1, "DS", Answers::record, &a);
  // The callback waits: the request now belongs to the open browser.
  EXPECT_TRUE(a.got.empty());
  ASSERT_TRUE(launcher_builtin_picker_is_open());
  const LauncherFileBrowser* b = launcher_builtin_picker_state();
  EXPECT_STREQ(b->title, "Choose");
  EXPECT_STREQ(b->description, "DS");
  ASSERT_EQ(b->pattern_count, 1);
  EXPECT_STREQ(b->patterns[0], "*.nds");
  EXPECT_FALSE(g_native_picker_failed);  // nothing failed: there was no dialog to try
  // Finishing the browser hands its path to the request's stored callback.
  builtin_picker_finish("/roms/game.nds");
  EXPECT_EQ(a.got, (std::vector<std::optional<std::string>>{"/roms/game.nds"}));
}

TEST_F(Files, ADialogThatCannotRunHandsTheSameRequestToTheBrowser) {
  Answers a;
  desktop.status = -1;
  PickRequest r;
  pick_request_init(&r, LAUNCHER_PICK_SAVE, "Export", nullptr, 0, "");
  r.on_result = Answers::record;
  r.user = &a;
  // The desktop returns -1. ui_pick sets the failure flag and opens the browser with the request's
  // own kind and title.
  ui_pick(nullptr, &r);
  EXPECT_TRUE(g_native_picker_failed);
  EXPECT_TRUE(a.got.empty());
  ASSERT_TRUE(launcher_builtin_picker_is_open());
  EXPECT_EQ(launcher_builtin_picker_state()->kind, LAUNCHER_PICK_SAVE);
  EXPECT_STREQ(launcher_builtin_picker_state()->title, "Export");
  // Finishing with null is a cancel and reaches the callback as nullopt.
  builtin_picker_finish(nullptr);
  EXPECT_EQ(a.got, (std::vector<std::optional<std::string>>{std::nullopt}));

  // Later requests still try the desktop first.
  desktop.status = 1;
  desktop.path = "/saves/out.sav";
  // The same request, dispatched again, goes to the desktop first.
  ui_pick(nullptr, &r);
  EXPECT_EQ(a.got.back(), "/saves/out.sav");
  EXPECT_EQ(desktop.calls.size(), 2u);
  EXPECT_TRUE(g_native_picker_failed);  // never reset during a run

  // An unknown kind cannot go to the desktop.
  r.kind = 9;
  // The flag is cleared first so that its rise shows this request counted as a failure. The call
  // count stays at 2.
  g_native_picker_failed = false;
  ui_pick(nullptr, &r);
  EXPECT_TRUE(g_native_picker_failed);
  EXPECT_EQ(desktop.calls.size(), 2u);
  EXPECT_TRUE(launcher_builtin_picker_is_open());
}

// ---- game-file requests ----------------------------------------------------------------------------------

TEST(RomStartPath, GameFileThenDiscHint) {
  lngtest::ScratchDir dir{"rom-start"};
  lngtest::write_file(dir / "game.nds", "x");
  lngtest::write_file(dir / "hint.nds", "x");
  const std::string game = (dir / "game.nds").string(), hint = (dir / "hint.nds").string();
  const std::string missing = (dir / "missing.nds").string(), folder = dir.path().string();
  struct Case {
    const char* game;
    const char* hint;
    std::string want;
  };
  // An existing regular game file wins. A missing file or a folder falls to the hint. A hint that
  // is a folder, or no usable path at all, gives an empty result.
  const Case cases[] = {
      {game.c_str(), hint.c_str(), game},   {missing.c_str(), hint.c_str(), hint},
      {folder.c_str(), hint.c_str(), hint}, {nullptr, hint.c_str(), hint},
      {nullptr, folder.c_str(), ""},        {missing.c_str(), nullptr, ""},
  };
  for (const Case& c : cases) {
    // The buffer starts out stale, so an empty result must be written too.
    char out[LAUNCHER_PICK_PATH_SIZE] = "stale";
    launcher_rom_start_path(c.game, c.hint, out, sizeof out);
    EXPECT_EQ(std::string(out), c.want);
  }
}

TEST_F(Files, ChoosingAGameFileSetsTheModelsRom) {
  lngtest::write_file(dir / "current.nds", "x");
  lngtest::write_file(dir / "hint.nds", "x");
  // The disc hint comes from this variable and is used while the model has no game file.
  ScopedEnv hint("RECOMP_DISC_HINT", (dir / "hint.nds").c_str());
  auto model = std::make_unique<LauncherModel>();
  const char* patterns[] = {"*.nds", nullptr, "*.srl"};

  // The empty title becomes "Select game file" and the null pattern is dropped, 3 to 2. The start
  // path is the hint because no game file is set, and the final true marks the request embedded.
  PickRequest r = rom_pick_request(model.get(), "", patterns, 3, nullptr, true);
  EXPECT_STREQ(r.title, "Select game file");
  EXPECT_EQ(r.pattern_count, 2);
  EXPECT_STREQ(r.patterns[1], "*.srl");
  EXPECT_EQ(std::string(r.start_path), (dir / "hint.nds").string());
  EXPECT_TRUE(r.embedded);

  // Once a game file is set, it is the start path instead of the hint.
  launcher_model_set_rom(model.get(), (dir / "current.nds").c_str());
  r = rom_pick_request(model.get(), "Select ROM", patterns, 1, "DS ROM", false);
  EXPECT_STREQ(r.title, "Select ROM");
  EXPECT_STREQ(r.description, "DS ROM");
  EXPECT_EQ(std::string(r.start_path), (dir / "current.nds").string());

  // Through the desktop: a choice replaces the game file, a cancel keeps it.
  lngtest::write_file(dir / "chosen.nds", "x");
  desktop.path = (dir / "chosen.nds").string();
  request_rom_picker(model.get(), "Select ROM", patterns, 1, nullptr, false);
  EXPECT_EQ(std::string(model->rom_path), desktop.path);
  desktop.status = 0;
  // A cancel leaves rom_path as the previous choice.
  request_rom_picker(model.get(), "Select ROM", patterns, 1, nullptr, false);
  EXPECT_EQ(std::string(model->rom_path), desktop.path);

  // Through the browser, which opens at the current game file.
  use_desktop(false);
  request_rom_picker(model.get(), "Select ROM", patterns, 1, nullptr, false);
  ASSERT_TRUE(launcher_builtin_picker_is_open());
  // The browser's selection starts at the current game file.
  EXPECT_EQ(std::string(launcher_builtin_picker_state()->selection), (dir / "chosen.nds").string());
  builtin_picker_finish((dir / "current.nds").c_str());
  EXPECT_EQ(std::string(model->rom_path), (dir / "current.nds").string());

  // The game panel's explicit button goes to the browser even with a desktop.
  use_desktop(true);
  // The built-in request skips the desktop, so its call count stays at 2.
  request_builtin_rom_picker(model.get(), "Select ROM", patterns, 1, nullptr);
  EXPECT_TRUE(launcher_builtin_picker_is_open());
  EXPECT_EQ(desktop.calls.size(), 2u);
  builtin_picker_finish(nullptr);
  EXPECT_EQ(std::string(model->rom_path), (dir / "current.nds").string());
}

// ---- folder URLs ------------------------------------------------------------------------------------------

TEST(FolderUrl, EncodesEveryByteButTheSafeOnes) {
  struct Case {
    const char* path;
    const char* url;
  };
  // "." and ".." are resolved and a trailing slash is kept. Letters, digits, "-._~" and "/" stay
  // as they are. Every other byte becomes %XX in uppercase hex, for example space to %20, '#' to
  // %23 and ':' to %3A, and each byte of a multi-byte character gets its own escape.
  const Case cases[] = {
      {"/home/ann/My Games/Saves", "file:///home/ann/My%20Games/Saves"},
      {"/srv/share", "file:///srv/share"},
      {"/a/./b/../c/", "file:///a/c/"},
      {"/x/caf\xC3\xA9 #1%", "file:///x/caf%C3%A9%20%231%25"},
      {"/keep/-._~", "file:///keep/-._~"},
      {"/c:/drive", "file:///c%3A/drive"},
      {"", "file:///"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char url[256];
    launcher_directory_path_url(c.path, url, sizeof url);
    EXPECT_STREQ(url, c.url);
  }
  char url[256];
  // The expected URL has no escapes, so this line assumes the working directory holds only safe
  // characters.
  launcher_directory_path_url("rel", url, sizeof url);  // relative paths are made absolute
  EXPECT_EQ(std::string(url), "file://" + (fs::current_path() / "rel").string());
}

TEST(FolderUrl, OnlyForAnExistingFolder) {
  // The directory name contains a space, so a correct URL must contain %20.
  lngtest::ScratchDir dir{"url dir"};
  lngtest::write_file(dir / "file.txt", "x");
  char url[512], error[256];
  EXPECT_TRUE(launcher_directory_url(dir.path().c_str(), url, sizeof url, error, sizeof error));
  std::string spaced = dir.path().string();
  // Only the one space is replaced, which assumes the rest of the scratch path needs no escaping.
  spaced.replace(spaced.find(' '), 1, "%20");
  EXPECT_EQ(std::string(url), "file://" + spaced);
  EXPECT_STREQ(error, "");
  // A missing path, a file and a path below a file are all refused the same way: the URL is
  // emptied and one message is set.
  for (const fs::path& p : {dir / "missing", dir / "file.txt", dir / "file.txt/below"}) {
    SCOPED_TRACE(p.string());
    EXPECT_FALSE(launcher_directory_url(p.c_str(), url, sizeof url, error, sizeof error));
    EXPECT_STREQ(url, "");
    EXPECT_STREQ(error, "The selected folder does not exist.");
  }
  // An empty path is refused with both outputs empty and no message.
  EXPECT_FALSE(launcher_directory_url("", url, sizeof url, error, sizeof error));
  EXPECT_STREQ(url, "");
  EXPECT_STREQ(error, "");
}

}  // namespace
