// The update client: version comparison, what an announced release may
// carry, progress, when a download counts as done, the command lines, the
// captions, and the check and download against the stand-in tool.
#include "shell/update/update.h"

#include "platform/platform.h"
#include "shell/app/log_caps.h"
#include "support/capped_log_check.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using lngtest::ScopedEnv;
using velm::update::Release;

// Each row is checked on its own, with both strings in the failure message. The table sets the
// rules: a missing trailing part counts as zero ("0.1.0" is not newer than "0.1"), parts compare
// as numbers ("0.10" beats "0.9"), trailing letters add nothing ("0.2beta" is not newer than
// "0.2"), a part that is not a number still lets "x.2" beat "0.1", and an empty release is never
// newer.
TEST(UpdateVersion, ComparesDottedNumbersFromTheLeft) {
  struct Case {
    const char* release;
    const char* current;
    bool newer;
  } cases[] = {
      {"0.2", "0.1", true},      {"0.1", "0.1", false},     {"0.1.0", "0.1", false},
      {"0.1.1", "0.1", true},    {"0.10", "0.9", true},     {"0.9", "0.10", false},
      {"1", "0.99.99", true},    {"0.1", "0.0", true},      {"0.0.1", "0.0", true},
      {"0.0", "0.0", false},     {"x.2", "0.1", true},      {"0.2beta", "0.2", false},
      {"2rc1", "1.9", true},     {"", "0.1", false},        {"0.1", "", true},
      {"99999999999999999999999", "1", true},  // saturates, never wraps to a small number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velm::update::is_newer(c.release, c.current), c.newer) << c.release << " vs " << c.current;
  }
}

// "0.0" is the version that VELM_UPDATE_AS supplies in UpdateAsReplacesTheVersionCompared. Any
// release with a nonzero part beats it, while "0.0.0" ties, because missing parts count as zero.
TEST(UpdateVersion, UpdateAsZeroMakesAnyNonZeroReleaseNewer) {
  EXPECT_TRUE(velm::update::is_newer("0.0.1", "0.0"));
  EXPECT_TRUE(velm::update::is_newer("0.1", "0.0"));
  EXPECT_FALSE(velm::update::is_newer("0.0.0", "0.0"));
}

// The first space ends the version and the second ends the address. The size keeps the rest of the
// line, and is empty when there is no second space. A line needs both the version and the address,
// or split_release returns false.
TEST(UpdateRelease, SplitsVersionUrlAndSize) {
  Release r;
  ASSERT_TRUE(velm::update::split_release("0.2 https://h/a.zip 1234", &r));
  EXPECT_EQ(r.version, "0.2");
  EXPECT_EQ(r.url, "https://h/a.zip");
  EXPECT_EQ(r.size, "1234");
  ASSERT_TRUE(velm::update::split_release("0.2 https://h/a.zip", &r));
  EXPECT_EQ(r.size, "");
  ASSERT_TRUE(velm::update::split_release("0.2 https://h/a.zip 12 34", &r));
  EXPECT_EQ(r.size, "12 34");  // everything after the second space
  EXPECT_FALSE(velm::update::split_release("0.2", &r));  // no url: no update
  EXPECT_FALSE(velm::update::split_release("", &r));
}

