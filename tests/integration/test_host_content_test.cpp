// Other consoles' content rows through the test host: the disc set with its
// verdict, the game password, the MSU-1 offer, the questions before the host's
// longer jobs with their progress, and the NES zapper switches. Each control
// is pressed by its label; results are checked in the files the window
// writes, the settings it hands back and the screenshots.
#include "install_support.h"
#include "platform/platform.h"
#include "screenshot_support.h"
#include "test_support.h"
#include "util/sha1.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::Shot;

std::map<std::string, std::string> read_dump(const fs::path& path) {
  std::map<std::string, std::string> values;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// Pixels of the game panel's column (the dashboard's left 430 px) of one hue.
int column_pixels(const Shot& s, bool green) {
  int n = 0;
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < std::min(s.w, 430); ++x) {
      const unsigned char* c = s.at(x, y);
      if (green ? (c[1] > c[0] + 60 && c[1] > c[2] + 30) : (c[0] > c[1] + 50 && c[0] > c[2] + 90)) ++n;
    }
  }
  return n;
}

// Summed brightness of the window's middle, where the modal dialogs sit. A
// modal's dimming lightens these dark pages: the middle is darker without one.
long middle_brightness(const Shot& s) {
  long sum = 0;
  for (int y = s.h / 2 - 60; y < s.h / 2 + 60; ++y)
    for (int x = s.w / 2 - 200; x < s.w / 2 + 200; ++x) sum += s.at(x, y)[0] + s.at(x, y)[1] + s.at(x, y)[2];
  return sum;
}

class HostContent : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"hostcontent"};
  fs::path root = scratch / "host";
  fs::path shots = fs::path(LNG_SHOTS_DIR);
  fs::path dump = root / "dump.txt";

  void SetUp() override {
    if (lngtest::shared_display().empty()) GTEST_SKIP() << "no X server for window tests";
    fs::create_directories(root);
    fs::create_directories(shots);
    fs::copy_file(LNG_TEST_HOST_BIN, root / "test_host");
    lngtest::copy_assets(root);
    platform_env_set("DISPLAY", lngtest::shared_display().c_str());
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("LNG_TEST_HIDDEN", "1");
    platform_env_set("LNG_NO_DESKTOP_PICKER", "1");  // files are chosen in the built-in browser
    platform_env_set("ASAN_OPTIONS", "detect_leaks=0");  // see launcher_window_test.cpp
  }

  lngtest::LauncherRun run(std::vector<std::string> args, const std::string& script) {
    PlatformSpawn spawn;
    spawn.argv = {(root / "test_host").string(), "--dump", dump.string()};
    spawn.argv.insert(spawn.argv.end(), args.begin(), args.end());
    spawn.output = PLATFORM_OUTPUT_PIPE;
    spawn.cwd = root.string();
    spawn.job = true;
    platform_env_set("LNG_SCRIPT", script.c_str());
    lngtest::LauncherRun r;
    if (PlatformProcess* p = platform_process_start(spawn, nullptr)) lngtest::collect(p, &r);
    platform_env_set("LNG_SCRIPT", "");
    return r;
  }

  std::string shot(const std::string& name) { return (shots / ("host-content-" + name + ".png")).string(); }
  Shot load(const std::string& name) {
    Shot s;
    EXPECT_TRUE(s.load(shot(name))) << name;
    return s;
  }
  // The built-in browser has its file field focused: the typed path and Return choose it.
  static std::string choose(const fs::path& path) {
    return ";waitfor:Use selected file;wait:1;text:" + path.string() + ";wait:1;key:Return;wait:3;";
  }
};

// ---- discs -----------------------------------------------------------------------

