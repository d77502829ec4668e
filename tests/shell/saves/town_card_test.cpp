/*
 * Checks that set_town_card publishes a save's summary as environment variables: a heading in
 * VELM_LAUNCHER_TOWN and numbered tab-separated label and value rows. Rows past the last one
 * written are cleared, including rows left by whoever started the launcher. The test covers a save
 * with a known saved time (four rows), an unknown time (three rows), and no loadable save (one
 * paragraph row).
 */
#include "saves_support.h"
#include "shell/saves/save_summary.h"
#include "shell/saves/town_card.h"

#include "platform/platform.h"

namespace {

using savetest::ClockAndZone;
using savetest::local_seconds;

// Returns a std::string, so unset variables are checked with getenv against nullptr instead.
std::string env(const std::string& name) { return platform_env_get(name.c_str()); }

TEST(TownCard, PublishesTheSaveAndClearsWhatWasThere) {
  lngtest::ScratchDir dir{"town card"};
  ClockAndZone clock(0);
  clock.set(local_seconds(2025, 6, 20, 15, 0));
  savetest::write_file(dir / "velm.sav", savetest::text(savetest::save("Pine", "Ana", 1234567)));
  // The save is dated 10:00 on 17 Jun, and the clock reads 15:00 on 20 Jun. That is three calendar
  // days, hence "3 days ago".
  velm::set_file_saved_time(dir / "velm.sav", local_seconds(2025, 6, 17, 10, 0));
  // Left by whoever started the launcher: must not show up as rows.
  for (int i = 1; i <= 8; ++i) platform_env_set(("VELM_LAUNCHER_TOWN_" + std::to_string(i)).c_str(), "stale\tx");

  velm::set_town_card(dir / "velm.sav");
  EXPECT_EQ(env("VELM_LAUNCHER_TOWN"), "SAVE INFO");
  EXPECT_EQ(env("VELM_LAUNCHER_TOWN_1"), "Player\tAna");
  EXPECT_EQ(env("VELM_LAUNCHER_TOWN_2"), "Town\tPine");
  EXPECT_EQ(env("VELM_LAUNCHER_TOWN_3"), "Bells\t1,234,567");
  EXPECT_EQ(env("VELM_LAUNCHER_TOWN_4"), "Last saved\t3 days ago");
  // All eight rows held stale values beforehand, so rows 5 to 8 being unset shows that rows past
  // the written ones are removed.
  for (int i = 5; i <= 8; ++i) EXPECT_EQ(getenv(("VELM_LAUNCHER_TOWN_" + std::to_string(i)).c_str()), nullptr) << i;

  // A save with an unknown time has three rows.
  velm::set_file_saved_time(dir / "velm.sav", 0);
  // With a saved time of 0 the Last saved row is dropped, and row 4 from the previous call is
  // cleared.
  velm::set_town_card(dir / "velm.sav");
  EXPECT_EQ(env("VELM_LAUNCHER_TOWN_3"), "Bells\t1,234,567");
  EXPECT_EQ(getenv("VELM_LAUNCHER_TOWN_4"), nullptr);

  // No loadable save: one paragraph.
  for (const char* name : {"missing.sav", "velm.sav"}) {
    // The second pass writes a file of full save size holding only zero bytes, so a file that
    // exists but does not load must give the same paragraph as a missing one.
    if (std::string(name) == "velm.sav") savetest::write_file(dir / name, std::string(lngtools::kSaveFileSize, '\0'));
    velm::set_town_card(dir / name);
    EXPECT_EQ(env("VELM_LAUNCHER_TOWN"), "SAVE INFO");
    EXPECT_EQ(env("VELM_LAUNCHER_TOWN_1"), "Your save info shows up here once the game has saved.") << name;
    EXPECT_EQ(getenv("VELM_LAUNCHER_TOWN_2"), nullptr) << name;
  }
}

}  // namespace