TEST(UpdateRelease, OnlySafeTextReachesTheCommandLine) {
  struct Case {
    Release release;
    bool safe;
  } cases[] = {
      {{"0.2", "https://h/a.zip", "1234"}, true},
      {{"0.2", "https://h/a.zip", ""}, true},
      {{"1.20.3", "https://h/p?q=1&r=%20", "0"}, true},
      {{"0.2beta", "https://h/a.zip", "1"}, false},
      {{"", "https://h/a.zip", "1"}, false},
      {{"0..2", "https://h/a.zip", "1"}, false},
      {{".2", "https://h/a.zip", "1"}, false},
      {{"0.2", "http://h/a.zip", "1"}, false},
      {{"0.2", "file:///etc/passwd", "1"}, false},
      {{"0.2", "--out=/tmp/x", "1"}, false},
      {{"0.2", "https://", "1"}, false},
      {{"0.2", "https://h/a\tb", "1"}, false},
      {{"0.2", "https://h/a\x7f", "1"}, false},
      {{"0.2", "https://h/a.zip", "12 34"}, false},
      {{"0.2", "https://h/a.zip", "-1"}, false},
      {{"0.2", "https://h/a.zip", "1e9"}, false},
      // Characters that look like nothing or like a blank are no part of an address.
      {{"0.2", "https://h/a\xC2\xA0.zip", "1"}, false},
      {{"0.2", "https://h/a\xC2\x85.zip", "1"}, false},
      {{"0.2", "https://h/a\xE2\x80\xA8.zip", "1"}, false},
      {{"0.2", "https://h/a\xEF\xBB\xBF.zip", "1"}, false},
      {{"0.2", "https://h/caf\xE9.zip", "1"}, false},
      {{"0.2", "https://h/a\xC0\xAF.zip", "1"}, false},
      {{"0.2", "https://h/caf\xC3\xA9.zip", "1"}, false},  // printable ASCII only: no look-alike letters
      {{"1.2.3.4.5.6.7.8.9.10.11.12.13.1", "https://h/a.zip", "1"}, true},    // 31 bytes: the field's length
      {{"1.2.3.4.5.6.7.8.9.10.11.12.13.14", "https://h/a.zip", "1"}, false},  // 32: would not fit the header
      {{"0.2", "https://h/" + std::string(2100, 'a'), "1"}, false},
  };
  // why is declared fresh in each pass, so no reason from an earlier row can leak into this one.
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(velm::update::release_is_safe(c.release, &why), c.safe)
        << c.release.version << " " << c.release.url << " " << c.release.size;
    // A refused release must always name its reason, and an accepted one must leave why empty.
    EXPECT_EQ(why.empty(), c.safe) << why;
  }
}

// The result is rounded down and clamped to 0..100; 69/70 is 98.57, which gives 98. A total of
// zero or below gives -1, meaning unknown. In the last row (INT64_MAX-1)*100 would overflow int64,
// and a double quotient would round to 1.0 and give 100, so 99 is only reached with exact integer
// division.
TEST(UpdateProgress, PercentIsWholeAndWithinRange) {
  struct Case {
    int64_t done, total;
    int percent;
  } cases[] = {
      {35, 70, 50},
      {0, 70, 0},
      {69, 70, 98},
      {70, 70, 100},
      {90, 70, 100},  // a tool counting past its total
      {-5, 70, 0},
      {1, 0, -1},      // no total: unknown
      {1, -3, -1},
      {30000000, 40000000, 75},                  // past 21 MB a 32-bit product overflows
      {INT64_MAX - 1, INT64_MAX, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velm::update::progress_percent(c.done, c.total), c.percent) << c.done << "/" << c.total;
  }
}

// The input must be two decimal numbers joined by one slash, and the total must be positive.
// Values past 32 bits are read in full, as the 3000000000 case shows.
TEST(UpdateProgress, ReadsOnlyTwoNumbersWithAPositiveTotal) {
  int64_t done = 0, total = 0;
  EXPECT_TRUE(velm::update::parse_progress("35/70", &done, &total));
  EXPECT_EQ(done, 35);
  EXPECT_EQ(total, 70);
  EXPECT_TRUE(velm::update::parse_progress("3000000000/4000000000", &done, &total));
  EXPECT_EQ(done, 3000000000);
  // Each of these is refused: a zero total, a single number, a missing side, a letter, a space
  // instead of the slash, and a number too large for int64.
  for (const char* bad : {"35/0", "35", "/70", "a/70", "35/", "35 70", "99999999999999999999/1"}) {
    EXPECT_FALSE(velm::update::parse_progress(bad, &done, &total)) << bad;
  }
}

