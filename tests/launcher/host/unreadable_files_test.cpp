// The host's own files that the user cannot read, as an ordinary user (root
// reads anything): config.ini and launcher-window.ini are told once and kept
// byte for byte, whatever the window changed. Write-only files too, which a
// save could otherwise replace. And the match hand-over's files as FIFOs.
#include "launcher/host/launcher_ng_capi.h"
#include "launcher/host/launcher_settings.h"
#include "launcher/host/launcher_user_file.h"
#include "launcher/host/launcher_window_size.h"
#include "support/ordinary_user.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

namespace fs = std::filesystem;

std::string told(const std::string& path) {
  return "Could not read " + path + " (Permission denied); it is left as it is.";
}

class UnreadableHostFiles : public ::testing::TestWithParam<mode_t> {
 protected:
  lngtest::ScratchDir dir{"lng-unreadable"};
  fs::path owned = dir / "owned";

  std::string lock(const char* name, const std::string& text) {
    const fs::path path = owned / name;
    lngtest::write_file(path, text);
    EXPECT_EQ(chmod(path.c_str(), GetParam()), 0);
    return path.string();
  }
  void expect_kept(const std::string& path, const std::string& text) {
    EXPECT_EQ(lngtest::read_file(path), text);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, GetParam());
  }
};

TEST_P(UnreadableHostFiles, ConfigIniChangesNothingAndIsNeverSaved) {
  const std::string mine = "; my notes\n[Graphics]\nWindowScale = 3\n";
  const std::string path = lock("config.ini", mine);
  EXPECT_TRUE(lngtest::as_ordinary_user(owned, [&] {
    launcher_unreadable_reset();
    RecompLauncherCConfig config{};
    config.system_name = "SUPER NINTENDO";
    config.settings_path = path.c_str();
    RecompLauncherCSettings settings{};
    settings.window_scale = 2;
    launcher_settings_load(&settings, &config);
    RecompLauncherCSettings changed = settings;
    changed.window_scale = 5;
    launcher_settings_save(&changed, &settings, &config);
    return settings.window_scale == 2 && launcher_unreadable_count() == 1 && launcher_unreadable_report() == told(path);
  }));
  expect_kept(path, mine);
}

TEST_P(UnreadableHostFiles, WindowSizeFileGivesTheDefaultAndIsNeverSaved) {
  const std::string mine = "logical_width=1500\nlogical_height=900\n";
  const std::string path = lock("launcher-window.ini", mine);
  EXPECT_TRUE(lngtest::as_ordinary_user(owned, [&] {
    launcher_unreadable_reset();
    std::string size_file = path;
    int w = 0, h = 0;
    launcher_window_size_read(&size_file, &w, &h);
    // What the window does at close with the size file it was given.
    const bool written = launcher_window_size_write(size_file, 1200, 800);
    return w == 1100 && h == 880 && size_file.empty() && !written && launcher_unreadable_count() == 1 &&
           launcher_unreadable_report() == told(path);
  }));
  expect_kept(path, mine);
}

// Another process hands a match over through a record file and reads the
// answer from a status file; a FIFO in either place is never waited on.
TEST(UnreadableHandoffFiles, FifosAreNotWaitedFor) {
  lngtest::ScratchDir dir{"lng-handoff"};
  const std::string record = (dir / "match.json").string();
  ASSERT_EQ(mkfifo(record.c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((record + ".status").c_str(), 0644), 0);
  RecompLauncherCNetplayCallbacks net{};
  net.ingest_launch_record = [](void*, const char*, char*, int32_t) -> int32_t { return 0; };
  net.settle_match = [](void*, int32_t* match) -> int32_t { return match[0] = 1; };
  RecompLauncherCConfig config{};
  config.netplay = &net;
  RecompLauncherCSettings settings{};
  char out[64] = "";
  lngtest::ScopedEnv handoff("RECOMP_NETPLAY_LAUNCH", record);
  testing::internal::CaptureStderr();
  alarm(60);  // an open that waits for the other end ends the test here
  const int result = recomp_launcher_run_window("t", &settings, &config, "assets", "velm.nds", out, sizeof out);
  alarm(0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, RECOMP_LAUNCHER_QUIT);
  EXPECT_EQ(err, "netplay handoff: cannot read the launch record " + record + "\n");
  EXPECT_TRUE(fs::is_fifo(record));
  EXPECT_TRUE(fs::is_fifo(record + ".status"));
}

INSTANTIATE_TEST_SUITE_P(Modes, UnreadableHostFiles, ::testing::Values(mode_t(0), mode_t(0200)),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           return info.param == 0 ? std::string("NoPermissions") : std::string("WriteOnly");
                         });

}  // namespace
