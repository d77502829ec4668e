// The generic keybinds file, the binding stores' load and display texts,
// the hotkey texts and the INI key writer.
#include "launcher/host/launcher_user_file.h"
#include "launcher/input/consoles/gb_binds.h"
#include "launcher/input/keybinds.h"
#include "launcher/input/launcher_binds.h"
#include "../model/model_test_support.h"
#include "support/ordinary_user.h"

#include <SDL3/SDL_keycode.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::write_file;
using modeltest::ModelTest;

// The DS controls file as the shell writes it, with A on Z and select unbound.
const char kDsControls[] =
    "# Larkmoor Native controls, set in the launcher's Configure page.\n"
    "\n[player1]\n"
    "up      = Up\ndown    = Down\nleft    = Left\nright   = Right\n"
    "a       = Z\nb       = X\nx       = S\ny       = A\n"
    "l       = Q\nr       = W\nstart   = Return\nselect  = None\n"
    "\n[pad1]\nup      = dpup\na       = a\n";

class Binds : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    vesperkit_keybinds_reset_player(1);
    vesperkit_keybinds_reset_player(2);
  }
  std::unique_ptr<LauncherModel> ds_model() {
    RecompLauncherCConfig c = ds_config();
    auto m = new_model();
    launcher_model_init(m.get(), nullptr, &c, nullptr);
    return m;
  }
  fs::path here(const char* name) { return cwd.path() / name; }
};

