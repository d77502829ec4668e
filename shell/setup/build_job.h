// The build job: runs the build tool's "pack" and "build" commands on a
// worker thread, logs what they print to build/logs/setup.log (every byte up
// to the log's cap, then its head and newest tail), turns their line
// protocol into the shared status, and can be cancelled.
//
// The setup page (UI thread) uses start(), cancel_run(), snapshot() and the
// `running` flag; everything else runs on the worker.
#pragma once

#include "shell/setup/build_progress.h"
#include "shell/app/layout.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CappedLog;
struct PlatformProcess;

namespace velm {

// Shown after a cancel; the tool resumes an interrupted build by itself.
extern const char kBuildStoppedNote[];
// The error when the tool failed without an "[error] " line, with the last
// plain lines it printed to show; and when it printed none.
extern const char kBuildSilentError[];
extern const char kBuildSilentEmptyError[];
// The error when the tool reported success but the game is not there;
// followed by the game's path.
extern const char kBuildNoGameError[];

class BuildJob {
 public:
  BuildJob() = default;
  // Stops a run that is still going (and everything the tool started) and
  // waits for the worker.
  ~BuildJob();
  BuildJob(const BuildJob&) = delete;
  BuildJob& operator=(const BuildJob&) = delete;

  // UI thread. Starts a run unless one is in progress.
  void start(const Layout& layout, const std::string& rom);
  // Any thread. While a run is in progress: asks it to stop and kills the
  // build tool with everything it started. The run then ends as Idle with
  // kBuildStoppedNote.
  void cancel_run();
  // A copy of the status taken under the lock; for a Running state with
  // `elapsed` and `eta` filled in. Never waits more than a few milliseconds
  // for the lock: past that it returns the last copy it made, with a fresh
  // `elapsed`, so a worker that loses the CPU while holding the lock cannot
  // stall a frame.
  BuildStatus snapshot();
  // Just the state, the same way: cheap enough for every frame.
  int state();
  // Cancels a run that is still going and waits for its worker; the status
  // keeps how the run ended.
  void stop();

  // Worker thread: the whole run, one tool call, one output line.
  void run(Layout layout, std::string rom);
  bool tool(const std::vector<std::string>& args, bool pack_phase, CappedLog* log);
  void take(std::string_view line);

  std::mutex mutex;        // guards status, progress and compile_started
  BuildStatus status;
  BuildProgress progress;
  std::thread worker;      // one run; joined before the next start and at exit
  std::atomic<bool> cancel{false};
  std::atomic<bool> running{false};  // from start until the final state is published
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::time_point compile_started;

 private:
  // The tool while it runs, so that a cancel from the UI thread can kill its
  // process group. Its own lock: the cancel never waits for `mutex`.
  std::mutex process_lock_;
  PlatformProcess* process_ = nullptr;

  // The last copy snapshot() made (or the status of the last start), for
  // when the lock stays busy; its own lock, never held for long.
  std::mutex last_lock_;
  BuildStatus last_;
  bool has_last_ = false;

  // Takes `lock` when the worker lets go of it within a few milliseconds
  // (at once when there is no copy to show instead).
  bool lock_briefly(std::unique_lock<std::mutex>& lock);

  // take() with `mutex` already held; `printable`: checked with its read.
  void take_locked(std::string_view line, SourceSizes* scanned, bool printable = false);
};

// The build tool's two command lines (argument vectors, program first).
std::vector<std::string> pack_arguments(const Layout& layout);
std::vector<std::string> build_arguments(const Layout& layout, const std::string& rom);

// "can't start ..." for a tool that could not be started; `error` is the
// system's error number. Running out of descriptors means the pipe could not
// be made; anything else means the program itself could not be run.
std::string start_error(int error, const std::string& tool_path);

}  // namespace velm