// The selected disc is the game Play starts; a disc the host refuses keeps
// PLAY disabled, and the verdict picture turns from the refusal to the check.
TEST_F(HostContent, ChosenDiscIsTheGameAndItsVerdictIsShown) {
  const fs::path one = root / "Quest (Disc 1).cue", two = root / "Quest (Disc 2).cue";
  lngtest::write_file(one, "BAD track data");
  lngtest::write_file(two, "GOOD track data");
  lngtest::LauncherRun r = run({"--system", "psx", "--discs", one.string() + "," + two.string()},
                               "wait:2;shot:" + shot("disc-refused") + ";press:PLAY;wait:2;press:##disc;wait:1;"
                               "press:##disc_item1;wait:2;shot:" + shot("disc-accepted") + ";press:PLAY;wait:10");
  ASSERT_EQ(r.code, 0) << r.output;  // the second PLAY
  EXPECT_NE(r.output.find("[dbg] press: \"PLAY\" is disabled"), std::string::npos) << r.output;
  auto d = read_dump(dump);
  EXPECT_EQ(d["disc_selected"], "1");
  EXPECT_EQ(d["disc0"], one.string());
  EXPECT_EQ(d["disc1"], two.string());
  EXPECT_EQ(d["rom"], two.string());

  Shot accepted = load("disc-accepted"), refused = load("disc-refused");
  EXPECT_GT(column_pixels(accepted, true), column_pixels(refused, true) + 300);
  EXPECT_GT(column_pixels(refused, false), column_pixels(accepted, false) + 300);
}

// Browsing for the selected disc takes the file for that disc and finds the
// set's other discs beside it.
TEST_F(HostContent, BrowsedDiscFindsItsSiblings) {
  const fs::path moved = root / "moved";
  fs::create_directories(moved);
  lngtest::write_file(moved / "Quest (Disc 1).cue", "GOOD one");
  lngtest::write_file(moved / "Quest (Disc 2).cue", "GOOD two");
  const std::string expected = (root / "Quest (Disc 1).cue").string() + "," + (root / "Quest (Disc 2).cue").string();
  lngtest::LauncherRun r = run({"--system", "psx", "--discs", expected},
                               "wait:2;press:Browse For ROM 1 (built-in)" + choose(moved / "Quest (Disc 1).cue") +
                                   "shot:" + shot("disc-browsed") + ";press:PLAY;wait:10");
  ASSERT_EQ(r.code, 0) << r.output;
  auto d = read_dump(dump);
  EXPECT_EQ(d["disc0"], (moved / "Quest (Disc 1).cue").string());
  EXPECT_EQ(d["disc1"], (moved / "Quest (Disc 2).cue").string());
  EXPECT_EQ(d["rom"], (moved / "Quest (Disc 1).cue").string());
  EXPECT_GT(column_pixels(load("disc-browsed"), true), 300);  // accepted: the check is drawn
}

// ---- password ------------------------------------------------------------------------

// A save without a password gets one: a short entry is refused and the save
// is left alone; twelve digits land after the tag, the rest of the save kept.
TEST_F(HostContent, PasswordIsWrittenIntoTheSave) {
  const fs::path save = root / "game.sav";
  const std::string before = std::string("head PWD:") + std::string(12, '\xff') + "tail";
  lngtest::write_file(save, before);
  lngtest::LauncherRun r =
      run({"--system", "snes", "--password", save.string()},
          "size:1100x1300;wait:2;press:##password;wait:1;text:12;press:Save##password;wait:2;shot:" +
              shot("password-short") + ";press:##password;wait:1;key:End;text:34-5678-9012;press:Save##password;"
              "wait:2;shot:" + shot("password-saved") + ";quit");
  ASSERT_EQ(r.code, 1) << r.output;
  std::string expected = "head PWD:";
  for (char d : std::string("123456789012")) expected += static_cast<char>(d - '0');
  EXPECT_EQ(read_file(save), expected + "tail");
  Shot short_entry = load("password-short"), saved = load("password-saved");
  EXPECT_GT(short_entry.difference(saved, 0, short_entry.h), 0.0005);  // the message and the field changed
}

// ---- MSU-1 -----------------------------------------------------------------------------

struct Msu1Case {
  const char* name;
  const char* press;
  bool copy_written;
};

class HostMsu1 : public HostContent, public ::testing::WithParamInterface<Msu1Case> {};

