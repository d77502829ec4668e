#include "launcher/host/launcher_ng_capi.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