// The arguments are the tool's exit code, the archive path, the announced size as text, and the
// reason output. Each check can fail on its own. A path that is a folder is refused. A nonzero
// exit fails with "the download stopped" even when the file matches its size.
TEST(UpdateDownload, DoneNeedsExitZeroAndTheWholeArchive) {
  lngtest::ScratchDir dir{"update"};
  fs::path zip = dir / "release.zip";
  std::string why;
  EXPECT_FALSE(velm::update::download_complete(0, zip, "", &why));  // exit 0 alone is not enough
  EXPECT_EQ(why, "the download left no archive");
  fs::create_directories(dir / "folder.zip");
  EXPECT_FALSE(velm::update::download_complete(0, dir / "folder.zip", "", &why));
  lngtest::write_file(zip, "");
  EXPECT_FALSE(velm::update::download_complete(0, zip, "", &why));
  EXPECT_EQ(why, "the downloaded archive is empty");
  lngtest::write_file(zip, "12345");
  EXPECT_TRUE(velm::update::download_complete(0, zip, "", &why));
  // "12345" is 5 bytes, so "5" matches. "005" also matches, so the size is compared as a number,
  // not as text.
  EXPECT_TRUE(velm::update::download_complete(0, zip, "5", &why));
  EXPECT_TRUE(velm::update::download_complete(0, zip, "005", &why));
  EXPECT_FALSE(velm::update::download_complete(0, zip, "6", &why));
  EXPECT_EQ(why, "the downloaded archive is 5 bytes instead of 6");
  EXPECT_FALSE(velm::update::download_complete(1, zip, "5", &why));
  EXPECT_EQ(why, "the download stopped");
}

// Only the fields the command builders and the workers read are set. The build tool sits directly
// under root, which is the file that UpdateWorkers::SetUp copies in.
velm::Layout layout_at(const fs::path& root) {
  velm::Layout l;
  l.root = root;
  l.installed = true;
  l.build_tool = root / "LarkmoorBuild";
  return l;
}

// The root holds a space, and each path still stays a single element of the vector. The download
// writes to root/update/release.zip, and the apply command runs the updater from that same update
// folder.
TEST(UpdateCommands, CarryTheToolsArgumentsWithAbsolutePaths) {
  velm::Layout l = layout_at("/opt/Larkmoor Native");
  EXPECT_EQ(velm::update::check_arguments(l),
            (std::vector<std::string>{"/opt/Larkmoor Native/LarkmoorBuild", "latest", "--repo",
                                      velm::update::kReleaseRepository}));
  EXPECT_EQ(velm::update::download_arguments(l, "https://h/a.zip", "99"),
            (std::vector<std::string>{"/opt/Larkmoor Native/LarkmoorBuild", "fetch", "--url", "https://h/a.zip",
                                      "--out", "/opt/Larkmoor Native/update/release.zip", "--size", "99"}));
  // With an empty size, "--size" and its value are both dropped, which turns 8 arguments into 6.
  EXPECT_EQ(velm::update::download_arguments(l, "https://h/a.zip", "").size(), 6u);  // no "--size"
  EXPECT_EQ(velm::update::apply_arguments(l, 4242),
            (std::vector<std::string>{"/opt/Larkmoor Native/update/LarkmoorUpdate", "apply-update", "--zip",
                                      "/opt/Larkmoor Native/update/release.zip", "--into", "/opt/Larkmoor Native",
                                      "--wait", "4242", "--restart"}));
  // The updater runs in the update folder: a relative root still gives absolute paths.
  for (const std::string& arg : velm::update::apply_arguments(layout_at("relative/root"), 1)) {
    // Only arguments that contain a slash are treated as paths. Words and numbers such as
    // "apply-update" or "1" are skipped.
    if (arg.find('/') != std::string::npos) {
      EXPECT_TRUE(fs::path(arg).is_absolute()) << arg;
    }
  }
}

