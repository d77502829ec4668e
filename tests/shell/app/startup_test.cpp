/*
 * Checks the launcher's start-up helpers: switch parsing, whether the game is built for a version,
 * how settings.toml text fills the window's RecompLauncherCSettings record and is written back,
 * which ROM is chosen, and the message for a folder path that is not ASCII. Most tests make a
 * SettingsFile from literal text through settings_from, run fill_initial_settings or the store_
 * functions, and compare record fields or the serialized file. The round-trip checks feed what
 * store_window_choices wrote back through fill_initial_settings to show each value reads back the
 * same.
 */
#include "shell/app/startup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;
using lngtest::write_file;

// Writes the text to settings.toml in the scratch folder and loads it, so each case starts from
// exactly that file; a later call in the same folder overwrites the file of the case before.
velm::SettingsFile settings_from(const lngtest::ScratchDir& dir, const std::string& text) {
  write_file(dir / "settings.toml", text);
  velm::SettingsFile s;
  s.load(dir / "settings.toml");
  return s;
}

// Flags match only in their exact lower-case double-dash form, at any position, and a held shift
// forces the launcher as --launcher does: '--LAUNCHER', '--setup=1' and '-launcher' set nothing,
// while a repeated '--setup' still sets setup_test.
TEST(Switches, ExactFlagsAnywhereAndShift) {
  // shift is passed as the second argument of parse_switches; force and setup are the expected
  // force_launcher and setup_test.
  struct Case {
    std::vector<std::string> args;
    bool shift, force, setup;
  };
  const Case cases[] = {
      {{}, false, false, false},
      {{}, true, true, false},
      {{"x", "--launcher", "y"}, false, true, false},
      {{"--setup", "--setup"}, false, false, true},
      {{"--LAUNCHER", "--setup=1", "-launcher"}, false, false, false},
      {{"--setup", "--launcher"}, false, true, true},
  };
  for (const Case& c : cases) {
    velm::Switches s = velm::parse_switches(c.args, c.shift);
    EXPECT_EQ(s.force_launcher, c.force);
    EXPECT_EQ(s.setup_test, c.setup);
  }
}

// Setup is enabled and the layout points game_dir and game_exe into a scratch folder where neither
// exists yet, so each test creates only the files it needs.
class BuiltTest : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"built"};
  velm::Layout layout;
  void SetUp() override {
    layout.setup_enabled = true;
    layout.game_dir = dir / "game";
    layout.game_exe = dir / "game" / "cobalt_runner";
  }
};

// read_built needs both the game executable and a built.txt whose first line is exactly the
// version: the newline and whatever follows it are ignored, but a trailing space, another version,
// an empty file or a longer version that starts with it ('0.10') all fail.
TEST_F(BuiltTest, NeedsTheGameAndTheVersionOnTheFirstLine) {
  EXPECT_FALSE(velm::read_built(layout, "0.1"));
  write_file(layout.game_dir / "built.txt", "0.1\nmore\n");
  EXPECT_FALSE(velm::read_built(layout, "0.1"));  // no game yet
  // An empty file at game_exe is enough to turn the check true.
  write_file(layout.game_exe, "");
  EXPECT_TRUE(velm::read_built(layout, "0.1"));
  for (const char* other : {"0.2\n", "0.1 \n", "", "0.10"}) {
    write_file(layout.game_dir / "built.txt", other);
    EXPECT_FALSE(velm::read_built(layout, "0.1")) << other;
  }
  write_file(layout.game_dir / "built.txt", "0.1");  // no newline at all
  EXPECT_TRUE(velm::read_built(layout, "0.1"));
}

// With setup disabled read_built answers true although neither built.txt nor the game exists in
// the scratch folder.
TEST_F(BuiltTest, AlwaysBuiltWithoutSetup) {
  layout.setup_enabled = false;
  EXPECT_TRUE(velm::read_built(layout, "0.1"));
}