TEST_F(Binds, MissingKeybindsFileIsCreatedWithBothPlayers) {
  vesperkit_keybinds_init(nullptr);
  const std::string text = read_file(here("keybinds.ini"));
  EXPECT_EQ(text.rfind("# Controller Keybinds\n", 0), 0u);
  EXPECT_NE(text.find("rebind one if you do.\n\n[player1]\na       = X\n"), std::string::npos);
  EXPECT_NE(text.find("start   = Return\n"), std::string::npos);
  EXPECT_NE(text.find("select  = Right Shift\n"), std::string::npos);
  EXPECT_NE(text.find("l3      = None\nr3      = None\n\n[player2]\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST_F(Binds, ReadsTheDsFileAndIgnoresOtherSections) {
  write_file(here("keybinds.ini"),
             std::string(kDsControls) + "[Player2]\na = Q\n[player2]\nl2 = rshift\nr2 =\nstart = enter\n");
  vesperkit_keybinds_init("/some/where/else/ignored/../x.cfg");  // a folder part is kept
  EXPECT_STREQ(vesperkit_keybinds_path(), "/some/where/else/ignored/../keybinds.ini");
  vesperkit_keybinds_init("launcher.ini");  // no folder: the current one
  EXPECT_STREQ(vesperkit_keybinds_path(), "keybinds.ini");
  EXPECT_EQ(vesperkit_keybinds_get_button(1, 0), 29);  // a = Z
  EXPECT_EQ(vesperkit_keybinds_get_button(1, 7), 0);   // select = None
  EXPECT_EQ(vesperkit_keybinds_get_button(1, 12), 20); // l2 untouched
  EXPECT_EQ(vesperkit_keybinds_get_button(2, 0), 27);  // "[Player2]" is not a section
  EXPECT_EQ(vesperkit_keybinds_get_button(2, 12), 229);
  EXPECT_EQ(vesperkit_keybinds_get_button(2, 13), 0);
  EXPECT_EQ(vesperkit_keybinds_get_button(2, 6), 40);
  EXPECT_EQ(vesperkit_keybinds_get_button(1, 16), 0);
}

// A settings or bind file the user cannot read is told once, on the status
// line, and no later save replaces it: not the hotkeys of launcher.ini, not the
// generic keybinds.ini, not a console's own file. Write-only files too, which
// a save could otherwise replace.
TEST_F(Binds, UnreadableFilesAreToldOnceAndKeptByteForByte) {
  static const char* const kInputs[] = {"jump"};
  static const int32_t kKeys[] = {SDL_SCANCODE_Z, 0};
  static const VkBindTable kTable{kInputs, 1, kKeys, "# made up\n", 1};
  struct Case {
    const char* file;
    void (*use)(LauncherModel* m);
  };
  const Case cases[] = {
      {"launcher.ini",
       [](LauncherModel* m) {
         launcher_binds_load(m, "launcher.ini", nullptr);
         launcher_binds_set_hotkey(m, 1, SDLK_R, 0);
       }},
      {"keybinds.ini",
       [](LauncherModel* m) {
         launcher_binds_load(m, "launcher.ini", nullptr);
         vesperkit_keybinds_set_button(1, 0, SDL_SCANCODE_A);
         vesperkit_keybinds_save();
       }},
      {"runtime_prefs.ini",
       [](LauncherModel*) {
         vk_gb_binds_configure(&kTable);
         vk_gb_binds_init("runtime_prefs.ini");
         vk_gb_binds_set(0, 0, SDL_SCANCODE_Q);
       }},
  };
  const std::string mine = "# the user's own\n[KeyMap]\nReset = F5\n[player1]\na = Q\n";
  for (mode_t mode : {mode_t(0), mode_t(0200)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (mode ? " write-only" : " mode 000"));
      write_file(here(c.file), mine);
      ASSERT_EQ(chmod(here(c.file).c_str(), mode), 0);
      const std::string told = std::string("Could not read ") + c.file + " (Permission denied); it is left as it is.";
      EXPECT_TRUE(lngtest::as_ordinary_user(cwd.path(), [&] {
        launcher_unreadable_reset();
        auto m = ds_model();
        c.use(m.get());
        launcher_model_show_unreadable_files(m.get());
        const bool shown = m->status_message == told;
        c.use(m.get());  // later saves add nothing
        m->status_message[0] = '\0';
        launcher_model_show_unreadable_files(m.get());
        return shown && launcher_unreadable_count() == 1 && m->status_message[0] == '\0';
      }));
      EXPECT_EQ(read_file(here(c.file)), mine);
      struct stat st {};
      ASSERT_EQ(stat(here(c.file).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
      fs::remove(here(c.file));
    }
  }
}

// A FIFO or a folder in a file's place is refused at once (a FIFO is never
// waited on), and stays.
TEST_F(Binds, FifosAndFoldersInTheFilesPlacesAreLeftAlone) {
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    for (const char* name : {"keybinds.ini", "launcher.ini"}) {
      fs::remove_all(here(name));
      if (fifo) ASSERT_EQ(mkfifo(here(name).c_str(), 0644), 0);
      else fs::create_directories(here(name));
    }
    alarm(60);  // a read that waits for a writer ends the test here
    auto m = ds_model();
    launcher_binds_load(m.get(), "launcher.ini", nullptr);
    launcher_binds_set_hotkey(m.get(), 1, SDLK_R, 0);
    EXPECT_FALSE(vesperkit_keybinds_save());
    EXPECT_FALSE(launcher_ini_kv_write("keybinds.ini", "player1", "a", "A"));
    alarm(0);
    EXPECT_STREQ(m->hotkey_text[1], "Ctrl+R");  // the default: nothing was read or written
    for (const char* name : {"keybinds.ini", "launcher.ini"}) {
      EXPECT_EQ(fs::status(here(name)).type(), fifo ? fs::file_type::fifo : fs::file_type::directory) << name;
    }
  }
}

TEST_F(Binds, DsLoadShowsWhatKeybindsIniHolds) {
  write_file(here("keybinds.ini"), kDsControls);
  auto m = ds_model();
  launcher_binds_load(m.get(), "launcher.ini", nullptr);
  EXPECT_STREQ(m->key_text[0][4][0], "Z");  // A, as the file says
  EXPECT_STREQ(m->key_text[0][5][0], "X");
  EXPECT_STREQ(m->key_text[0][11][0], "(unbound)");
  EXPECT_STREQ(m->key_text[1][4][0], "X");  // player 2 from the store's own table
  EXPECT_STREQ(m->key_text[2][0][0], "");   // players 3 to 8 keep what init gave them
  EXPECT_EQ(read_file(here("keybinds.ini")), kDsControls);  // loading writes nothing
}

TEST_F(Binds, HotkeyTextsFromTheKeyMapSection) {
  write_file(here("launcher.ini"),
             "# mine\n[Other]\nPause = Q\n[keymap]\r\n  pause = none\r\nRESET = Ctrl+T   # comment\n"
             "Rewind =\nTurbo = (Unbound)\n[KeyMap2]\nFullscreen = F11\n");
  auto m = ds_model();
  launcher_binds_load(m.get(), "launcher.ini", nullptr);
  EXPECT_STREQ(m->hotkey_text[0], "Alt+Return");  // the KeyMap2 line is not ours
  EXPECT_STREQ(m->hotkey_text[1], "Ctrl+T");
  EXPECT_STREQ(m->hotkey_text[2], "(unbound)");
  EXPECT_STREQ(m->hotkey_text[4], "(unbound)");
  EXPECT_STREQ(m->hotkey_text[14], "");
  EXPECT_STREQ(m->hotkey_text[15], "F7");
}

TEST_F(Binds, SettingHotkeysWritesTheKeyMapSection) {
  write_file(here("launcher.ini"), "[Video]\nScale = 2\n# end");
  auto m = ds_model();
  launcher_binds_load(m.get(), "launcher.ini", nullptr);
  launcher_binds_set_hotkey(m.get(), 1, SDLK_R, SDL_KMOD_LCTRL | SDL_KMOD_RSHIFT);
  EXPECT_STREQ(m->hotkey_text[1], "Ctrl+Shift+R");
  launcher_binds_set_hotkey(m.get(), 2, 0, SDL_KMOD_CTRL);
  EXPECT_STREQ(m->hotkey_text[2], "(unbound)");
  launcher_binds_set_hotkey(m.get(), 18, SDLK_A, 0);  // past the end: nothing
  EXPECT_EQ(read_file(here("launcher.ini")),
            "[Video]\nScale = 2\n# end\n\n[KeyMap]\nReset = Ctrl+Shift+R\nPause = None\n");
}

TEST_F(Binds, IniWriterReplacesInsertsAndRevivesCommentedKeys) {
  struct Case {
    const char* start;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"", "Pause", "[KeyMap]\nPause = P\n"},
      {"[keymap]\n  pause=Q\n[Next]\npause = Z\n", "Pause", "[keymap]\nPause = P\n[Next]\npause = Z\n"},
      {"[KeyMap]\n# Pause = Q\nReset = R\n", "Pause", "[KeyMap]\nPause = P\nReset = R\n"},
      {"[KeyMap]\nReset = R\n\n\n[Next]\n", "Pause", "[KeyMap]\nReset = R\nPause = P\n\n\n[Next]\n"},
      {"[KeyMap]\nPauseDimmed = R\r\n", "Pause", "[KeyMap]\nPauseDimmed = R\nPause = P\n"},
      {"[A]\nx = 1\n\n", "Pause", "[A]\nx = 1\n\n[KeyMap]\nPause = P\n"},
  };
  for (const Case& c : cases) {
    if (c.start[0] != '\0') write_file(here("w.ini"), c.start);
    else fs::remove(here("w.ini"));
    ASSERT_TRUE(launcher_ini_kv_write("w.ini", "KeyMap", c.key, "P")) << c.start;
    EXPECT_EQ(read_file(here("w.ini")), c.expected) << c.start;
  }
}

TEST_F(Binds, GenericSetAndResetSaveAtOnce) {
  // A profile without a store of its own (the Super Nintendo) edits the file directly.
  RecompLauncherCConfig c{};
  c.system_name = "SUPER NINTENDO";
  auto m = new_model();
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  launcher_binds_load(m.get(), nullptr, nullptr);
  launcher_binds_set_button(m.get(), 1, 4, 4);  // A -> "A"
  EXPECT_STREQ(m->key_text[0][4][0], "A");
  EXPECT_NE(read_file(here("keybinds.ini")).find("[player1]\na       = A\n"), std::string::npos);
  launcher_binds_set_button(m.get(), 3, 4, 5);   // only players 1 and 2
  launcher_binds_set_button(m.get(), 1, 12, 5);  // only the first twelve buttons
  launcher_binds_reset_player(m.get(), 1);
  EXPECT_STREQ(m->key_text[0][4][0], "X");
  EXPECT_NE(read_file(here("keybinds.ini")).find("[player1]\na       = X\n"), std::string::npos);
}

// A change its file does not take (the folder takes no new file and the
// file is read-only) is not shown as made: the page shows what the file still
// holds and the status line says why; the next change that goes through
// clears that line.
TEST_F(Binds, AChangeTheFileDoesNotTakeIsNotShownAsMade) {
  struct Case {
    const char* file;
    void (*set)(LauncherModel* m, char letter);
    const char* (*shown)(const LauncherModel* m);
  };
  const Case cases[] = {
      {"keybinds.ini",
       [](LauncherModel* m, char letter) { launcher_binds_set_button(m, 1, 4, SDL_SCANCODE_A + letter - 'A'); },
       [](const LauncherModel* m) -> const char* { return m->key_text[0][4][0]; }},
      {"launcher.ini", [](LauncherModel* m, char letter) { launcher_binds_set_hotkey(m, 1, SDLK_A + letter - 'A', 0); },
       [](const LauncherModel* m) -> const char* { return m->hotkey_text[1]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(lngtest::as_ordinary_user(cwd.path(), [&] {
      RecompLauncherCConfig config{};
      config.system_name = "SUPER NINTENDO";  // keys in the generic keybinds.ini
      auto m = new_model();
      launcher_model_init(m.get(), nullptr, &config, nullptr);
      launcher_binds_load(m.get(), "launcher.ini", nullptr);
      c.set(m.get(), 'Q');  // goes through, and makes the file
      const std::string kept = read_file(here(c.file));
      const std::string before = c.shown(m.get());
      bool ok = chmod(here(c.file).c_str(), 0444) == 0 && chmod(cwd.path().c_str(), 0555) == 0;
      c.set(m.get(), 'W');
      ok = ok && before == c.shown(m.get()) && read_file(here(c.file)) == kept;
      const std::string told = m->status_message;
      ok = ok && told.rfind(std::string("Could not save ") + c.file + " (", 0) == 0 &&
           told.find("the binding is unchanged") != std::string::npos;
      ok = ok && chmod(cwd.path().c_str(), 0755) == 0 && chmod(here(c.file).c_str(), 0644) == 0;
      c.set(m.get(), 'W');
      ok = ok && std::string(c.shown(m.get())) == "W" && m->status_message[0] == '\0';
      if (!ok) std::fprintf(stderr, "shown %s, status \"%s\"\n", c.shown(m.get()), told.c_str());
      return ok;
    }));
  }
}

TEST(BindsText, KeyAndMouseNames) {
  EXPECT_STREQ(launcher_binds_key_text(0), "(unbound)");
  EXPECT_STREQ(launcher_binds_key_text(29), "Z");
  EXPECT_STREQ(launcher_binds_key_text(514), "Mouse2");
  EXPECT_STREQ(launcher_binds_key_text(900), "(unbound)");
  EXPECT_EQ(vesperkit_keybinds_code_from_name("rshift"), 229);
  EXPECT_EQ(vesperkit_keybinds_code_from_name("Right Shift"), 229);
  EXPECT_EQ(vesperkit_keybinds_code_from_name("None"), 0);
  EXPECT_EQ(vesperkit_keybinds_code_from_name("nonsense"), 0);
}

}  // namespace
