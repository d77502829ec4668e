// The Saves page in the real window: the save and its backups, Restore,
// Import and Export with their questions (files chosen through the built-in
// browser), a launcher killed while it replaces the save, and the game's own
// title and box art once the game is built.
#include "install_support.h"
#include "platform/platform.h"
#include "screenshot_support.h"
#include "test_support.h"
#include "tools/make_test_save/save_maker.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::Shot;
using lngtest::write_file;

// Controls are pressed by their labels; the backups' Restore buttons share
// one and are told apart by the ID suffix of their row.
const char kSavesButton[] = "press:Saves";
const char kImport[] = "press:Import a Save...";
const char kExport[] = "press:Export Save...";
const char kFirstRestore[] = "press:##backup0";
const char kSecondRestore[] = "press:##backup1";
const char kReplaceSave[] = "press:Replace";  // the question's button, in front of the page
const char kReplaceFile[] = "press:Replace";
// The setup page of an unbuilt installation.
const char kChooseRom[] = "press:Choose Your ROM...";
const char kSetUpWithRom[] = "press:Set Up";

std::string save_bytes(const char* town, const char* player, uint32_t bells, size_t size = lngtools::kSaveFileSize) {
  lngtools::SaveBlockSpec b;
  lngtools::encode_save_text(town, &b.town, nullptr);
  lngtools::encode_save_text(player, &b.players[0], nullptr);
  b.bells = bells;
  std::vector<uint8_t> bytes = lngtools::make_save_file(b, b, size);
  return std::string(bytes.begin(), bytes.end());
}

// Unix seconds of a local time.
int64_t local_time(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = hour, tm.tm_min = minute;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

void set_time(const fs::path& path, int64_t seconds) {
  fs::last_write_time(path, std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds(seconds)}));
}

std::vector<std::string> backups(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Pixels of the region close to the colour.
int count_colour(const Shot& shot, int x0, int y0, int x1, int y1, int r, int g, int b) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned char* c = shot.at(x, y);
      if (std::abs(c[0] - r) + std::abs(c[1] - g) + std::abs(c[2] - b) < 30) ++n;
    }
  }
  return n;
}

class SavesWindow : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"saves window"};
  fs::path root = scratch / "Larkmoor Native";
  fs::path shots = fs::path(LNG_SHOTS_DIR);
  std::string current = save_bytes("Pine", "Ana", 100);
  std::string older = save_bytes("Oak", "Bo", 1000);
  std::string oldest = save_bytes("Elm", "Cy", 42);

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
    write_file(root / "settings.toml", "[launcher]\nrom = \"game.nds\"\n");
    write_file(root / "velm.sav", current);
    write_file(root / "backups" / "velm-20240314-093000.sav", older);
    set_time(root / "backups" / "velm-20240314-093000.sav", local_time(2024, 3, 14, 9, 30));
    write_file(root / "backups" / "velm-20230102-100000.sav", oldest);
    set_time(root / "backups" / "velm-20230102-100000.sav", local_time(2023, 1, 2, 10, 0));
    write_file(root / "backups" / "damaged.sav", std::string(5000, 'x'));
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("SDL_VIDEO_DRIVER", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("LNG_NO_DESKTOP_PICKER", "1");  // the built-in browser, never a desktop dialog
    platform_env_set("XDG_CACHE_HOME", (scratch / "cache").c_str());
    platform_env_set("STAND_IN_GAME_EXIT", "");
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");
  }

  lngtest::LauncherRun run(const std::string& script) {
    platform_env_set("LNG_SCRIPT", script.c_str());
    lngtest::LauncherRun r = lngtest::run_launcher(root, {});
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }

  std::string shot(const std::string& name) { return (shots / ("saves-" + name + ".png")).string(); }

  // Types a path into the built-in browser's file field, which has the focus, and takes it.
  static std::string choose(const fs::path& path) {
    return ";wait:3;text:" + path.string() + ";wait:1;key:Return;wait:3";
  }
};