// fullscreen 'borderless' reads as 1 and 'exclusive' as 2, anything else as 0; screen_layout
// 'separate' reads as 1, other values as 0; resolution is clamped into 1..4 (9 becomes 4, 0
// becomes 1), and a missing or non-numeric value falls back to 3.
TEST(InitialSettings, ReadsDisplayAndClampsResolution) {
  lngtest::ScratchDir dir{"initial"};
  struct Case {
    const char* file;
    int fullscreen, layout, resolution;
  };
  const Case cases[] = {
      {"", 0, 0, 3},
      {"[display]\nfullscreen = \"borderless\"\nscreen_layout = \"separate\"\n[graphics]\nresolution = 2\n",
       1, 1, 2},
      {"[display]\nfullscreen = \"exclusive\"\nscreen_layout = \"side\"\n[graphics]\nresolution = 9\n", 2, 0, 4},
      {"[display]\nfullscreen = \"weird\"\n[graphics]\nresolution = 0\n", 0, 0, 1},
      {"[graphics]\nresolution = \"2\"\n", 0, 0, 2},  // quotes are taken off first
      {"[graphics]\nresolution = two\n", 0, 0, 3},
  };
  for (const Case& c : cases) {
    velm::SettingsFile s = settings_from(dir, c.file);
    RecompLauncherCSettings r{};
    velm::fill_initial_settings(s, velm::default_controls(), &r);
    EXPECT_EQ(r.fullscreen, c.fullscreen) << c.file;
    EXPECT_EQ(r.screen_layout, c.layout) << c.file;
    EXPECT_EQ(r.resolution, c.resolution) << c.file;
    // Fields the file does not set still get fixed start values: audio on, the first input source
    // 1 and skip_launcher 0.
    EXPECT_EQ(r.enable_audio, 1);
    EXPECT_EQ(r.source[0], 1);
    EXPECT_EQ(r.skip_launcher, 0);
  }
}

// Window scale, filtering, volume and dead zone are kept between runs, each
// read back inside the range the window offers.
TEST(InitialSettings, KeepsScaleFilteringVolumeAndDeadzone) {
  lngtest::ScratchDir dir{"initial"};
  struct Case {
    const char* file;
    int scale, linear, volume, deadzone;
  };
  // An empty file gives scale 2, no linear filtering, volume 100 and dead zone 15; numbers out of
  // range are clamped (scale 8 to 6 and 0 to 1, volume 250 to 100 and -1 to 0, dead zone -5 to 0),
  // and linear_filtering takes only true, so 'yes' reads as off.
  const Case cases[] = {
      {"", 2, 0, 100, 15},
      {"[display]\nwindow_scale = 4\n[graphics]\nlinear_filtering = true\n[audio]\nvolume = 35\n"
       "[input]\ndeadzone = 40\n",
       4, 1, 35, 40},
      {"[display]\nwindow_scale = 8\n[audio]\nvolume = 250\n[input]\ndeadzone = -5\n", 6, 0, 100, 0},
      {"[display]\nwindow_scale = 0\n[graphics]\nlinear_filtering = yes\n[audio]\nvolume = -1\n", 1, 0, 0, 15},
  };
  for (const Case& c : cases) {
    velm::SettingsFile s = settings_from(dir, c.file);
    RecompLauncherCSettings r{};
    velm::fill_initial_settings(s, velm::default_controls(), &r);
    EXPECT_EQ(r.window_scale, c.scale) << c.file;
    EXPECT_EQ(r.linear_filtering, c.linear) << c.file;
    EXPECT_EQ(r.volume, c.volume) << c.file;
    EXPECT_EQ(r.deadzone[0], c.deadzone) << c.file;

    // What is read is what is written back, and reads back the same.
    velm::store_window_choices(s, r);
    // A fresh record, so every compared field comes from the rewritten file and none is left over
    // from r.
    RecompLauncherCSettings again{};
    velm::fill_initial_settings(s, velm::default_controls(), &again);
    EXPECT_EQ(again.window_scale, r.window_scale);
    EXPECT_EQ(again.linear_filtering, r.linear_filtering);
    EXPECT_EQ(again.volume, r.volume);
    EXPECT_EQ(again.deadzone[0], r.deadzone[0]);
  }
}