// The caption follows the state and the percent; -1 shows "Downloading..." and 50 shows
// "Downloading 50%". In this table the building flag changes only the tooltip of kAvailable, and
// kFailed shows s.error as its tooltip.
TEST(UpdateHeader, CaptionAndTooltipFollowTheState) {
  velm::update::State s;
  s.latest = "0.3";
  struct Case {
    int state, percent;
    bool building;
    const char* caption;
    const char* tooltip;
  } cases[] = {
      {velm::update::kAvailable, -1, false, "Update to 0.3",
       "Downloads version 0.3 and restarts the launcher. Your save and settings stay as they are, and the game is "
       "built again."},
      {velm::update::kAvailable, -1, true, "Update to 0.3", "Wait for setup to finish"},
      {velm::update::kDownloading, -1, false, "Downloading... - Cancel",
       "Stops the download. The update stays on offer."},
      {velm::update::kDownloading, 50, true, "Downloading 50% - Cancel",
       "Stops the download. The update stays on offer."},
      {velm::update::kFailed, -1, false, "Update Failed - Retry", "connection reset"},
      {velm::update::kDownloaded, 100, false, "Updating...", ""},
      {velm::update::kUpdating, 100, false, "Updating...", ""},
  };
  // error is set once for every row. Only the kFailed row expects to see it, so the other states
  // must ignore it.
  s.error = "connection reset";
  for (const Case& c : cases) {
    s.state = c.state;
    s.percent = c.percent;
    EXPECT_EQ(velm::update::caption(s), c.caption);
    EXPECT_EQ(velm::update::tooltip(s, c.building), c.tooltip);
  }
}

// ---- the workers against the stand-in tool ---------------------------------

fs::path build_tree_file(const char* relative) {
  // The path is resolved from the test executable's folder, two levels up. lexically_normal
  // removes the ".." parts without touching the disk.
  return (fs::path(platform_exe_path()).parent_path() / "../.." / relative).lexically_normal();
}

// Members are built in the order they are declared. dir must come before layout, because layout_at
// reads dir.path().
class UpdateWorkers : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"lng update"};  // a space in every path
  velm::Layout layout = layout_at(dir.path());
  ScopedEnv as{"VELM_UPDATE_AS", nullptr};
  ScopedEnv mode{"STAND_IN_UPDATE", "newer"};
  ScopedEnv fetch{"STAND_IN_UPDATE_FETCH", "ok"};
  ScopedEnv latest{"STAND_IN_UPDATE_LATEST", nullptr};

  // update::state() is a single object that every test shares, so each test starts from kNoUpdate.
  // The tool is copied into the scratch root so that layout.build_tool exists.
  void SetUp() override {
    fs::copy_file(build_tree_file("tools/stand_in_build/LarkmoorBuild"), layout.build_tool);
    reset();
  }
  // wait_until's result is ignored here, so a download still running after 60 seconds does not
  // fail teardown.
  void TearDown() override {
    // Detached workers must be done before the folder goes away.
    wait_until([](const velm::update::State& s) { return s.state != velm::update::kDownloading; });
  }

  // Only the offer fields, the error and the percent are cleared. version, last_failure and the
  // install flags keep whatever an earlier test left in them.
  static void reset() {
    velm::update::State& s = velm::update::state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.state = velm::update::kNoUpdate;
    s.latest = s.url = s.size = s.error = "";
    s.percent = -1;
  }

  // Polls every 20 ms for up to 60 seconds and returns false on timeout. done runs with s.mutex
  // held, so it must not lock that mutex itself. Any file read inside done also happens under the
  // lock.
  template <typename Done>
  static bool wait_until(Done done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
      velm::update::State& s = velm::update::state();
      {
        std::lock_guard<std::mutex> guard(s.mutex);
        if (done(s)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The check has finished once check.log holds the tool's last word.
  bool check_finished() {
    // Any newline in check.log counts as finished. Callers remove the log before each start so
    // that an earlier check's log does not end the wait early.
    return wait_until([&](const velm::update::State& s) {
      return s.state != velm::update::kNoUpdate ||
             lngtest::read_file(dir / "update" / "check.log").find('\n') != std::string::npos;
    });
  }

  // The fields a test looks at, copied under the lock.
  struct Snapshot {
    int state = 0, percent = -1;
    std::string latest, url, size, error, version;
  };
  // The lock is released when copy returns, so assertions never run while the workers are blocked
  // on the mutex. The copied fields come from one consistent moment.
  Snapshot copy() {
    velm::update::State& s = velm::update::state();
    std::lock_guard<std::mutex> guard(s.mutex);
    Snapshot out;
    out.state = s.state;
    out.latest = s.latest;
    out.url = s.url;
    out.size = s.size;
    out.percent = s.percent;
    out.error = s.error;
    out.version = s.version;
    return out;
  }
};

// The leftover updater is gone right after start_check returns, with no wait, so start_check
// removes it before the check runs in the background. The release values then come from the tool's
// answer.
TEST_F(UpdateWorkers, ANewerReleaseIsOfferedAndALeftoverUpdaterRemoved) {
  lngtest::write_file(dir / "update" / "LarkmoorUpdate", "left by the last update");
  velm::update::start_check(layout, "0.1");
  EXPECT_FALSE(fs::exists(dir / "update" / "LarkmoorUpdate"));
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state == velm::update::kAvailable; }));
  Snapshot s = copy();
  EXPECT_EQ(s.latest, "0.2");
  EXPECT_EQ(s.size, "4096");
  EXPECT_EQ(s.url.rfind("https://", 0), 0u);
  EXPECT_NE(lngtest::read_file(dir / "update" / "check.log").find("[latest] 0.2 "), std::string::npos);
}

