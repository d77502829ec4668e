#include "launcher/host/launcher_ng_capi.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A hand-over needs the game's online-play table; without one the window
// refuses it, says why, and opens nothing.
TEST(NetplayHandoff, RefusedWithoutOnlinePlayCallbacks) {
  lngtest::ScratchDir dir{"handoff"};
  std::string record = (dir / "match.json").string();
  lngtest::write_file(record, "{}");
  lngtest::set_env("RECOMP_NETPLAY_LAUNCH", record.c_str());
  RecompLauncherCSettings settings{};
  settings.match[0] = 7;
  RecompLauncherCConfig config{};
  char out[1024] = "untouched";
  testing::internal::CaptureStderr();
  int result = recomp_launcher_run_window("t", &settings, &config, "assets", "velm.nds", out, sizeof out);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, RECOMP_LAUNCHER_QUIT);
  EXPECT_EQ(std::getenv("RECOMP_NETPLAY_LAUNCH"), nullptr);  // children must not inherit it
  EXPECT_STREQ(out, "untouched");
  const char* why = "this build of the game cannot start a match it did not negotiate itself; update the game";
  EXPECT_EQ(err, std::string("netplay handoff: ") + why + "\n");
  EXPECT_EQ(lngtest::read_file(record + ".status"), std::string("{\"ok\":false,\"why\":\"") + why + "\"}\n");
}

// A game that takes any record and settles every match; it keeps what it read.
struct FakeGame {
  std::string record;
  static int32_t ingest(void* user, const char* text, char*, int32_t) {
    static_cast<FakeGame*>(user)->record = text;
    return 0;
  }
  static int32_t settle(void*, int32_t* match) {
    match[0] = 1;
    return 1;
  }
};

// The record is read whole, from one byte up to 4 MiB; anything else is
// refused with its reason in the status file, which is written in one piece.
TEST(NetplayHandoff, TheRecordIsReadWholeWithinItsLimit) {
  lngtest::ScratchDir dir{"handoff"};
  const size_t kLimit = 4u << 20;
  std::filesystem::create_directories(dir / "folder.json");
  struct Case {
    const char* name;
    const char* bytes;  // null: nothing is written there
    size_t size;
    const char* why;    // null: the match is taken
  };
  const std::string big(kLimit + 1, 'x');
  const Case cases[] = {
      {"match.json", "{\"match\":1}", 11, nullptr},
      {"limit.json", big.data(), kLimit, nullptr},
      {"empty.json", "", 0, "the launch record %s is empty or too large"},
      {"huge.json", big.data(), kLimit + 1, "the launch record %s is empty or too large"},
      {"missing.json", nullptr, 0, "cannot read the launch record %s"},
      {"folder.json", nullptr, 0, "cannot read the launch record %s"},
  };
  for (const Case& c : cases) {
    const std::string record = (dir / c.name).string();
    if (c.bytes) lngtest::write_file(record, std::string(c.bytes, c.size));
    FakeGame game;
    RecompLauncherCNetplayCallbacks net{};
    net.user = &game;
    net.ingest_launch_record = FakeGame::ingest;
    net.settle_match = FakeGame::settle;
    RecompLauncherCConfig config{};
    config.netplay = &net;
    RecompLauncherCSettings settings{};
    char out[1024] = "";
    lngtest::set_env("RECOMP_NETPLAY_LAUNCH", record.c_str());
    testing::internal::CaptureStderr();
    const int result = recomp_launcher_run_window("t", &settings, &config, "assets", "velm.nds", out, sizeof out);
    testing::internal::GetCapturedStderr();
    const std::string status = lngtest::read_file(record + ".status");
    if (!c.why) {
      EXPECT_EQ(result, RECOMP_LAUNCHER_PLAY) << c.name;
      EXPECT_EQ(game.record.size(), c.size) << c.name;
      EXPECT_EQ(status, "{\"ok\":true}\n") << c.name;
      continue;
    }
    char why[2048];
    std::snprintf(why, sizeof why, c.why, record.c_str());
    EXPECT_EQ(result, RECOMP_LAUNCHER_QUIT) << c.name;
    EXPECT_TRUE(game.record.empty()) << c.name;
    std::string escaped;  // as JSON: a Windows path's backslashes are doubled
    for (const char* p = why; *p; ++p) escaped += *p == '\\' ? std::string("\\\\") : std::string(1, *p);
    EXPECT_EQ(status, "{\"ok\":false,\"why\":\"" + escaped + "\"}\n") << c.name;
  }
}

}  // namespace
