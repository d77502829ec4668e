// The Mods page in the real launcher under a private X server: mod files in a
// temporary installation, the page driven by the debug script, settings.toml
// read afterwards; and the background preparation through the test host.
#include "install_support.h"
#include "platform/platform.h"
#include "screenshot_support.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace fs = std::filesystem;
using lngtest::LauncherRun;
using lngtest::read_file;
using lngtest::Shot;
using lngtest::write_file;

// The page's controls, pressed by the labels a person sees (a switch by its
// tooltip, a field by the name beside it).
const char kModsButton[] = "press:Mods";
const char kSearchField[] = "press:Search features, groups, packages...";
const char kRiverSwitch[] = "press:Enable Fast river";
const char kRiverItem[] = "press:Fast river";
const char kBackupsItem[] = "press:Save backups";
const char kSettingField[] = "press:Setting";
const char kTorrentChoice[] = "press:Torrent";
const char kKeepField[] = "press:Backups to keep";
const char kMinusButton[] = "press:-";

const char kRiverMod[] =
    "# Makes the river in town run faster, with a choice of speed.\n"
    "\n"
    "[mod]\nname = \"Fast river\"\nenabled = false\nsetting = \"brisk\"\n\n"
    "[option]\nname = \"gentle\"\n[option]\nname = \"brisk\"\n[option]\nname = \"torrent\"\n";

void add_environment(const fs::path& root) {
  (void)root;
  platform_env_set("DISPLAY", lngtest::shared_display().c_str());
  platform_env_set("WAYLAND_DISPLAY", "");
  platform_env_set("LNG_TEST_HIDDEN", "1");
  platform_env_set("ASAN_OPTIONS", "detect_leaks=0");  // see launcher_window_test.cpp
}

class ModsWindow : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"modswindow"};
  fs::path root = scratch / "Larkmoor Native";
  fs::path shots = fs::path(LNG_SHOTS_DIR);

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(root / "kit");
    fs::create_directories(root / "game");
    fs::create_directories(shots);
    fs::copy_file(LNG_LAUNCHER_BIN, root / "LarkmoorNative");
    fs::copy_file(LNG_STAND_IN_GAME_BIN, root / "game" / "cobalt_runner");
    lngtest::copy_assets(root);
    write_file(root / "game" / "built.txt", "0.1\n");
    fs::copy_file(LNG_TEST_ROM, root / "game.nds");
    write_file(root / "mods" / "river.toml", kRiverMod);
    write_file(root / "mods" / "bells.toml", "# Bells rain.\n[mod]\nname = \"Bell %s%n rain##x\"\nenabled = true\n");
    write_file(root / "mods" / "bad name.toml", "[mod]\nname = \"Injected\"\n");
    add_environment(root);
  }

  LauncherRun run(const std::string& script) {
    platform_env_set("LNG_SCRIPT", script.c_str());
    LauncherRun r = lngtest::run_launcher(root, {});
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }

  std::string shot(const std::string& name) { return (shots / ("mods-" + name + ".png")).string(); }
};