TEST_F(SavesWindow, RestoreImportAndExportWithTheirQuestions) {
  fs::path friend_save = scratch / "from a friend" / "a save from a friend.dsv";
  std::string imported = save_bytes("Willow", "Zed", 77, lngtools::kSaveFileSize + 100);
  write_file(friend_save, imported);
  fs::path exported = scratch / "out" / "exported";
  write_file(exported.string() + ".sav", "keep me until asked");

  std::string script = std::string("wait:2;") + kSavesButton + ";wait:3;shot:" + shot("page") + ";" + kFirstRestore +
                       ";wait:3;shot:" + shot("restore-question") + ";" + kReplaceSave + ";wait:3;shot:" +
                       shot("restored") + ";" + kImport + choose(friend_save) + ";shot:" + shot("import-question") +
                       ";" + kReplaceSave + ";wait:3;" + kExport + choose(exported) + ";shot:" +
                       shot("export-question") + ";" + kReplaceFile + ";wait:3;shot:" + shot("exported") + ";quit";
  lngtest::LauncherRun r = run(script);
  ASSERT_EQ(r.code, 0) << r.output;

  // Restore put the older backup back whole, then the import replaced it with
  // the first 256 KiB of the friend's file, each after a backup.
  EXPECT_TRUE(read_file(root / "velm.sav") == imported.substr(0, lngtools::kSaveFileSize));
  std::vector<std::string> names = backups(root / "backups");
  ASSERT_EQ(names.size(), 5u) << r.output;
  std::vector<std::string> contents;
  for (const std::string& n : names) contents.push_back(read_file(root / "backups" / n));
  EXPECT_EQ(std::count(contents.begin(), contents.end(), current), 1);
  EXPECT_EQ(std::count(contents.begin(), contents.end(), older), 2);  // the listed one and the copy before the import
  // The exported file was replaced only after the question.
  EXPECT_TRUE(read_file(exported.string() + ".sav") == imported.substr(0, lngtools::kSaveFileSize));

  Shot page, question, restored, export_question;
  ASSERT_TRUE(page.load(shot("page")));
  ASSERT_TRUE(question.load(shot("restore-question")));
  ASSERT_TRUE(restored.load(shot("restored")));
  ASSERT_TRUE(export_question.load(shot("export-question")));
  EXPECT_GT(page.colours(464, 200, 1052, 380), 8);         // the backups table has content
  EXPECT_GT(question.difference(page, 130, 760), 0.3);      // the modal dims the page
  EXPECT_LT(restored.difference(page, 0, 100), 0.02);       // the header stays
  EXPECT_GT(restored.difference(page, 190, 300), 0.02);     // the card shows the restored save
  EXPECT_GT(export_question.difference(restored, 130, 760), 0.3);
}

// The import's question is asked in the frame the window leaves the page (a
// file chosen just as the view changes); the window comes back to the page
// without a click: no question is shown, and nothing can answer it.
TEST_F(SavesWindow, AQuestionAskedAsThePageIsLeftIsGoneWhenItIsShownAgain) {
  fs::path friend_save = scratch / "a save from a friend.sav";
  write_file(friend_save, older);
  const char kSavesView[] = "view:assist_tools";  // view 5, which shows the saves page here
  lngtest::LauncherRun r = run(std::string("wait:2;") + kSavesButton + ";wait:3;" + kImport + ";wait:3;text:" +
                               friend_save.string() + ";wait:1;key:Return;view:dashboard;wait:2;" + kSavesView +
                               ";wait:3;shot:" + shot("returned") + ";" + kReplaceSave + ";wait:3;quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("[dbg] press: no control labelled \"Replace\" is drawn"), std::string::npos) << r.output;
  EXPECT_TRUE(read_file(root / "velm.sav") == current);
  EXPECT_EQ(backups(root / "backups").size(), 3u);  // no question answered, so no backup either
}

TEST_F(SavesWindow, AFileTheGameCannotLoadIsRefused) {
  fs::path bad = scratch / "bad.sav";
  write_file(bad, std::string(lngtools::kSaveFileSize, '\0'));
  lngtest::LauncherRun r = run(std::string("wait:2;") + kSavesButton + ";wait:3;" + kImport + choose(bad) +
                               ";wait:2;shot:" + shot("refused") + ";" + kReplaceSave + ";wait:2;quit");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(read_file(root / "velm.sav") == current);
  EXPECT_EQ(backups(root / "backups").size(), 3u);  // no question, so no backup either
}