// After the check finishes, a further 200 ms sleep gives a late state change time to show up
// before asserting kNoUpdate.
TEST_F(UpdateWorkers, NoNewerReleaseOrNoNetworkLeavesTheHeaderEmpty) {
  for (const char* answer : {"none", "offline"}) {
    ScopedEnv m{"STAND_IN_UPDATE", answer};
    fs::remove(dir / "update" / "check.log");
    velm::update::start_check(layout, "0.1");
    ASSERT_TRUE(check_finished()) << answer;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(copy().state, velm::update::kNoUpdate) << answer;
  }
  // Here the announced version is set equal to the current "0.1". An equal version is not newer,
  // so nothing is offered.
  ScopedEnv same{"STAND_IN_UPDATE_VERSION", "0.1"};
  velm::update::start_check(layout, "0.1");
  ASSERT_TRUE(check_finished());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(copy().state, velm::update::kNoUpdate);
}

// VELM_UPDATE_AS replaces the "0.1" passed to start_check. The comparison runs against "0.0", so a
// release of "0.1" is offered and state.version records "0.0".
TEST_F(UpdateWorkers, UpdateAsReplacesTheVersionCompared) {
  ScopedEnv version{"STAND_IN_UPDATE_VERSION", "0.1"};
  ScopedEnv update_as{"VELM_UPDATE_AS", "0.0"};
  velm::update::start_check(layout, "0.1");
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state == velm::update::kAvailable; }));
  EXPECT_EQ(copy().version, "0.0");
}

TEST_F(UpdateWorkers, AnUnsafeAnnouncementOffersNothingAndTheLogSaysWhy) {
  ScopedEnv hostile{"STAND_IN_UPDATE_LATEST", "9.9 https://h/a.zip 12;rm -rf ~"};
  velm::update::start_check(layout, "0.1");
  ASSERT_TRUE(wait_until([&](const velm::update::State&) {
    return lngtest::read_file(dir / "update" / "check.log").find("[launcher] no update offered") != std::string::npos;
  }));
  EXPECT_EQ(copy().state, velm::update::kNoUpdate);
  EXPECT_NE(lngtest::read_file(dir / "update" / "check.log").find("the size is not a number"), std::string::npos);
}

// A tool that floods its answer cannot fill the disk: check.log keeps the
// first lines and the newest, with the count of what was left out between,
// and the release it announced last still counts.
TEST_F(UpdateWorkers, AFloodingCheckLeavesALogWithinItsCap) {
  // The record variable points at the scratch folder, so update-transcript.bin holds everything
  // the tool printed, for comparison with the capped log. The ASSERT_GT makes sure the flood
  // really overflows the cap twice over.
  ScopedEnv flood{"STAND_IN_UPDATE", "flood"};
  ScopedEnv record{"STAND_IN_BUILD_RECORD", dir.path().string()};
  velm::update::start_check(layout, "0.1");
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state == velm::update::kAvailable; }));
  const std::string printed = lngtest::read_file(dir / "update-transcript.bin");
  const std::string log = lngtest::read_file(dir / "update" / "check.log");
  ASSERT_GT(printed.size(), 2 * velm::kUpdateCheckLogCap);
  EXPECT_LE(log.size(), velm::kUpdateCheckLogCap);
  EXPECT_EQ(log.rfind("[log] mirror 1 has nothing newer\n[log] mirror 2 ", 0), 0u);
  EXPECT_NE(log.find(" bytes left out ...]\n"), std::string::npos);
  // The last line of the flood, then the answer.
  const std::string newest = printed.substr(printed.rfind("[log] mirror "));
  EXPECT_NE(newest.find("\n[latest] 0.2 https://"), std::string::npos);
  // This guard matters because substr with a start past the end throws. That would happen if
  // newest were longer than log.
  ASSERT_GT(log.size(), newest.size());
  EXPECT_EQ(log.substr(log.size() - newest.size()), newest);
  EXPECT_TRUE(capped_test::is_capped(log, printed, velm::kUpdateCheckLogCap));
}

