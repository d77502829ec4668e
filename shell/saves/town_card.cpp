/*
 * Publishes a summary of the save for the dashboard card through environment variables.
 * inspect_save_file reads the save; then the heading is set, all eight row variables are emptied,
 * and the new rows are set from 1 upward.
 */
#include "shell/saves/town_card.h"

#include "platform/platform.h"
#include "shell/saves/save_summary.h"
#include "shell/saves/time_text.h"

#include <string>
#include <vector>

namespace velm {

void set_town_card(const std::filesystem::path& save_path) {
  const SaveFile file = inspect_save_file(save_path);
  const SaveSummary& s = file.summary;
  platform_env_set("VELM_LAUNCHER_TOWN", "SAVE INFO");
  // Clearing every row first matters when a problem paragraph (one row) follows a save (up to four
  // rows), which would otherwise leave rows 2 to 4 from before.
  for (int i = 1; i <= 8; ++i) platform_env_set(("VELM_LAUNCHER_TOWN_" + std::to_string(i)).c_str(), "");
  std::vector<std::string> rows;
  if (s.valid) {
    rows.push_back("Player\t" + s.player);
    rows.push_back("Town\t" + s.town);
    rows.push_back("Bells\t" + with_commas(s.bells));
    if (s.saved > 0) rows.push_back("Last saved\t" + when_text(s.saved));
  } else if (!file.problem.empty()) {
    rows.push_back(file.problem);
  } else {
    rows.push_back("Your save info shows up here once the game has saved.");
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    platform_env_set(("VELM_LAUNCHER_TOWN_" + std::to_string(i + 1)).c_str(), rows[i].c_str());
  }
}

}  // namespace velm

