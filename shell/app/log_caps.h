// How large each log the launcher writes may grow. Past its cap a log keeps
// its head and its newest tail with a line saying how much was left out
// (util/capped_log.h), so a program that floods its output cannot fill the
// disk.
#pragma once

#include <cstdint>

namespace velm {

constexpr uint64_t kLogMiB = uint64_t(1) << 20;

// build/logs/setup.log: a whole build, compiler lines for every source file
// of the game included.
constexpr uint64_t kSetupLogCap = 64 * kLogMiB;
// update/check.log and update/fetch.log: a few lines each when all is well.
constexpr uint64_t kUpdateCheckLogCap = 4 * kLogMiB;
constexpr uint64_t kUpdateFetchLogCap = 4 * kLogMiB;
// update/apply.log: the updater writes it after the launcher has quit, so it
// is capped at the launcher's next start.
constexpr uint64_t kUpdateApplyLogCap = 4 * kLogMiB;
// logs/last-run.log: what the game printed during one run.
constexpr uint64_t kGameLogCap = 8 * kLogMiB;

}  // namespace velm