// More than three files to report: the list starts folded under the shell's
// own heading, so the mods stay in view; opened, it names each file, a mod
// that lost a choice among them.
TEST_F(ModsWindow, ALongListOfFilesItCannotReadStartsFolded) {
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  for (const char* name : {"a b.toml", "c d.toml", "e f.toml"}) write_file(root / "mods" / name, "");
  write_file(root / "mods" / "loud.toml", "[option]\nname = \"on\"\n[option]\nname = \"max\"\n");
  const char kHeading[] = "press:Mod files this version can't read in full (5)";
  LauncherRun r = run(std::string("wait:2;") + kModsButton + ";wait:2;shot:" + shot("folded") + ";" + kHeading +
                      ";wait:2;shot:" + shot("unfolded") + ";quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("no control labelled"), std::string::npos) << r.output;
  Shot folded, unfolded;
  ASSERT_TRUE(folded.load(shot("folded")));
  ASSERT_TRUE(unfolded.load(shot("unfolded")));
  // Folded, the mods list starts right under the heading; unfolded, the
  // files push it down.
  EXPECT_GT(unfolded.difference(folded, 180, 400), 0.05);
}

TEST_F(ModsWindow, EnableChooseSearchAndQuit) {
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  std::string script = std::string("wait:2;") + kModsButton + ";wait:2;shot:" + shot("page") + ";" + kRiverSwitch +
                       ";wait:1;" + kRiverItem + ";wait:1;" + kSettingField + ";wait:2;" + kTorrentChoice +
                       ";wait:2;shot:" + shot("river") + ";" + kSearchField + ";text:sharp;wait:3;shot:" +
                       shot("search") + ";quit";
  LauncherRun r = run(script);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("[launcher] mods/bad name.toml skipped"), std::string::npos) << r.output;

  std::string settings = read_file(root / "settings.toml");
  EXPECT_NE(settings.find("\n[mods]\nbells = \"on\"\nriver = \"torrent\"\n"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("Injected"), std::string::npos);
  EXPECT_EQ(settings.find("bad name"), std::string::npos);

  Shot page, river, search;
  ASSERT_TRUE(page.load(shot("page")));
  ASSERT_TRUE(river.load(shot("river")));
  ASSERT_TRUE(search.load(shot("search")));
  // The list and the detail pane are drawn.
  EXPECT_GT(page.colours(30, 380, 340, 740), 6);
  EXPECT_GT(page.colours(380, 380, 1060, 480), 6);
  // Picking the river changes the detail pane; the search empties most of the list.
  EXPECT_GT(river.difference(page, 380, 560), 0.02);
  EXPECT_GT(search.colours(30, 380, 340, 470), 4);
  EXPECT_LE(search.colours(40, 500, 330, 740), 3);
}

TEST_F(ModsWindow, NumberOptionIsClampedAndStepped) {
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  std::string script = std::string("wait:2;") + kModsButton + ";wait:2;" + kSearchField + ";text:backups;wait:2;" +
                       kBackupsItem + ";wait:2;" + kKeepField + ";wait:1;text:250;wait:1;key:Return;wait:2;" +
                       kMinusButton + ";wait:2;shot:" + shot("number") + ";quit";
  LauncherRun r = run(script);
  ASSERT_EQ(r.code, 0) << r.output;
  std::string settings = read_file(root / "settings.toml");
  EXPECT_NE(settings.find("\nkeep_backups = 99\n"), std::string::npos) << settings;
}

// The first run writes every key the game reads; a later run keeps the
// user's values and brings the ones out of range back.
TEST_F(ModsWindow, FirstRunWritesEveryKeyAndLaterRunsNormalise) {
  ASSERT_EQ(run("quit").code, 0);
  std::string first = read_file(root / "settings.toml");
  for (const char* line : {"smoothing_2d = \"xbr\"\n", "hd_letters = true\n", "texture_smoothing = 2\n",
                           "[discord]\npresence = true\nshow_names = true\nshow_bells = true\n",
                           "[saves]\nbackup_on_launch = true\nkeep_backups = 30\n",
                           "[mods]\nbells = \"on\"\nriver = \"off\"\n"}) {
    EXPECT_NE(first.find(line), std::string::npos) << line << "\n---\n" << first;
  }

  write_file(root / "settings.toml",
             "[graphics]\nsmoothing_2d = \"off\"  # mine\ntexture_smoothing = 3\n[saves]\nkeep_backups = 500\n"
             "[mods]\nriver = \"gentle\"\nbells = \"off\"\n");
  ASSERT_EQ(run("quit").code, 0);
  std::string later = read_file(root / "settings.toml");
  for (const char* line : {"smoothing_2d = \"off\"  # mine\n", "texture_smoothing = 2\n", "keep_backups = 100\n",
                           "river = \"gentle\"\n", "bells = \"off\"\n"}) {
    EXPECT_NE(later.find(line), std::string::npos) << line << "\n---\n" << later;
  }
}

// Whether a real TOML reader (Python's tomllib) takes the file; its complaint otherwise.
std::string toml_problem(const fs::path& file) {
  PlatformSpawn spawn;
  spawn.argv = {LNG_PYTHON, "-c", "import sys, tomllib\ntomllib.load(open(sys.argv[1], 'rb'))", file.string()};
  spawn.output = PLATFORM_OUTPUT_PIPE;
  LauncherRun r;
  PlatformProcess* p = platform_process_start(spawn, nullptr);
  if (!p) return std::string("cannot start ") + LNG_PYTHON;
  lngtest::collect(p, &r);
  return r.code == 0 ? std::string() : r.output;
}

// A choice named with a control byte or bytes that are not UTF-8 once went
// into settings.toml as it stood, and the game could not read the file.
TEST_F(ModsWindow, AChoiceNameThatCannotBeStoredSkipsItsFileAndSettingsStayTOML) {
  write_file(root / "mods" / "chime.toml", "[mod]\nname = \"Chime\"\nenabled = true\n[option]\nname = \"lo\x01ud\"\n");
  write_file(root / "mods" / "bytes.toml", "[mod]\nenabled = true\n[option]\nname = \"caf\xE9\"\n");
  write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
  LauncherRun r = run("wait:2;" + std::string(kModsButton) + ";wait:2;quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("[launcher] mods/chime.toml skipped: a choice name holds a control character (U+0001)"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("[launcher] mods/bytes.toml skipped: a choice name is not valid UTF-8"), std::string::npos)
      << r.output;

  std::string settings = read_file(root / "settings.toml");
  EXPECT_EQ(toml_problem(root / "settings.toml"), "") << settings;
  EXPECT_EQ(settings.find("chime"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("bytes"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\n[mods]\nbells = \"on\"\nriver = \"off\"\n"), std::string::npos) << settings;
}

// ---- background preparation through the test host --------------------------------

class ModPreparation : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"modprep"};
  fs::path root = scratch / "host";
  fs::path shots = fs::path(LNG_SHOTS_DIR);

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(root);
    fs::create_directories(shots);
    fs::copy_file(LNG_TEST_HOST_BIN, root / "test_host");
    lngtest::copy_assets(root);
    fs::copy_file(LNG_TEST_ROM, root / "game.nds");
    add_environment(root);
  }

  std::string shot(const std::string& name) { return (shots / ("modprep-" + name + ".png")).string(); }

  // The preparation waits for the dialog's screenshot, so the dialog is
  // always caught whatever the machine's speed.
  LauncherRun run(const std::string& mode, const std::string& script) {
    PlatformSpawn spawn;
    spawn.argv = {(root / "test_host").string(), "--system", "ds", "--rom", "game.nds", "--mod-prep", mode,
                  "--mod-prep-until", shot(mode + "-dialog")};
    spawn.output = PLATFORM_OUTPUT_PIPE;
    spawn.cwd = root.string();
    spawn.job = true;
    std::error_code ec;
    fs::remove(shot(mode + "-dialog"), ec);
    platform_env_set("LNG_SCRIPT", script.c_str());
    LauncherRun r;
    if (PlatformProcess* p = platform_process_start(spawn, nullptr)) lngtest::collect(p, &r);
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }

  // Warning-coloured pixels (orange text) in a region.
  static int warn_pixels(const Shot& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* c = s.at(x, y);
        if (c[0] > 170 && c[1] > 100 && c[1] < 200 && c[2] < 110) ++n;
      }
    }
    return n;
  }
};