// The updater writes its log once the launcher has gone; the next start caps
// what it grew to and leaves a small one alone.
TEST_F(UpdateWorkers, TheUpdatersLogIsCappedAtTheNextStart) {
  // With the "none" answer the check offers nothing. The first pass writes a small log, which must
  // stay as written; the second writes three times the cap, which must be cut to within the cap by
  // the next start_check.
  ScopedEnv none{"STAND_IN_UPDATE", "none"};
  const fs::path apply_log = dir / "update" / "apply.log";
  const std::string grown = capped_test::lines(size_t(3 * velm::kUpdateApplyLogCap));
  for (const std::string& written : {std::string("[log] unpacked 12 files\n"), grown}) {
    lngtest::write_file(apply_log, written);
    fs::remove(dir / "update" / "check.log");
    velm::update::start_check(layout, "0.1");
    ASSERT_TRUE(check_finished());
    const std::string log = lngtest::read_file(apply_log);
    EXPECT_LE(log.size(), velm::kUpdateApplyLogCap);
    EXPECT_TRUE(capped_test::is_capped(log, written, velm::kUpdateApplyLogCap)) << written.size() << " bytes";
  }
}

// The reason a release is not offered names what was wrong with it.
TEST_F(UpdateWorkers, AnnouncedTextsWithHiddenCharactersAreRefusedWithTheReasonInTheLog) {
  // Each reason is matched as a substring of check.log. The seventeen-part version is 33 bytes,
  // past the 31 the version field allows, so only the start of that reason is checked.
  struct Case {
    std::string latest;
    const char* reason;
  } cases[] = {
      // A line cut by the line reader may have lost the address's end and the size.
      {"9.9 https://h/" + std::string(5000, 'a') + " 12",
       "no update offered: the announcement is longer than a line may be"},
      {"9.9.9.9.9.9.9.9.9.9.9.9.9.9.9.9.9 https://h/a.zip 12", "no update offered: the version "},
      {"9.9 https://h/a\xC2\xA0.zip 12", "no update offered: the address holds a no-break space (U+00A0)"},
      {"9.9 https://h/a\xC2\x9B.zip 12", "no update offered: the address holds a control character (U+009B)"},
      {"9.9 https://h/caf\xE9.zip 12", "no update offered: the address is not valid UTF-8 text"},
      {"9\x01.9 https://h/a.zip 12", "no update offered: the version holds a control character (U+0001)"},
      {"9.9\xC2\xA0 https://h/a.zip 12", "no update offered: the version holds a no-break space (U+00A0)"},
      {"9.9", "no update offered: the announcement names no address"},
  };
  for (const Case& c : cases) {
    ScopedEnv hostile{"STAND_IN_UPDATE_LATEST", c.latest.c_str()};
    reset();
    fs::remove(dir / "update" / "check.log");
    velm::update::start_check(layout, "0.1");
    EXPECT_TRUE(wait_until([&](const velm::update::State&) {
      return lngtest::read_file(dir / "update" / "check.log").find("[launcher] no update offered") != std::string::npos;
    })) << c.latest;
    EXPECT_EQ(copy().state, velm::update::kNoUpdate) << c.latest;
    std::string log = lngtest::read_file(dir / "update" / "check.log");
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
  }
}

