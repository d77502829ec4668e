/*
 * Tests how launcher_settings_load reads an INI file at config.settings_path into a
 * RecompLauncherCSettings, and how launcher_settings_save writes it back. The fixture writes the
 * file text and then loads it. Save takes the current settings, a snapshot and the config, and
 * writes only the keys whose values differ from the snapshot. Each test turns on rows through the
 * config's offer_* fields, aspect_mask and audio device list, and a row takes part only when its
 * feature is offered. Values that fail a row's format or range leave the field as it was.
 */
#include "launcher/host/launcher_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_support.h"

namespace {

class ConfigIniTest : public ::testing::Test {
 protected:
  // Declared before path because members are built in order and path is made from dir.
  lngtest::ScratchDir dir{"lng-cfg"};
  std::string path = (dir / "config.ini").string();
  RecompLauncherCConfig config{};
  RecompLauncherCSettings settings{};

  // The fixture uses non-zero defaults so a test can tell a field left untouched from one read as
  // zero, e.g. audio_freq stays 44100 when the file's value is refused.
  void SetUp() override {
    config.system_name = "super nintendo";
    // Points into the path member's buffer, so config is only valid while the fixture lives.
    config.settings_path = path.c_str();
    settings.audio_freq = 44100;
    settings.vsync = 1;
    settings.window_scale = 2;
  }
  // The load is not reset first: fields the file does not set keep whatever the settings held
  // before.
  void load(const std::string& text) {
    lngtest::write_file(path, text);
    launcher_settings_load(&settings, &config);
  }
};

// For any other system, or a null config, the file is neither read (window_scale stays 2 despite
// the file's 5) nor rewritten (save leaves the text byte for byte).
TEST_F(ConfigIniTest, OnlyTheSuperNintendoHostUsesTheFile) {
  EXPECT_EQ(launcher_settings_supported(&config), 1);
  EXPECT_EQ(launcher_settings_supported(nullptr), 0);
  config.system_name = "NINTENDO DS";
  EXPECT_EQ(launcher_settings_supported(&config), 0);
  lngtest::write_file(path, "[Graphics]\nWindowScale = 5\n");
  launcher_settings_load(&settings, &config);
  EXPECT_EQ(settings.window_scale, 2);
  RecompLauncherCSettings changed = settings;
  changed.window_scale = 7;
  launcher_settings_save(&changed, &settings, &config);
  EXPECT_EQ(lngtest::read_file(path), "[Graphics]\nWindowScale = 5\n");
}

// Section and key names match regardless of case and blanks inside brackets. Text after " ;" is
// dropped for numbers but kept in Shader's path. A key that appears twice takes its last line.
TEST_F(ConfigIniTest, ReadingRules) {
  config.offer_vsync_modes = 1;
  config.offer_shader = 1;
  config.aspect_mask = 2;
  load("WindowScale = 6\n"                       // before any section: ignored
       "[graphics]\n"
       "windowscale = 4 ; comment\n"
       "Fullscreen = 3\n"                        // out of range: unchanged
       "LinearFiltering = true\n"
       "OutputMethod = opengl\n"
       "Shader = shaders/crt.glsl ; keep\n"
       "DisplayAspect = SquarePixels\n"
       "VSync = 2\n"                             // only words: unchanged
       "[ Sound ]\n"
       "AudioFreq = 48000Hz\n"
       "Volume = 70\n"
       "Volume = 75\n"                           // later line wins
       "[Controller]\n"
       "SourceP2 = 2\n"
       "GuidP1 = 030000005e0400008e02000010010000\n"
       "[GamepadMap]\n"
       "DeadzoneP2 = 30\n"
       "[Rewind]\n"
       "Depth = 100\n");                         // rewind not offered: ignored
  EXPECT_EQ(settings.window_scale, 4);
  EXPECT_EQ(settings.fullscreen, 0);
  EXPECT_EQ(settings.linear_filtering, 1);
  EXPECT_EQ(settings.output_method, 2);
  EXPECT_STREQ(settings.shader, "shaders/crt.glsl ; keep");
  EXPECT_EQ(settings.display_aspect, 1);
  // offer_vsync_modes makes VSync accept words, so the plain "2" is refused and the default 1
  // stays; "adaptive" later gives 3.
  EXPECT_EQ(settings.vsync, 1);
  // "48000Hz" carries trailing letters and is refused, so the default stays.
  EXPECT_EQ(settings.audio_freq, 44100);
  EXPECT_EQ(settings.volume, 75);
  // The P1 and P2 suffixes index elements 0 and 1 of the per-player arrays.
  EXPECT_EQ(settings.source[1], 2);
  EXPECT_STREQ(settings.guid[0], "030000005e0400008e02000010010000");
  EXPECT_EQ(settings.deadzone[1], 30);
  EXPECT_EQ(settings.rewind_depth, 0);
  // This loads into the same settings again: 7999 is refused, so audio_freq keeps 44100.
  load("[Graphics]\nVSync = adaptive\n[Sound]\nAudioFreq = 7999\n");
  EXPECT_EQ(settings.vsync, 3);
  EXPECT_EQ(settings.audio_freq, 44100);
}

// The field is reset to 0 before loading, so reading 2 proves the answer came from the file the
// save wrote; on failure that file's text is printed.
TEST_F(ConfigIniTest, Msu1AnswerIsKept) {
  config.offer_msu1 = 1;
  RecompLauncherCSettings snap = settings;
  RecompLauncherCSettings cur = settings;
  cur.msu1_patch_choice = 2;
  launcher_settings_save(&cur, &snap, &config);
  settings.msu1_patch_choice = 0;
  launcher_settings_load(&settings, &config);
  EXPECT_EQ(settings.msu1_patch_choice, 2) << lngtest::read_file(path);
}

// Both oversized lines are dropped whole rather than cut short: shader stays empty and
// window_scale keeps 2 instead of 3.
TEST_F(ConfigIniTest, LongLinesAndLongTextsAreIgnored) {
  config.offer_shader = 1;
  load("[Graphics]\nShader = " + std::string(600, 's') + "\nWindowScale = 3" + std::string(2100, ' ') + "\n");
  EXPECT_STREQ(settings.shader, "");
  EXPECT_EQ(settings.window_scale, 2);
}

// The existing WindowScale line is changed in place. Notes, foreign keys and the other section are
// kept. Missing sections are appended after an empty line. Changing SourceP1 also writes
// EnableGamepad1 = true.
TEST_F(ConfigIniTest, SaveWritesChangedKeysOnceKeepingForeignLines) {
  lngtest::write_file(path, "; my notes\n[Graphics]\nMyOwnKey = 1\nWindowScale = 2\n[Other]\nx = y\n");
  RecompLauncherCSettings snap = settings;
  RecompLauncherCSettings cur = settings;
  cur.window_scale = 3;
  cur.source[0] = 2;
  cur.volume = 101;  // out of range: not written
  std::strcpy(cur.guid[1], "abc\ndef");  // a line break: not written
  launcher_settings_save(&cur, &snap, &config);
  EXPECT_EQ(lngtest::read_file(path),
            "; my notes\n[Graphics]\nMyOwnKey = 1\nWindowScale = 3\n[Other]\nx = y\n\n"
            "[Controller]\nSourceP1 = 2\n\n[GamepadMap]\nEnableGamepad1 = true\n");
}

// A key written twice, or a section that appears twice: the value read is
// the last line's, and a change is written where it is read back from.
TEST_F(ConfigIniTest, DuplicatesReadBackTheChange) {
  const char* files[] = {
      "[Graphics]\nWindowScale = 3\nWindowScale = 4\n",
      "[Graphics]\nWindowScale = 3\n[Sound]\nVolume = 50\n[graphics]\nWindowScale = 4\n",
  };
  // Each layout is loaded, saved with 5, reset to 1 and loaded again, so reading 5 shows the write
  // landed on the line the reader takes.
  for (const char* text : files) {
    load(text);
    ASSERT_EQ(settings.window_scale, 4) << text;
    RecompLauncherCSettings snap = settings;
    settings.window_scale = 5;
    launcher_settings_save(&settings, &snap, &config);
    settings.window_scale = 1;
    launcher_settings_load(&settings, &config);
    EXPECT_EQ(settings.window_scale, 5) << text << "\nwritten:\n" << lngtest::read_file(path);
  }
}

// output_method 1, display_aspect 2 and vsync 2 come out as the words shown. Keys follow the
// file's own row order, not the order they were assigned.
TEST_F(ConfigIniTest, WordsAreWrittenAsTheirFirstSpelling) {
  config.offer_vsync_modes = 1;
  config.aspect_mask = 2;
  RecompLauncherCSettings snap = settings;
  RecompLauncherCSettings cur = settings;
  cur.vsync = 2;
  cur.output_method = 1;
  cur.display_aspect = 2;
  launcher_settings_save(&cur, &snap, &config);
  EXPECT_EQ(lngtest::read_file(path), "[Graphics]\nOutputMethod = SDL-Software\nDisplayAspect = 1:1\nVSync = 0\n");
}

// A directory at the path makes reading fail. The load then leaves cur untouched, and the save
// does not replace the directory.
TEST_F(ConfigIniTest, UnreadableFileIsLeftAlone) {
  std::filesystem::create_directories(path);  // a folder where the file should be
  RecompLauncherCSettings cur = settings;
  cur.window_scale = 5;
  launcher_settings_load(&cur, &config);
  EXPECT_EQ(cur.window_scale, 5);
  launcher_settings_save(&cur, &settings, &config);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// The settings rows of other consoles' features: what the window changed is
// written and read back, and each row takes part only with its feature.
TEST_F(ConfigIniTest, FeatureRowsRoundTripOnlyWhenOffered) {
  const char* const devices[] = {"Speakers", "USB Headset"};
  RecompLauncherCSettings snap = settings;
  RecompLauncherCSettings cur = settings;
  cur.view_mode = 2;
  cur.dynamic_resolution = 1;
  cur.dynamic_resolution_floor = 1080;
  cur.hdpack_enabled = 1;
  std::strcpy(cur.hdpack_dir, "/packs/My Game ; hires");
  std::strcpy(cur.audio_device, "USB Headset");
  cur.spu_hq = 1;

  // With no feature offered, every changed field belongs to an unoffered row, so the file is not
  // even created.
  launcher_settings_save(&cur, &snap, &config);  // nothing offered: nothing written
  EXPECT_FALSE(std::filesystem::exists(path));

  config.offer_adaptive_view = 1;
  config.offer_render_pipeline = 1;
  config.offer_hdpack = 1;
  config.audio_devices = devices;
  config.audio_device_count = 2;
  config.offer_spu_hq = 1;
  launcher_settings_save(&cur, &snap, &config);
  // HdPackDir, like Shader, keeps " ; hires" as part of its value.
  EXPECT_EQ(lngtest::read_file(path),
            "[Graphics]\nViewMode = 2\nDynamicResolution = 1\nDynamicResolutionFloor = 1080\nHdPack = 1\n"
            "HdPackDir = /packs/My Game ; hires\n\n[Sound]\nAudioDevice = USB Headset\nSpuHq = 1\n");
  // Starting from the snapshot means every field that matches cur came from the file.
  RecompLauncherCSettings back = snap;
  launcher_settings_load(&back, &config);
  EXPECT_EQ(back.view_mode, 2);
  EXPECT_EQ(back.dynamic_resolution, 1);
  EXPECT_EQ(back.dynamic_resolution_floor, 1080);
  EXPECT_EQ(back.hdpack_enabled, 1);
  EXPECT_STREQ(back.hdpack_dir, "/packs/My Game ; hires");
  EXPECT_STREQ(back.audio_device, "USB Headset");
  EXPECT_EQ(back.spu_hq, 1);

  // The same file without the features: every one of those lines is passed over.
  const RecompLauncherCConfig offered = config;
  // Only the system name and path are carried over, so every feature is switched off again.
  config = RecompLauncherCConfig{};
  config.system_name = offered.system_name;
  config.settings_path = offered.settings_path;
  config.audio_device_count = 2;  // a count without the list offers nothing
  back = snap;
  launcher_settings_load(&back, &config);
  // The whole struct is compared, so no field anywhere picked up a line from the file.
  EXPECT_EQ(0, std::memcmp(&back, &snap, sizeof back));

  // Values outside a row's range are neither read nor written.
  config = offered;
  // These load into the fixture's zero-initialised fields, so 0 shows that ViewMode 3 and floor
  // 2160 were refused.
  load("[Graphics]\nViewMode = 3\nDynamicResolutionFloor = 2160\n");
  EXPECT_EQ(settings.view_mode, 0);
  EXPECT_EQ(settings.dynamic_resolution_floor, 0);
}

}  // namespace
