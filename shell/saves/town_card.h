// The save card on the dashboard: the shell publishes the save's summary as
// environment variables that the window reads while drawing.
#pragma once

#include <filesystem>

namespace velm {

// Reads and summarises the save at `save_path` and publishes it:
// VELM_LAUNCHER_TOWN (the card's heading) and the rows VELM_LAUNCHER_TOWN_1..8
// ("label\tvalue", or one paragraph when there is no loadable save). Rows
// left from an earlier call, or set by whoever started the launcher, are
// cleared first.
void set_town_card(const std::filesystem::path& save_path);

}  // namespace velm