TEST_F(UpdateWorkers, DownloadSucceedsOnlyWithTheWholeArchive) {
  // Each pass removes the archive, resets the state and checks again to reach kAvailable.
  // start_download must set kDownloading before it returns, since there is no wait before that
  // check. The "short" case uses the size 4096 that the check announced.
  struct Case {
    const char* fetch;
    int state;
    const char* error;
  } cases[] = {
      {"ok", velm::update::kDownloaded, ""},
      {"fail", velm::update::kFailed, "connection reset"},
      {"no_archive", velm::update::kFailed, "the download left no archive"},
      {"short", velm::update::kFailed, "the downloaded archive is 2048 bytes instead of 4096"},
  };
  for (const Case& c : cases) {
    ScopedEnv f{"STAND_IN_UPDATE_FETCH", c.fetch};
    fs::remove(dir / "update" / "release.zip");
    reset();
    velm::update::start_check(layout, "0.1");
    ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state == velm::update::kAvailable; }));
    velm::update::start_download();
    EXPECT_EQ(copy().state, velm::update::kDownloading);
    ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state != velm::update::kDownloading; }))
        << c.fetch;
    Snapshot s = copy();
    EXPECT_EQ(s.state, c.state) << c.fetch;
    EXPECT_EQ(s.error, c.error) << c.fetch;
    // fetch.log must hold progress lines in every case, failures included.
    EXPECT_NE(lngtest::read_file(dir / "update" / "fetch.log").find("[progress] "), std::string::npos);
  }
  // A failed download can be tried again from the header button.
  velm::update::start_download();
  EXPECT_EQ(copy().state, velm::update::kDownloading);
}

// Only what this download wrote is handed over: an archive an earlier run
// left is removed first, so a tool that exits 0 without writing (and without
// an announced size to check) fails.
TEST_F(UpdateWorkers, AStaleArchiveIsNeverHandedOver) {
  // The announcement has no size, so only the presence of the archive can decide. The file written
  // after the offer but before the download must be removed before the tool runs; otherwise the
  // download would pass.
  ScopedEnv unsized{"STAND_IN_UPDATE_LATEST", "0.9 https://example.com/release.zip"};
  ScopedEnv nothing{"STAND_IN_UPDATE_FETCH", "no_archive"};
  velm::update::start_check(layout, "0.1");
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state == velm::update::kAvailable; }));
  lngtest::write_file(dir / "update" / "release.zip", "an older release's archive");
  velm::update::start_download();
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state != velm::update::kDownloading; }));
  EXPECT_EQ(copy().state, velm::update::kFailed);
  EXPECT_EQ(copy().error, "the download left no archive");
  EXPECT_FALSE(fs::exists(dir / "update" / "release.zip"));
  // And a start after a hand-over removes the archive it used.
  lngtest::write_file(dir / "update" / "release.zip", "handed over last time");
  reset();
  velm::update::start_check(layout, "0.1");
  // No wait is needed here: start_check removes a handed-over archive before it returns.
  EXPECT_FALSE(fs::exists(dir / "update" / "release.zip"));
}

// A download that never ends can be cancelled: the tool's job ends, its part
// of an archive goes, and the update is offered again.
TEST_F(UpdateWorkers, AStalledDownloadCanBeCancelled) {
  // In the "hang" mode the tool reports 50% and then stalls. After cancel_download the state goes
  // back to kAvailable with no error, and the partial archive is deleted. A second download in
  // "ok" mode then completes.
  ScopedEnv stalls{"STAND_IN_UPDATE_FETCH", "hang"};
  velm::update::start_check(layout, "0.1");
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state == velm::update::kAvailable; }));
  velm::update::start_download();
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.percent == 50; }));
  velm::update::cancel_download();
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state != velm::update::kDownloading; }));
  Snapshot s = copy();
  EXPECT_EQ(s.state, velm::update::kAvailable);
  EXPECT_EQ(s.error, "");
  EXPECT_FALSE(fs::exists(dir / "update" / "release.zip"));
  ScopedEnv works{"STAND_IN_UPDATE_FETCH", "ok"};
  velm::update::start_download();  // offered again, and it works
  ASSERT_TRUE(wait_until([](const velm::update::State& s) { return s.state != velm::update::kDownloading; }));
  EXPECT_EQ(copy().state, velm::update::kDownloaded);
}