// The launcher is killed at a random moment of a scripted Restore and Replace,
// again and again: velm.sav is always one whole save.
TEST_F(SavesWindow, KilledWhileReplacingLeavesAWholeSave) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay_ms(1500, 5000);
  std::string script = std::string("wait:2;") + kSavesButton + ";wait:2;" + kSecondRestore + ";wait:2;" +
                       kReplaceSave + ";wait:2;" + kFirstRestore + ";wait:2;" + kReplaceSave + ";wait:30;quit";
  for (int run = 0; run < 8; ++run) {
    platform_env_set("LNG_SCRIPT", script.c_str());
    PlatformSpawn spawn;
    spawn.argv = {(root / "LarkmoorNative").string()};
    spawn.output = PLATFORM_OUTPUT_FILE;
    spawn.output_path = "/dev/null";
    spawn.job = true;
    PlatformProcess* p = platform_process_start(spawn, nullptr);
    ASSERT_NE(p, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
    platform_process_kill(p);
    platform_process_wait(p, nullptr);
    platform_process_close(p);
    std::string now = read_file(root / "velm.sav");
    ASSERT_TRUE(now == current || now == older || now == oldest) << "run " << run << ": " << now.size() << " bytes";
  }
  platform_env_set("LNG_SCRIPT", "");
}

// After the first build the header's brand mark and the game panel come from the ROM.
// A damaged velm.sav is not "no save": the card says why it can't be read,
// in the warning colour, and Back Up Now still copies it as it is.
TEST_F(SavesWindow, ADamagedSaveIsShownAndCanBeBackedUp) {
  const std::string damaged = current.substr(0, 100000);
  write_file(root / "velm.sav", damaged);
  lngtest::LauncherRun r = run(std::string("wait:2;") + kSavesButton + ";wait:3;shot:" + shot("damaged") +
                               ";press:Back Up Now;wait:3;shot:" + shot("damaged-backed-up") + ";quit");
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<std::string> names = backups(root / "backups");
  ASSERT_EQ(names.size(), 4u) << r.output;
  int copies = 0;
  for (const std::string& n : names) copies += read_file(root / "backups" / n) == damaged;
  EXPECT_EQ(copies, 1);
  EXPECT_TRUE(read_file(root / "velm.sav") == damaged);
  Shot page, backed_up;
  ASSERT_TRUE(page.load(shot("damaged")));
  ASSERT_TRUE(backed_up.load(shot("damaged-backed-up")));
  // The card's reason is drawn in the warning orange, where the rows would be.
  EXPECT_GT(count_colour(page, 40, 180, 440, 300, 245, 178, 60), 20);
  EXPECT_GT(backed_up.difference(page, 100, 700), 0.001);  // the status line and the new row
}

TEST_F(SavesWindow, TheGamesOwnArtAndTitleAfterTheBuild) {
  fs::remove_all(root / "game");
  fs::remove(root / "settings.toml");
  fs::copy_file(LNG_STAND_IN_BUILD_BIN, root / "LarkmoorBuild");
  fs::path rom = scratch / "roms" / "my dump.nds";
  fs::create_directories(rom.parent_path());
  fs::copy_file(LNG_TEST_ROM, rom);
  fs::create_directories(scratch / "record");
  platform_env_set("STAND_IN_GAME_BIN", LNG_STAND_IN_GAME_BIN);
  platform_env_set("STAND_IN_BUILD_RECORD", (scratch / "record").c_str());
  platform_env_set("STAND_IN_BUILD_SCENARIO", "normal");
  lngtest::LauncherRun r = run("wait:2;shot:" + shot("before-build") + ";" + kChooseRom + choose(rom) + ";" +
                               kSetUpWithRom + ";wait:150;shot:" + shot("after-build") + ";quit");
  ASSERT_EQ(r.code, 0) << r.output;
  ASSERT_TRUE(fs::exists(root / "game" / "built.txt")) << r.output;
  EXPECT_EQ(fs::file_size(scratch / "cache" / "Larkmoor Native" / "boxart.tga"), 262162u);

  Shot before, after;
  ASSERT_TRUE(before.load(shot("before-build")));
  ASSERT_TRUE(after.load(shot("after-build")));
  // The brand mark in the header's corner became the ROM's icon: the lark's
  // pale body is there now and was not before.
  EXPECT_GT(after.difference(before, 30, 66), 0.0);
  EXPECT_LT(count_colour(before, 20, 30, 66, 66, 240, 236, 226), 10);
  EXPECT_GT(count_colour(after, 20, 30, 66, 66, 240, 236, 226), 60);
}

}  // namespace