// The input source is remembered: a pad by its GUID and name. It starts
// behind the keyboard (the window chooses it when it is plugged in) and stays
// remembered until another source is chosen.
TEST(InitialSettings, TheInputSourceAndItsPadAreRemembered) {
  lngtest::ScratchDir dir{"initial"};
  // A 32-character hex string, the form the fourth case shows must be kept for a GUID to be
  // accepted.
  const std::string guid = "030000005e0400008e02000010010000";
  struct Case {
    std::string file;
    int source;
    std::string guid, name, written;
  };
  // A source of 'none' gives 0 and the other cases 1; a malformed GUID drops both GUID and name
  // and writes keyboard back, a name with a control byte drops only the name, and a GUID under a
  // keyboard source is ignored.
  const Case cases[] = {
      {"", 1, "", "", "source = \"keyboard\"\n"},
      {"[input]\nsource = \"none\"\n", 0, "", "", "source = \"none\"\n"},
      {"[input]\nsource = \"gamepad\"\npad_guid = \"" + guid + "\"\npad_name = \"Xbox 360 Controller\"\n", 1, guid,
       "Xbox 360 Controller",
       "source = \"gamepad\"\npad_guid = \"" + guid + "\"\npad_name = \"Xbox 360 Controller\"\n"},
      // A GUID that is not SDL's 32 hex digits, a name with a control byte.
      {"[input]\nsource = \"gamepad\"\npad_guid = \"0300\"\npad_name = \"Pad\"\n", 1, "", "",
       "source = \"keyboard\"\n"},
      {"[input]\nsource = \"gamepad\"\npad_guid = \"" + guid + "\"\npad_name = \"Pad\x07\"\n", 1, guid, "",
       "source = \"gamepad\"\npad_guid = \"" + guid + "\"\n"},
      // A pad remembered by a file whose source says keyboard is not chosen.
      {"[input]\nsource = \"keyboard\"\npad_guid = \"" + guid + "\"\n", 1, "", "", "source = \"keyboard\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RecompLauncherCSettings r{};
    velm::fill_initial_settings(settings_from(dir, c.file), velm::default_controls(), &r);
    EXPECT_EQ(r.source[0], c.source);
    EXPECT_EQ(std::string(r.guid[0]), c.guid);
    EXPECT_EQ(std::string(r.pad_name[0]), c.name);
    // An empty file holds only what store_window_choices adds, so the search can expect the
    // [input] keys in order: deadzone with its start value 15, then source and any pad lines.
    velm::SettingsFile out = settings_from(dir, "");
    velm::store_window_choices(out, r);
    EXPECT_NE(out.serialize().find("deadzone = 15\n" + c.written), std::string::npos) << out.serialize();
  }
}

// The file's skip = true is not carried into skip_launcher, which starts at 0; the bindings passed
// in land in key_binds[0] and pad_binds[0], and controls_from_settings gives back a byte-identical
// Controls.
TEST(InitialSettings, SkipStartsOffAndControlsAreCopied) {
  lngtest::ScratchDir dir{"initial"};
  velm::SettingsFile s = settings_from(dir, "[launcher]\nskip = true\n");
  velm::Controls controls = velm::default_controls();
  // One key and one pad binding changed away from the defaults show the copy comes from the
  // argument, not from default_controls.
  controls.keys[4] = 7;
  controls.pads[11] = 101;
  RecompLauncherCSettings r{};
  velm::fill_initial_settings(s, controls, &r);
  EXPECT_EQ(r.skip_launcher, 0);
  EXPECT_EQ(r.key_binds[0][4], 7);
  EXPECT_EQ(r.pad_binds[0][11], 101);
  velm::Controls back = velm::controls_from_settings(r);
  EXPECT_EQ(0, std::memcmp(&back, &controls, sizeof back));
}

// fill_default_settings makes d a copy of r with the factory values put back: resolution 3,
// fullscreen 0 and layout 0 (written as 'off' and 'stacked'), volume 100, scale 2 and the default
// bindings; audio_freq is not among them, so d keeps r's 48000.
TEST(DefaultSettings, FactoryValuesOverACopy) {
  RecompLauncherCSettings r{};
  r.resolution = 1;
  r.fullscreen = 2;
  r.screen_layout = 1;
  r.volume = 40;
  // A changed binding that the result must not keep; key_binds[0][0] is checked against the
  // default table below.
  r.key_binds[0][0] = 5;
  RecompLauncherCSettings d{};
  velm::fill_default_settings(r, &d);
  EXPECT_EQ(d.resolution, 3);
  EXPECT_EQ(d.fullscreen, 0);
  EXPECT_EQ(d.screen_layout, 0);
  EXPECT_EQ(d.volume, 100);
  EXPECT_EQ(d.window_scale, 2);
  r.audio_freq = 48000;
  velm::fill_default_settings(r, &d);
  EXPECT_EQ(d.audio_freq, 48000);  // everything else is the copy
  // The expected default bindings for slot 0, twelve keys and twelve pad buttons, compared entry
  // by entry.
  const int keys[12] = {82, 81, 80, 79, 29, 27, 22, 4, 20, 26, 40, 42};
  const int pads[12] = {12, 13, 14, 15, 1, 2, 3, 4, 10, 11, 7, 5};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(d.key_binds[0][i], keys[i]);
    EXPECT_EQ(d.pad_binds[0][i], pads[i]);
  }
}

// chosen_rom returns the buffer when it holds text and the fallback name otherwise, for an empty
// string and for null alike.
TEST(ChosenRom, BufferWinsWhenNotEmpty) {
  EXPECT_EQ(velm::chosen_rom("", "velm.nds"), "velm.nds");
  EXPECT_EQ(velm::chosen_rom(nullptr, "velm.nds"), "velm.nds");
  EXPECT_EQ(velm::chosen_rom("/roms/x.nds", "velm.nds"), "/roms/x.nds");
}