// With MSU-1 music on the dashboard offers the patch; either answer takes the
// card away, only Patch ROM writes the copy, and the ROM itself never changes.
TEST_P(HostMsu1, OfferIsAnsweredOnce) {
  const Msu1Case& c = GetParam();
  const std::string rom(8192, 'r');
  lngtest::write_file(root / "game.sfc", rom);
  lngtest::write_file(root / "music.ips", std::string("PATCH") + std::string("\x00\x00\x00\x00\x01", 5) + "MEOF");
  // A window tall enough to show the whole game panel, the offer card included.
  std::string script = "size:1100x1300;view:settings;wait:2;press:##msu1;wait:1;view:dashboard;wait:3;shot:" +
                       shot(std::string("msu1-offer-") + c.name) + ";press:" + c.press;
  if (c.copy_written) script += choose(root / "music.ips");
  script += ";wait:3;shot:" + shot(std::string("msu1-after-") + c.name) + ";press:PLAY;wait:10";
  lngtest::LauncherRun r = run({"--system", "snes", "--offer", "msu1", "--rom", "game.sfc"}, script);
  ASSERT_EQ(r.code, 0) << r.output;
  auto d = read_dump(dump);
  EXPECT_EQ(d["msu1_enabled"], "1");
  // PLAY starts what the answer chose, and the answer is handed back to be kept.
  EXPECT_EQ(d["rom"], c.copy_written ? "game.msu1.sfc" : "game.sfc");  // beside the ROM, named as it was
  EXPECT_EQ(d["msu1_patch_choice"], c.copy_written ? "1" : "2");
  EXPECT_EQ(read_file(root / "game.sfc"), rom);
  EXPECT_EQ(fs::exists(root / "game.msu1.sfc"), c.copy_written);
  if (c.copy_written) {
    EXPECT_EQ(read_file(root / "game.msu1.sfc"), "M" + rom.substr(1));
  }
  // The card's accent border is gone once it is answered.
  Shot offer = load(std::string("msu1-offer-") + c.name), after = load(std::string("msu1-after-") + c.name);
  EXPECT_GT(offer.difference(after, 0, offer.h), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Answers, HostMsu1,
                         ::testing::Values(Msu1Case{"patch", "Patch ROM", true},
                                           Msu1Case{"skip", "Skip (Play Unpatched)", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- ROM patch -------------------------------------------------------------------------

std::string sha1_of(const std::string& bytes) {
  uint8_t digest[20];
  char hex[41];
  vesperkit_sha1_compute(bytes.data(), bytes.size(), digest);
  vesperkit_sha1_hex(digest, hex);
  return hex;
}

// Without a mod provider the ROM Patch page holds the row: a chosen patch is
// applied at once (on the worker) and its outcome shown; PLAY starts the
// patched copy from the cache. A patch that does not fit the ROM is refused
// on the row, and PLAY then stays on the page instead of starting anything.
TEST_F(HostContent, RomPatchRowAppliesThePatchAndPlayStartsTheResult) {
  const std::string rom(8192, 'r');
  lngtest::write_file(root / "game.sfc", rom);
  const std::string good = std::string("PATCH") + std::string("\x00\x00\x00\x00\x01", 5) + "PEOF";
  const std::string bad = "PATCH\x00\x00";  // a record cut short
  struct Case {
    const char* name;
    std::string patch;
    int code;
  };
  for (const Case& c : {Case{"good", good, 0}, Case{"bad", bad, 1}}) {
    SCOPED_TRACE(c.name);
    const fs::path patch = root / (std::string(c.name) + ".ips");
    lngtest::write_file(patch, c.patch);
    const std::string row = shot(std::string("rom-patch-") + c.name);
    lngtest::LauncherRun r = run({"--system", "snes", "--offer", "rom_patch", "--rom", "game.sfc", "--rom-sha1",
                                  sha1_of(rom)},
                                 "wait:2;press:ROM Patch;wait:2;press:Choose Patch..." + choose(patch) +
                                     "wait:5;shot:" + row + ";press:PLAY;wait:10;quit");
    ASSERT_EQ(r.code, c.code) << r.output;
    EXPECT_EQ(read_file(root / "game.sfc"), rom);
    const std::string played = read_dump(dump)["rom"];
    if (c.code == 0) {
      const std::string cached = "patch-cache/" + sha1_of(rom) + "-" + sha1_of(good) + ".sfc";
      EXPECT_EQ(played, cached);  // the host's cache folder, as it named it
      EXPECT_EQ(read_file(root / cached), "P" + rom.substr(1));
    }
    Shot s;
    EXPECT_TRUE(s.load(row));
  }
}

// ---- the host's longer jobs ----------------------------------------------------------------

struct JobCase {
  const char* name;
  std::vector<std::string> args;
  std::string steps;   // what opens the question
  const char* cancel;  // the answer that runs nothing; empty: the question has none
  const char* accept;  // the answer that starts the job
  std::string after;   // what the answer asks for next ("{zip}": the zip the test makes)
  const char* prep;    // how the host ends the job
  const char* log;     // what the host was asked to do
  int result;          // how the window ended (3: the game is restarted)
  bool page_free;      // no question or progress is left over the page at the end
};

std::string with_zip(std::string text, const std::string& zip) {
  for (size_t at; (at = text.find("{zip}")) != std::string::npos;) text.replace(at, 5, zip);
  return text;
}

class HostJobs : public HostContent, public ::testing::WithParamInterface<JobCase> {};

// The question comes first; Cancel runs nothing. An accepted job shows its
// progress over the pages until the host lets it finish; a finished rebuild
// restarts the game, a failed one leaves the window open.
TEST_P(HostJobs, QuestionThenProgressThenResult) {
  const JobCase& c = GetParam();
  const std::string name = c.name;
  const fs::path release = root / "release";
  const std::string zip = (root / "toolchain.zip").string();
  lngtest::write_file(zip, "PK");
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--prep", c.prep, "--prep-until", release.string()});
  std::string script = c.steps + "wait:2;shot:" + shot(name + "-question") + ";";
  if (*c.cancel) script += std::string("press:") + c.cancel + ";wait:2;" + c.steps;
  script += std::string("press:") + c.accept + with_zip(c.after, zip) + ";wait:3;shot:" + shot(name + "-progress") + ";shot:" +
            release.string() + ";wait:10;shot:" + shot(name + "-done") + ";quit";
  lngtest::LauncherRun r = run(args, script);
  ASSERT_EQ(r.code, c.result) << r.output;
  EXPECT_EQ(read_file(root / "prep.log"), with_zip(c.log, zip));
  Shot question = load(name + "-question"), progress = load(name + "-progress");
  // The progress modal is not the question: the job's bar is drawn where the buttons were.
  EXPECT_GT(progress.difference(question, progress.h / 2 - 120, progress.h / 2 + 120), 0.01);
  // A restart ends the window before the last picture.
  if (c.page_free) {
    EXPECT_LT(middle_brightness(load(name + "-done")), middle_brightness(progress));
  }
}

const std::string kPgoSteps = "view:settings;wait:2;press:Optimize FMV Playback;wait:1;";
const std::string kTimingSteps = "view:settings;wait:2;press:Apply FMV Timing Opt;wait:1;";

INSTANTIATE_TEST_SUITE_P(
    Jobs, HostJobs,
    ::testing::Values(
        JobCase{"pgo", {"--system", "psx", "--bios", "SCPH-1001"}, kPgoSteps, "Cancel", "Optimize", "", "ok",
                "3 1 \n", 3, false},
        JobCase{"timing", {"--system", "psx", "--bios", "SCPH-1001"}, kTimingSteps, "Cancel", "Apply", "", "fail",
                "4 1 \n", 1, true},
        // The toolchain step opens by itself; after the toolchain the build follows on its own.
        JobCase{"toolchain", {"--system", "snes", "--toolchain", "missing"}, "wait:1;", "", "Download Toolchain", "",
                "ok", "2 0 \n1 0 \n", 1, true},
        // A zip the user has is installed instead; a failed install builds
        // nothing and the step comes back.
        JobCase{"toolchain_zip", {"--system", "snes", "--toolchain", "missing"}, "wait:1;", "", "Install From Zip...",
                ";waitfor:Use selected file;wait:1;text:{zip};wait:1;key:Return", "fail", "2 0 {zip}\n", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the window while a job runs asks the job to stop. One that stops
// lets the window close at once; one that does not listen is left behind
// after a short wait, and the window closes all the same, showing
// "Stopping…" meanwhile. A picture taken long after the close must not exist.
TEST_F(HostContent, ClosingDuringAJobStopsItOrLeavesItBehind) {
  struct Case {
    const char* prep;
    const char* log;  // what the host's job did
  };
  for (const Case& c : {Case{"ok", "3 1 \nstopped\n"}, Case{"stubborn", "3 1 \n"}}) {
    SCOPED_TRACE(c.prep);
    fs::remove(root / "prep.log");
    const std::string name = std::string("close-") + c.prep;
    fs::remove(shot(name + "-late"));
    std::string script = kPgoSteps + "press:Optimize;wait:3;shot:" + shot(name + "-working") + ";close;";
    if (std::string(c.prep) == "stubborn") script += "wait:2;shot:" + shot(name + "-stopping") + ";";
    script += "wait:2000;shot:" + shot(name + "-late");
    lngtest::LauncherRun r = run({"--system", "psx", "--bios", "SCPH-1001", "--prep", c.prep, "--prep-until",
                                  (root / "never").string()},
                                 script);
    ASSERT_EQ(r.code, 1) << r.output;
    EXPECT_EQ(read_file(root / "prep.log"), c.log);
    EXPECT_FALSE(fs::exists(shot(name + "-late"))) << "the window waited for the job";
    if (std::string(c.prep) == "stubborn") {
      Shot working = load(name + "-working"), stopping = load(name + "-stopping");
      EXPECT_GT(stopping.difference(working, working.h / 2 - 120, working.h / 2 + 120), 0.001);
    }
  }
}

// An offered toolchain update may be skipped: nothing runs and the step closes.
TEST_F(HostContent, ToolchainUpdateCanBeSkipped) {
  lngtest::LauncherRun r = run({"--system", "snes", "--toolchain", "update", "--prep", "ok"},
                               "wait:2;shot:" + shot("toolchain-update") + ";press:Skip Update;wait:2;shot:" +
                                   shot("toolchain-skipped") + ";quit");
  ASSERT_EQ(r.code, 1) << r.output;
  EXPECT_FALSE(fs::exists(root / "prep.log"));
  EXPECT_LT(middle_brightness(load("toolchain-skipped")), middle_brightness(load("toolchain-update")));
}

// ---- zapper ------------------------------------------------------------------------------------

// The zapper switches go to the NES keybinds file, which the runtime reads,
// and come back from it the next time the window opens.
TEST_F(HostContent, ZapperSwitchesAreSavedAndReadBack) {
  lngtest::LauncherRun r = run({"--system", "nes"}, "view:controller;wait:2;press:Aim with the mouse;wait:1;shot:" +
                                                        shot("zapper") + ";quit");
  ASSERT_EQ(r.code, 1) << r.output;
  const std::string keys = read_file(root / "keybinds.ini");
  EXPECT_NE(keys.find("[zapper]\nmouse = true\ncrosshair = false\n"), std::string::npos) << keys;
  EXPECT_EQ(read_dump(dump)["zapper_mouse"], "1");

  r = run({"--system", "nes"}, "view:controller;wait:2;press:Show a crosshair;wait:1;quit");
  ASSERT_EQ(r.code, 1) << r.output;
  EXPECT_NE(read_file(root / "keybinds.ini").find("[zapper]\nmouse = true\ncrosshair = true\n"), std::string::npos);
  auto d = read_dump(dump);
  EXPECT_EQ(d["zapper_mouse"], "1");
  EXPECT_EQ(d["zapper_crosshair"], "1");
}

}  // namespace
