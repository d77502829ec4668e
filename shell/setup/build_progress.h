// The build's shared status and the bookkeeping that turns the build tool's
// steps and counts into one percentage, a caption and a detail per step, and
// an estimate of the time left while the game compiles.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

// BuildStatus::state
constexpr int kBuildIdle = 0;
constexpr int kBuildRunning = 1;
constexpr int kBuildFailed = 2;
constexpr int kBuildDone = 3;

// What the setup page shows; copied as a whole under the build job's lock.
struct BuildStatus {
  int state = kBuildIdle;
  std::string step;    // caption of the current step
  std::string detail;  // e.g. "30 of 70 MB" or the file being compiled
  float progress = 0;  // the whole build, 0..1
  double elapsed = 0;  // seconds since the start; filled in for a snapshot
  double eta = -1;     // seconds left; -1 when unknown
  std::string error;   // shown after "Setup stopped: "
  std::vector<std::string> log;  // lines shown under a failure
  std::string note;    // e.g. the notice after a cancel
};

// The C sources in a build folder: file name -> bytes, and the sum of every
// file found (a name in both folders counts twice there).
struct SourceSizes {
  std::map<std::string, uint64_t> sizes;
  uint64_t total_bytes = 0;
};

// Lists the ".c" files directly in work_dir/"recomp" and then work_dir/"gen";
// a missing or unreadable folder lists nothing.
SourceSizes scan_sources(const std::filesystem::path& work_dir);

struct StepRange {
  const char* name;     // as the tool prints it after "[step] "
  const char* caption;  // what the page shows
  float from;           // share of the whole build where the step begins
  float to;             // and where it ends
};

// The newest kRecentLines lines, oldest first: each line costs one copy into
// storage that is reused, however long the output runs.
class RecentLines {
 public:
  static constexpr size_t kRecentLines = 8;
  void push(std::string_view line);
  bool empty() const { return lines_.empty(); }
  size_t size() const { return lines_.size(); }
  std::vector<std::string> in_order() const;

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;  // once full: the oldest line, replaced next
};

// One per run, only ever used with the build job's lock held.
struct BuildProgress {
  std::filesystem::path work_dir;  // the build folder the C sources are made in
  bool pack_phase = false;         // true while the "pack" command runs
  std::string step;                // current step name as printed ("" at first)
  const StepRange* row = nullptr;  // its row of the step table, set with it (null: unknown)
  std::map<std::string, uint64_t> sizes;  // C source file name -> bytes
  uint64_t total_bytes = 0;        // sum of every size found, duplicates included
  double done_bytes = 0;           // bytes of sources reported compiled
  int weighted = -1;               // -1 undecided, 0 plain count, 1 by bytes
  float compile_fraction = 0;      // share of the compile step done, 0..1
  RecentLines tail;                // last lines that matched no prefix

  // One output line of the build tool, without its line ending; whatever of
  // it is kept for the page is printable text (outside_text::replaced). `scanned`,
  // when given for a "[step] compile" line, are the sources already listed,
  // so a caller can list them without holding its lock. `printable`: the
  // caller has checked the line already (outside_text::printable_ascii_lines).
  void line(std::string_view text, BuildStatus& status, SourceSizes* scanned = nullptr, bool printable = false);
  // The text after "[progress] ": "done/total", optionally " rest".
  void progress(std::string_view text, BuildStatus& status);
  // Rescans the C sources of work_dir and starts the weighting afresh.
  void load_sizes();
  // The same with sources already listed.
  void load_sizes(SourceSizes scanned);
  // Whether the current step is "compile".
  bool compiling() const;
  // The step table row for a name (exact, case-sensitive), or null.
  static const StepRange* range(std::string_view name);
};

// Weight of a compiled source that was not found, and of each source the tool
// expects beyond those found.
constexpr uint64_t kUnknownSourceBytes = 1048576;

// Fills `status.elapsed`, and `status.eta` once the compile step has run long
// enough (a quarter done and a minute in) for the estimate to mean something;
// otherwise `eta` keeps its value. `step` and `compile_fraction` are the
// progress estimator's.
void fill_times(BuildStatus& status, std::chrono::steady_clock::time_point started,
                std::chrono::steady_clock::time_point compile_started,
                std::chrono::steady_clock::time_point now, const std::string& step,
                float compile_fraction);

// The running panel's muted line, e.g.
// "62:05  -  about 2 minutes left  -  main.c".
std::string running_line(const BuildStatus& status);

}  // namespace velm