// The text of the first "[error] " line is the failure. A trailing CR is dropped, an escape byte
// becomes '?', an empty reason becomes "no reason given", and a log with no error line gives "".
TEST(UpdateApplyLog, TheFirstErrorLineIsTheFailure) {
  const std::pair<const char*, const char*> cases[] = {
      {"[log] unpacked 12 files\n[log] restarting\n", ""},
      {"[log] unpacking\r\n[error] can't unpack: disk full\r\n[error] second\n", "can't unpack: disk full"},
      {"[error] \x1b[31mred\n", "?[31mred"},  // shown as text, never as a terminal's codes
      {"[error] ", "no reason given"},
      {"", ""},
  };
  for (const auto& [log, failure] : cases) EXPECT_EQ(velm::update::apply_failure(log), failure) << log;
}

// A failed hand-over is told once, at the next start, and its log kept
// under another name; a good one says nothing.
TEST_F(UpdateWorkers, AFailedUpdateIsToldOnceAtTheNextStart) {
  // start_check reads apply.log, records its first error in last_failure, and moves the file to
  // apply-failed.log. The test clears last_failure itself, and the second start finds no
  // apply.log, so nothing is set again.
  ScopedEnv none{"STAND_IN_UPDATE", "none"};
  const fs::path apply_log = dir / "update" / "apply.log";
  lngtest::write_file(apply_log, "[log] unpacking\n[error] can't unpack release.zip: the disk is full\n");
  velm::update::start_check(layout, "0.1");
  ASSERT_TRUE(check_finished());
  {
    velm::update::State& s = velm::update::state();
    std::lock_guard<std::mutex> guard(s.mutex);
    EXPECT_EQ(s.last_failure, "can't unpack release.zip: the disk is full");
    EXPECT_EQ(s.last_failure_log, (dir / "update" / "apply-failed.log").string());
    s.last_failure.clear();
  }
  EXPECT_FALSE(fs::exists(apply_log));
  EXPECT_NE(lngtest::read_file(dir / "update" / "apply-failed.log").find("the disk is full"), std::string::npos);
  velm::update::start_check(layout, "0.1");  // the next start: nothing to tell
  ASSERT_TRUE(check_finished());
  std::lock_guard<std::mutex> guard(velm::update::state().mutex);
  EXPECT_EQ(velm::update::state().last_failure, "");
}

// Quit or PLAY with a download that waits for its hand-over asks once.
TEST(UpdateHeader, QuitAndPlayAskOnlyWithAFinishedDownload) {
  // This is not a fixture, so the shared state is set by hand here. set() clears both install
  // flags, and the last line returns the state to kNoUpdate for the tests that follow.
  velm::update::State& s = velm::update::state();
  auto set = [&](int state) {
    std::lock_guard<std::mutex> guard(s.mutex);
    s.state = state;
    s.install_answered = s.install_question = false;
  };
  for (int other : {velm::update::kNoUpdate, velm::update::kAvailable, velm::update::kDownloading,
                    velm::update::kFailed, velm::update::kUpdating}) {
    set(other);
    EXPECT_FALSE(velm::update::hold_close(0)) << other;
  }
  set(velm::update::kDownloaded);
  // Only kDownloaded holds the close. hold_close records the reason it was given and raises
  // install_question; once install_answered is true, it lets the close go ahead.
  EXPECT_TRUE(velm::update::hold_close(1));
  EXPECT_TRUE(s.install_question);
  EXPECT_EQ(s.install_reason, 1);
  s.install_answered = true;  // Later
  EXPECT_FALSE(velm::update::hold_close(0));
  set(velm::update::kNoUpdate);
}

TEST_F(UpdateWorkers, TheButtonDoesNothingOutsideItsStates) {
  // In kNoUpdate, start_download leaves the state unchanged and starts nothing.
  velm::update::start_download();  // nothing offered yet
  EXPECT_EQ(copy().state, velm::update::kNoUpdate);
}

}  // namespace
