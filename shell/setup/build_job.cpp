#include "shell/setup/build_job.h"

#include "platform/platform.h"
#include "shell/app/log_caps.h"
#include "shell/app/text_util.h"
#include "shell/setup/larkbuild.h"
#include "util/capped_log.h"
#include "util/outside_text.h"

#include <cerrno>
#include <system_error>

namespace velm {

namespace {
constexpr size_t kReadChunk = 1024 * 1024;
// How long the window waits for the lock before it shows the last copy.
constexpr auto kSnapshotPatience = std::chrono::milliseconds(4);
}  // namespace

namespace {

namespace fs = std::filesystem;

const char kPipeError[] = "can't start LarkmoorBuild";

}  // namespace

const char kBuildStoppedNote[] = "Stopped. Set Up carries on from where it got to.";
const char kBuildSilentError[] =
    "LarkmoorBuild stopped without saying why. The last thing it printed is below";
const char kBuildSilentEmptyError[] = "LarkmoorBuild stopped without saying why, and it printed nothing that explains it";
const char kBuildNoGameError[] = "LarkmoorBuild said it was done, but the game isn't at ";

std::vector<std::string> pack_arguments(const Layout& layout) {
  return {utf8(layout.build_tool), "pack", "--pack", utf8(layout.pack_dir)};
}

std::vector<std::string> build_arguments(const Layout& layout, const std::string& rom) {
  return {utf8(layout.build_tool),
          "build",
          "--rom", rom,
          "--seeds", utf8(layout.seeds_dir),
          "--recompiler", utf8(layout.recompiler),
          "--cobalt", utf8(layout.cobalt_dir),
          "--vesperkit", utf8(layout.vesperkit_dir),
          "--pack", utf8(layout.pack_dir),
          "--work", utf8(layout.build_dir),
          "--out", utf8(layout.game_dir)};
}

std::string start_error(int error, const std::string& tool_path) {
  if (platform_error_out_of_handles(error)) return kPipeError;
  return "can't start " + tool_path;
}

BuildJob::~BuildJob() { stop(); }

void BuildJob::stop() {
  cancel_run();
  if (worker.joinable()) worker.join();
}

int BuildJob::state() {
  std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
  if (lock_briefly(lock)) return status.state;
  std::lock_guard<std::mutex> guard(last_lock_);
  return last_.state;
}

void BuildJob::start(const Layout& layout, const std::string& rom) {
  if (running.load()) return;
  if (worker.joinable()) worker.join();
  {
    std::lock_guard<std::mutex> guard(mutex);
    status = BuildStatus();
    status.state = kBuildRunning;
    status.step = "Starting";
    started = std::chrono::steady_clock::now();
    compile_started = started;
    std::lock_guard<std::mutex> last_guard(last_lock_);
    last_ = status;
    has_last_ = true;
  }
  cancel.exchange(false);
  running.exchange(true);
  try {
    worker = std::thread(&BuildJob::run, this, layout, rom);
  } catch (const std::system_error&) {
    // No thread to run the tool on: report it like a tool that cannot start.
    std::lock_guard<std::mutex> guard(mutex);
    status.state = kBuildFailed;
    status.error = kPipeError;
    running.exchange(false);
  }
}

void BuildJob::cancel_run() {
  if (!running.load()) return;
  cancel.exchange(true);
  std::lock_guard<std::mutex> guard(process_lock_);
  // With no tool running yet, tool() sees `cancel` before it starts one or
  // right after it has, under this same lock.
  if (process_) platform_process_kill(process_);
}

bool BuildJob::lock_briefly(std::unique_lock<std::mutex>& lock) {
  if (lock.try_lock()) return true;
  {
    std::lock_guard<std::mutex> guard(last_lock_);
    if (!has_last_) {
      lock.lock();  // nothing to show instead
      return true;
    }
  }
  auto until = std::chrono::steady_clock::now() + kSnapshotPatience;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (lock.try_lock()) return true;
  }
  return false;
}

