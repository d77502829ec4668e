// The save card is published through the environment on the window thread
// while build and update workers start programs. Each start copies the
// environment under the lock every change takes, so the children always see
// a whole table; under AddressSanitizer a read of a freed entry fails here.
#include "saves_support.h"
#include "shell/saves/town_card.h"

#include "platform/platform.h"

#include <atomic>
#include <thread>

namespace {

// Starts `env` as a job or not, reads what it prints, and says whether the
// card's heading was among it.
bool child_sees_the_card(bool job) {
  PlatformSpawn spawn;
  spawn.argv = {"/usr/bin/env"};
  spawn.output = PLATFORM_OUTPUT_PIPE;
  spawn.job = job;
  int error = 0;
  PlatformProcess* process = platform_process_start(spawn, &error);
  if (!process) return false;
  std::string out;
  char buffer[4096];
  for (int64_t n; (n = platform_process_read(process, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
  int code = -1;
  const bool ended = platform_process_wait(process, &code);
  platform_process_close(process);
  return ended && code == 0 && out.find("VELM_LAUNCHER_TOWN=SAVE INFO\n") != std::string::npos;
}

TEST(EnvironmentStress, CardRefreshesWhileJobsStartChildren) {
  lngtest::ScratchDir dir{"environment stress"};
  const std::string good = savetest::text(savetest::save("Pine", "Ana", 1234567));
  savetest::write_file(dir / "velm.sav", good);
  velm::set_town_card(dir / "velm.sav");

  std::atomic<bool> done{false};
  std::atomic<int> started{0}, wrong{0};
  std::thread worker([&] {
    for (int i = 0; i < 60; ++i) {
      if (!child_sees_the_card(i % 2 == 0)) ++wrong;
      ++started;
    }
    done = true;
  });
  // Every refresh sets and removes variables, growing and shrinking the table.
  for (int i = 0; !done; ++i) {
    savetest::write_file(dir / "velm.sav", i % 2 ? good : std::string("no save"));
    velm::set_town_card(dir / "velm.sav");
  }
  worker.join();
  EXPECT_EQ(started.load(), 60);
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