// record starts zeroed, so fields a test leaves alone are written in their zero or clamped forms,
// such as window_scale 1, volume 0 and source none.
class WriteBack : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"writeback"};
  RecompLauncherCSettings record{};
  // Loads the start text, stores the record's window choices, stores the ROM according to result,
  // saves, and returns the file as it now reads on disk.
  std::string write(const std::string& start, int result, const std::string& rom) {
    velm::SettingsFile s = settings_from(dir, start);
    velm::store_window_choices(s, record);
    velm::store_chosen_rom(s, result, rom);
    EXPECT_TRUE(velm::save_settings_file(dir / "settings.toml", s));
    return lngtest::read_file(dir / "settings.toml");
  }
};

// From an empty file every section is added in a fixed order (graphics, display, launcher, audio,
// input) with a blank line between sections, and the ROM's backslashes are doubled inside the
// quoted string.
TEST_F(WriteBack, EmptyFileGetsEverySection) {
  record.resolution = 4;
  record.fullscreen = 7;  // clamped to exclusive
  record.screen_layout = 1;
  record.skip_launcher = 1;
  EXPECT_EQ(write("", 0, "C:\\roms\\velm.nds"),
            "[graphics]\nresolution = 4\nlinear_filtering = false\n\n[display]\nfullscreen = \"exclusive\"\n"
            "screen_layout = \"separate\"\nwindow_scale = 1\n\n[launcher]\nskip = true\n"
            "rom = \"C:\\\\roms\\\\velm.nds\"\n\n[audio]\nvolume = 0\n\n[input]\ndeadzone = 0\nsource = \"none\"\n");
}

// A result of 1 leaves the rom line and its comment as they were; resolution 0 is out of range, so
// the file's 9 stays; fullscreen -3 writes 'off'; skip is rewritten to false with its CRLF ending
// turned to LF; the leading comment and key order stay, and missing keys and sections are
// appended.
TEST_F(WriteBack, QuitKeepsTheRomAndOutOfRangeResolutionIsNotWritten) {
  record.resolution = 0;
  record.fullscreen = -3;
  std::string start =
      "# mine\n[launcher]\nrom = \"old.nds\"  # keep\nskip = true\r\n\n[graphics]\nresolution = 9\n";
  EXPECT_EQ(write(start, 1, "new.nds"),
            "# mine\n[launcher]\nrom = \"old.nds\"  # keep\nskip = false\n\n[graphics]\n"
            "resolution = 9\nlinear_filtering = false\n\n[display]\nfullscreen = \"off\"\nscreen_layout = \"stacked\"\n"
            "window_scale = 1\n\n[audio]\nvolume = 0\n\n[input]\ndeadzone = 0\nsource = \"none\"\n");
}

// A crafted file name must not become new lines of the file (it once set
// skip = true): a path with any control character, or one that is not UTF-8
// (settings.toml is), is never written.
TEST_F(WriteBack, RomPathWithControlCharactersIsNeverWritten) {
  const std::string start = "[launcher]\nrom = \"old.nds\"\nskip = false\n";
  const std::string kept = write(start, 1, "unused.nds");  // Quit: everything but the ROM
  ASSERT_NE(kept.find("rom = \"old.nds\"\n"), std::string::npos) << kept;
  // Each path holds a control byte, a control character in its UTF-8 form, or bytes that are not
  // valid UTF-8; comparing with kept shows result 0 then leaves the rom line at old.nds and the
  // rest as the Quit write left it.
  for (const char* rom : {"evil.nds\nskip = true", "a\rb.nds", "tab\there.nds", "del\x7f.nds", "next\xC2\x85line.nds",
                          "caf\xE9.nds"}) {
    EXPECT_EQ(write(start, 0, rom), kept) << rom;
  }
}

// A folder in the file's place makes save_settings_file return false, and the folder is left where
// it was rather than removed or replaced.
TEST_F(WriteBack, SaveFailureKeepsTheOldFile) {
  fs::create_directories(dir / "settings.toml");
  velm::SettingsFile s;
  s.set("launcher", "skip", "true");
  EXPECT_FALSE(velm::save_settings_file(dir / "settings.toml", s));
  EXPECT_TRUE(fs::is_directory(dir / "settings.toml"));
}

// The message starts with the name line and the full path followed by a blank line, and further on
// tells which characters the path may hold.
TEST(Messages, NonAsciiRootNamesTheFolder) {
  std::string m = velm::non_ascii_root_message(lngtest::path_of("/home/j\xC3\xBCrgen/Larkmoor"));
  EXPECT_EQ(m.rfind("Larkmoor Native can't run from this folder:\n/home/j\xC3\xBCrgen/Larkmoor\n\n", 0), 0u);
  EXPECT_NE(m.find("only English letters and numbers"), std::string::npos);
}

}  // namespace
