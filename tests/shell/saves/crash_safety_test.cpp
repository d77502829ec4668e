// velm.sav is never torn: a process replacing it is killed at random moments
// and each time the file is whole, either the old save or the new one.
#include "platform/platform.h"
#include "saves_support.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(CrashSafety, KilledDuringReplaceLeavesAWholeSave) {
  lngtest::ScratchDir dir{"crash safety"};
  std::string a = savetest::text(savetest::save("Pine", "Ana", 1));
  // Longer than 256 KiB: a restore writes the whole backup.
  std::string b = savetest::text(savetest::save("Oak", "Bo", 2, lngtools::kSaveFileSize + 65536));
  savetest::write_file(dir / "a.sav", a);
  savetest::write_file(dir / "b.sav", b);
  savetest::write_file(dir / "velm.sav", a);

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> replaces(1, 4);
  std::uniform_int_distribution<int> delay_us(0, 30000);
  int seen_a = 0, seen_b = 0;
  for (int run = 0; run < 60; ++run) {
    PlatformSpawn spawn;
    spawn.argv = {LNG_SAVE_REPLACE_LOOP};
    spawn.cwd = dir.path().string();
    spawn.output = PLATFORM_OUTPUT_PIPE;
    // Wine now and then refuses a start right after a kill ("Internal
    // error"); the start is not what this test is about, so it tries again.
    int error = 0;
    PlatformProcess* p = nullptr;
    for (int attempt = 0; attempt < 5 && !p; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      p = platform_process_start(spawn, &error);
    }
    ASSERT_NE(p, nullptr) << "run " << run << ": " << platform_error_text(error);
    // Let it finish some replaces ("ready" and one line each), then kill it
    // at once on half the runs and a little later on the others, so the kills
    // land at every phase whatever the machine's speed.
    int lines = 1 + replaces(random), seen_lines = 0;
    char c;
    while (seen_lines < lines && platform_process_read(p, &c, 1) == 1) seen_lines += c == '\n';
    ASSERT_EQ(seen_lines, lines) << "the loop stopped early";
    if (run % 2) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    platform_process_kill(p);  // SIGKILL: no chance to tidy up
    int code = 0;
    platform_process_wait(p, &code);
    platform_process_close(p);
    ASSERT_NE(code, 1) << "the loop reported a failure";

    std::string now = lngtest::read_file(dir / "velm.sav");
    ASSERT_TRUE(now == a || now == b) << "run " << run << ": velm.sav is " << now.size() << " bytes of neither";
    (now == a ? seen_a : seen_b)++;
  }
  std::printf("velm.sav was the old save after %d kills and the new one after %d\n", seen_a, seen_b);
  // Both sides were hit: the kills came while the file kept changing.
  EXPECT_GT(seen_a, 0);
  EXPECT_GT(seen_b, 0);
}

}  // namespace
