// The launcher killed (SIGKILL) at random moments, many times, while it
// writes settings.toml and keybinds.ini: each file is always either the old
// one or the new one, whole; and what the killed saves left behind is gone
// after the next save that runs to its end.
#include "install_support.h"
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::write_file;

constexpr int kVariants = 4;
constexpr int kKills = 80;

class CrashLoop : public ::testing::Test {
 protected:
  lngtest::ScratchDir scratch{"crashloop"};
  fs::path root = scratch / "Larkmoor Native";

  void SetUp() override {
    platform_env_set("LNG_TEST_HIDDEN", "1");
    // No display: the window cannot open, so the launcher goes straight to
    // its write-back; the game is not built, so it stops there.
    platform_env_set("DISPLAY", "");
    platform_env_set("WAYLAND_DISPLAY", "");
    platform_env_set("SDL_VIDEO_DRIVER", "x11");
    platform_env_set("LNG_SCRIPT", "");
    fs::create_directories(root / "kit");
    fs::copy_file(LNG_LAUNCHER_BIN, root / "LarkmoorNative");
  }

  static std::string settings(int v) {
    return "# run " + std::to_string(v) + "\n[launcher]\nskip = false\nrom = \"roms/game-" + std::to_string(v) +
           ".nds\"\n";
  }
  static std::string controls(int v) { return std::string("[player1]\na = ") + char('Q' + v) + "\n"; }

  void lay_down(int v) {
    write_file(root / "settings.toml", settings(v));
    write_file(root / "keybinds.ini", controls(v));
  }

  PlatformProcess* start() {
    PlatformSpawn spawn;
    spawn.argv = {(root / "LarkmoorNative").string()};
    spawn.output = PLATFORM_OUTPUT_FILE;
    spawn.output_path = "/dev/null";
    spawn.cwd = scratch.path().string();
    return platform_process_start(spawn, nullptr);
  }

  // A whole run; its duration.
  double full_run() {
    auto begin = std::chrono::steady_clock::now();
    PlatformProcess* p = start();
    EXPECT_NE(p, nullptr);
    int code = -1;
    platform_process_wait(p, &code);
    platform_process_close(p);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }

  size_t leftovers() {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(root)) n += e.path().filename().string().find(".lng-tmp-") != std::string::npos;
    return n;
  }
};

TEST_F(CrashLoop, EachFileIsAlwaysTheOldOrTheNewOneWhole) {
  // What an uninterrupted run makes of each variant.
  std::string new_settings[kVariants], new_controls[kVariants];
  double longest = 0;
  for (int v = 0; v < kVariants; ++v) {
    lay_down(v);
    longest = std::max(longest, full_run());
    new_settings[v] = read_file(root / "settings.toml");
    new_controls[v] = read_file(root / "keybinds.ini");
    ASSERT_NE(new_settings[v], settings(v));
    ASSERT_NE(new_controls[v], controls(v));
    ASSERT_NE(new_controls[v].find("[pad1]"), std::string::npos);
  }

  std::mt19937 rng(20261213);
  std::uniform_int_distribution<long> delay_us(0, static_cast<long>(longest * 1.2e6));
  int killed_after_settings = 0;
  for (int i = 0; i < kKills; ++i) {
    const int v = i % kVariants;
    lay_down(v);
    PlatformProcess* p = start();
    ASSERT_NE(p, nullptr);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    platform_process_kill(p);
    int code = -1;
    platform_process_wait(p, &code);
    platform_process_close(p);
    const std::string s = read_file(root / "settings.toml");
    const std::string k = read_file(root / "keybinds.ini");
    EXPECT_TRUE(s == settings(v) || s == new_settings[v]) << "kill " << i << " left settings.toml as:\n" << s;
    EXPECT_TRUE(k == controls(v) || k == new_controls[v]) << "kill " << i << " left keybinds.ini as:\n" << k;
    killed_after_settings += s == new_settings[v];
  }
  // Not asserted (it depends on the machine's speed), but shown: how many
  // kills came after the new settings were in place.
  std::printf("[crash loop] %d of %d kills came after the settings were saved\n", killed_after_settings, kKills);

  lay_down(0);
  full_run();
  EXPECT_EQ(read_file(root / "settings.toml"), new_settings[0]);
  EXPECT_EQ(leftovers(), 0u);
}

}  // namespace