TEST_F(ModPreparation, DialogThenTheDashboardWhenItSucceeds) {
  LauncherRun r = run("ok", "wait:1;shot:" + shot("ok-dialog") + ";wait:4;shot:" + shot("ok-after") + ";quit");
  ASSERT_EQ(r.code, 1) << r.output;  // Quit
  EXPECT_NE(r.output.find("test_host: preparing game.nds"), std::string::npos) << r.output;
  Shot dialog, after;
  ASSERT_TRUE(dialog.load(shot("ok-dialog")));
  ASSERT_TRUE(after.load(shot("ok-after")));
  // Only the centred dialog is drawn: no title in the header, a busy centre.
  EXPECT_LE(dialog.colours(80, 30, 260, 65), 8);
  EXPECT_GT(dialog.colours(340, 360, 760, 520), 20);
  EXPECT_GT(after.colours(80, 30, 260, 65), 20);        // the pages are back
  EXPECT_EQ(warn_pixels(after, 20, 130, 700, 170), 0);  // and nothing failed
}

TEST_F(ModPreparation, FailureShowsItsMessageOnTheModsPage) {
  LauncherRun r = run("fail", "wait:1;shot:" + shot("fail-dialog") + ";wait:4;shot:" + shot("fail-after") + ";quit");
  ASSERT_EQ(r.code, 1) << r.output;
  Shot after;
  ASSERT_TRUE(after.load(shot("fail-after")));
  EXPECT_GT(warn_pixels(after, 20, 130, 700, 170), 30);  // the message, first on the page
  EXPECT_GT(after.colours(20, 250, 330, 340), 4);        // the provider's package is listed
}

// The package's description carries hands with skin tones and no U+FE0F:
// each is one coloured glyph, so the line holds many warm skin colours
// (a plain hand beside a brown square gives few).
TEST_F(ModPreparation, SkinTonesWithoutTheEmojiSelectorDrawInColour) {
  LauncherRun r = run("ok", "wait:1;shot:" + shot("ok-dialog") + ";wait:4;press:Mods;wait:3;shot:" +
                                shot("skin-tones") + ";quit");
  ASSERT_EQ(r.code, 1) << r.output;
  Shot s;
  ASSERT_TRUE(s.load(shot("skin-tones")));
  std::set<int> skins;
  for (int y = 130; y < s.h - 120; ++y) {  // the page between the header and the footer: no pictures
    for (int x = 0; x < s.w; ++x) {
      const unsigned char* c = s.at(x, y);
      if (c[0] > c[1] + 20 && c[1] > c[2] + 10 && c[0] > 90) skins.insert(c[0] / 8 * 1024 + c[1] / 8 * 32 + c[2] / 8);
    }
  }
  EXPECT_GT(skins.size(), 40u) << "too few skin colours: the hands are not drawn as colour emoji";
}

TEST_F(ModPreparation, PlayAfterThePreparationPlays) {
  // The mods are prepared by the time PLAY is pressed.
  LauncherRun r = run("ok", "wait:1;shot:" + shot("ok-dialog") + ";wait:4;press:PLAY;wait:30");
  EXPECT_EQ(r.code, 0) << r.output;  // Play
  EXPECT_NE(r.output.find("test_host: result 0"), std::string::npos) << r.output;
}

}  // namespace