BuildStatus BuildJob::snapshot() {
  std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
  if (!lock_briefly(lock)) {
    // The worker has held the lock for a while, most likely having lost the
    // CPU with it on a busy machine: show the last copy rather than wait.
    std::lock_guard<std::mutex> guard(last_lock_);
    BuildStatus copy = last_;
    if (copy.state == kBuildRunning) {
      copy.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    return copy;
  }
  BuildStatus copy = status;
  if (copy.state == kBuildRunning) {
    fill_times(copy, started, compile_started, std::chrono::steady_clock::now(), progress.step,
               progress.compile_fraction);
  }
  lock.unlock();
  std::lock_guard<std::mutex> guard(last_lock_);
  last_ = copy;
  has_last_ = true;
  return copy;
}

namespace {

bool is_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

void BuildJob::run(Layout layout, std::string rom) {
  std::error_code ec;
  fs::create_directories(layout.build_dir / "logs", ec);
  // A log that cannot be opened is not worth failing the build for; the run
  // then goes on without one.
  CappedLog log;
  log.create((layout.build_dir / "logs" / "setup.log").string(), kSetupLogCap);
  {
    std::lock_guard<std::mutex> guard(mutex);
    progress = BuildProgress();
    progress.work_dir = layout.build_dir;
  }

  bool ok = tool(pack_arguments(layout), true, &log);
  if (ok) ok = tool(build_arguments(layout, rom), false, &log);
  // A tool that says it succeeded without making the game has not.
  bool game_missing = ok && !cancel.load() && !is_file(layout.game_exe);

  {
    std::lock_guard<std::mutex> guard(mutex);
    if (cancel.load()) {
      status.state = kBuildIdle;
      status.note = kBuildStoppedNote;
    } else if (ok && !game_missing) {
      status.state = kBuildDone;
      status.progress = 1.0f;
    } else {
      status.state = kBuildFailed;
      if (game_missing) {
        status.error = kBuildNoGameError + layout.game_exe.string();
        status.log.clear();
      } else if (status.error.empty()) {
        // With an "[error] " line the "[log] " lines explain it; without one
        // the last unrecognised output is all there is.
        status.error = progress.tail.empty() ? kBuildSilentEmptyError : kBuildSilentError;
        status.log = progress.tail.in_order();
      }
    }
    running.exchange(false);
  }
}

bool BuildJob::tool(const std::vector<std::string>& args, bool pack_phase, CappedLog* log) {
  if (cancel.load()) return false;
  {
    std::lock_guard<std::mutex> guard(mutex);
    progress.pack_phase = pack_phase;
  }

  // Windows starts the tool from larkbuild::command_line(args) inside a job
  // object; here the argument vector goes to the tool as it is, and the
  // process group of a job process stands for the job object.
  PlatformSpawn spawn;
  spawn.argv = args;
  spawn.output = PLATFORM_OUTPUT_PIPE;
  spawn.job = true;
  int error = 0;
  PlatformProcess* process = platform_process_start(spawn, &error);
  if (!process) {
    std::lock_guard<std::mutex> guard(mutex);
    status.error = start_error(error, args.empty() ? std::string() : args[0]);
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(process_lock_);
    process_ = process;
    // A cancel that came while the tool was being started found nothing to
    // kill; it is done here instead.
    if (cancel.load()) platform_process_kill(process);
  }

  // The lock is taken once per chunk rather than once per line, and given
  // up between reads, so a flood of output cannot keep the UI's snapshot
  // waiting. Listing the C sources for the compile step can take a while on
  // a big build, so that happens outside the lock too.
  fs::path work_dir;
  {
    std::lock_guard<std::mutex> guard(mutex);
    work_dir = progress.work_dir;
  }
  std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
  // Whether the read in hand is all printable ASCII and line endings: its
  // lines then need no check of their own (those carried over from the last
  // read, or cut short, are not in it and are checked).
  std::string_view read_in_hand;
  bool read_printable = false;
  auto handle = [&](std::string_view line) {
    const bool printable = read_printable && line.data() >= read_in_hand.data() &&
                           line.data() + line.size() <= read_in_hand.data() + read_in_hand.size();
    if (line == "[step] compile") {
      lock.unlock();
      SourceSizes scanned = scan_sources(work_dir);
      lock.lock();
      take_locked(line, &scanned, printable);
    } else {
      take_locked(line, nullptr, printable);
    }
  };
  larkbuild::LineSplitter splitter;
  // Up to the whole (1 MiB) pipe per read: a flood of output then costs a
  // few system calls and one turn of the lock per read instead of per 4 KiB,
  // and every read still reaches the log's file at once. The lines of a full
  // read take about a millisecond, far below a frame.
  std::vector<char> buffer(kReadChunk);
  int64_t n;
  while ((n = platform_process_read(process, buffer.data(), buffer.size())) > 0) {
    if (log) log->write(buffer.data(), size_t(n));
    read_in_hand = std::string_view(buffer.data(), size_t(n));
    read_printable = outside_text::printable_ascii_lines(read_in_hand);
    lock.lock();
    splitter.feed(buffer.data(), size_t(n), handle);
    lock.unlock();
  }
  lock.lock();
  splitter.finish(handle);
  lock.unlock();

  int exit_code = 1;
  if (!platform_process_wait(process, &exit_code)) exit_code = 1;
  {
    std::lock_guard<std::mutex> guard(process_lock_);
    process_ = nullptr;
  }
  platform_process_close(process);
  return exit_code == 0 && !cancel.load();
}

void BuildJob::take(std::string_view line) {
  std::lock_guard<std::mutex> guard(mutex);
  take_locked(line, nullptr);
}

void BuildJob::take_locked(std::string_view line, SourceSizes* scanned, bool printable) {
  bool was_compiling = progress.compiling();
  progress.line(line, status, scanned, printable);
  if (!was_compiling && progress.compiling()) {
    compile_started = std::chrono::steady_clock::now();
  }
}

}  // namespace velm
