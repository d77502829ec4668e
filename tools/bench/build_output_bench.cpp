// Build-output throughput: a flood of protocol and plain lines through the
// real build job (the stand-in tool's pipe, setup.log, line cutting, the
// protocol and the lock) against `cat` copying the same bytes into a file,
// in the same run, and against the bare reading the job is held to (4096-byte
// reads, the log flushed after each). A second thread takes status snapshots every 5 ms the way
// the setup page does each frame and reports the longest wait for the lock,
// which stands for the longest frame the flood could cause.
//
//   usage: build_output_bench [MB=200] [repetitions=3]
//
// Figures only; nothing here fails on time.
#include "platform/platform.h"
#include "shell/app/log_caps.h"
#include "shell/setup/build_job.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

uint64_t size_of(const fs::path& path) {
  std::error_code ec;
  uint64_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// Runs a program to the end with its output in a file; seconds taken, or -1.
double run_to_file(const std::vector<std::string>& argv, const fs::path& out) {
  PlatformSpawn spawn;
  spawn.argv = argv;
  spawn.output = PLATFORM_OUTPUT_FILE;
  spawn.output_path = out.string();
  Clock::time_point t = Clock::now();
  int error = 0;
  PlatformProcess* p = platform_process_start(spawn, &error);
  if (!p) {
    std::fprintf(stderr, "can't start %s: %s\n", argv[0].c_str(), platform_error_text(error).c_str());
    return -1;
  }
  int code = 1;
  platform_process_wait(p, &code);
  double taken = seconds_since(t);
  platform_process_close(p);
  return code == 0 ? taken : -1;
}

// The floor the job's reading rules allow: the same tool, pipe, 4096-byte
// reads and a log flushed after every read, with no lines handled at all.
double run_plain_reader(const std::string& tool, const fs::path& log_path) {
  PlatformSpawn spawn;
  spawn.argv = {tool, "build", "--rom", "r", "--seeds", "s", "--recompiler", "x", "--cobalt", "c",
                "--vesperkit", "v", "--pack", "p", "--work", "w", "--out", "o"};
  spawn.output = PLATFORM_OUTPUT_PIPE;
  spawn.job = true;
  Clock::time_point t = Clock::now();
  PlatformProcess* p = platform_process_start(spawn, nullptr);
  if (!p) return -1;
  std::ofstream log(log_path, std::ios::binary | std::ios::trunc);
  char buffer[4096];
  int64_t n;
  while ((n = platform_process_read(p, buffer, sizeof buffer)) > 0) {
    log.write(buffer, std::streamsize(n));
    log.flush();
  }
  int code = 1;
  platform_process_wait(p, &code);
  double taken = seconds_since(t);
  platform_process_close(p);
  return code == 0 ? taken : -1;
}

struct JobRun {
  double seconds = -1;
  double longest_wait_ms = 0;  // one snapshot of the job's status
  double longest_noise_ms = 0;  // the same copy under a lock nobody else takes
  long snapshots = 0;
  long over_16ms = 0;
  long over_50ms = 0;
  int state = -1;
  uint64_t log_bytes = 0;
  bool log_ends_done = false;  // setup.log ends with the stream's last line
};

JobRun run_job(const velm::Layout& layout, const std::string& rom) {
  JobRun r;
  velm::BuildJob job;
  std::atomic<bool> done{false};
  // Like the setup page: one snapshot per frame, here every 5 ms. Beside it
  // the same copy under a private lock: on a busy machine a thread can wait
  // for a CPU as long as for a lock, and that shows how long.
  std::thread ui([&] {
    std::mutex private_lock;
    velm::BuildStatus copy;
    while (!done.load()) {
      Clock::time_point t = Clock::now();
      copy = job.snapshot();
      double waited = seconds_since(t) * 1000;
      r.longest_wait_ms = std::max(r.longest_wait_ms, waited);
      r.over_16ms += waited > 16;
      r.over_50ms += waited > 50;
      ++r.snapshots;
      t = Clock::now();
      {
        std::lock_guard<std::mutex> guard(private_lock);
        velm::BuildStatus again = copy;
      }
      r.longest_noise_ms = std::max(r.longest_noise_ms, seconds_since(t) * 1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  Clock::time_point t = Clock::now();
  job.start(layout, rom);
  while (job.running.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  r.seconds = seconds_since(t);
  done = true;
  ui.join();
  if (job.worker.joinable()) job.worker.join();
  r.state = job.snapshot().state;
  r.log_bytes = size_of(layout.build_dir / "logs" / "setup.log");
  std::ifstream log(layout.build_dir / "logs" / "setup.log", std::ios::binary);
  const std::string last_line = "[done]\n";
  std::string end(last_line.size(), '\0');
  log.seekg(-std::streamoff(last_line.size()), std::ios::end);
  r.log_ends_done = log.read(end.data(), std::streamsize(end.size())) && end == last_line;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 200;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string tool = LNG_STAND_IN_BUILD_BIN;

  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("lng-build-bench-" + std::to_string(rd()));
  fs::create_directories(dir);
  const fs::path stream = dir / "stream.txt";

  // The stream once, from the stand-in tool's own generator.
  platform_env_set("STAND_IN_BUILD_SCENARIO", "flood");
  platform_env_set("STAND_IN_BUILD_AT", "pack");
  platform_env_set("STAND_IN_BUILD_FLOOD_MB", std::to_string(megabytes).c_str());
  if (run_to_file({tool, "pack", "--pack", (dir / "unused").string()}, stream) < 0) {
    std::fprintf(stderr, "could not generate the stream with %s\n", tool.c_str());
    return 1;
  }
  const uint64_t bytes = size_of(stream);
  const double mb = double(bytes) / 1048576;

  // The job: "pack" runs normally, "build" streams the file.
  velm::Layout layout;
  layout.root = dir;
  layout.build_tool = tool;
  layout.pack_dir = dir / "pack";
  layout.build_dir = dir / "build";
  layout.game_dir = dir / "game";
  // The flood installs nothing; a game in place lets the runs end Done.
  layout.game_exe = layout.game_dir / "cobalt_runner";
  fs::create_directories(layout.game_dir);
  std::ofstream(layout.game_exe) << "game";
  layout.seeds_dir = layout.recompiler = layout.cobalt_dir = layout.vesperkit_dir = dir / "kit";
  platform_env_set("STAND_IN_BUILD_AT", "build");
  platform_env_set("STAND_IN_BUILD_FLOOD_FILE", stream.string().c_str());

  // The same stream from the same tool through a pipe into cat: what the job
  // is compared with (the shell is only the benchmark's plumbing).
  std::string piped;
  for (const std::string& arg : velm::build_arguments(layout, (dir / "rom.nds").string())) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    piped += quoted + "' ";
  }
  piped += "| /bin/cat";

  std::printf("build output: %.1f MB of protocol and plain lines, best of %d\n", mb, repetitions);
  double best_cat = 1e30, best_pipe = 1e30, best_plain = 1e30, best_job = 1e30;
  JobRun worst;  // the longest waits of all runs, summed counts
  bool log_ok = true, state_ok = true;
  for (int i = 0; i < repetitions; ++i) {
    double cat = run_to_file({"/bin/cat", stream.string()}, dir / "cat.out");
    if (cat > 0) best_cat = std::min(best_cat, cat);
    double pipe = run_to_file({"/bin/sh", "-c", piped}, dir / "pipe.out");
    if (pipe > 0) best_pipe = std::min(best_pipe, pipe);
    double plain = run_plain_reader(tool, dir / "plain.log");
    if (plain > 0) best_plain = std::min(best_plain, plain);
    JobRun job = run_job(layout, (dir / "rom.nds").string());
    best_job = std::min(best_job, job.seconds);
    worst.longest_wait_ms = std::max(worst.longest_wait_ms, job.longest_wait_ms);
    worst.longest_noise_ms = std::max(worst.longest_noise_ms, job.longest_noise_ms);
    worst.snapshots += job.snapshots;
    worst.over_16ms += job.over_16ms;
    worst.over_50ms += job.over_50ms;
    state_ok = state_ok && job.state == velm::kBuildDone;
    // Within its cap the log holds the stream plus the pack command's lines;
    // past it the head and the newest tail.
    log_ok = log_ok && (bytes < velm::kSetupLogCap ? job.log_bytes >= bytes
                                                   : job.log_bytes <= velm::kSetupLogCap && job.log_ends_done);
  }
  std::printf("  cat file > file           %8.0f MB/s  (%.3f s)\n", mb / best_cat, best_cat);
  std::printf("  tool -> 4 KB reads -> log %8.0f MB/s  (%.3f s)  the reading rules alone\n", mb / best_plain,
              best_plain);
  std::printf("  tool -> job               %8.0f MB/s  (%.3f s)  pipe, setup.log, lines, lock\n", mb / best_job,
              best_job);
  std::printf("  tool | cat > file         %8.0f MB/s  (%.3f s)  the same stream through a pipe\n", mb / best_pipe,
              best_pipe);
  std::printf("  job / (tool | cat)        %8.2f       (aim: at least 0.6)\n", best_pipe / best_job);
  std::printf("  job / cat file > file     %8.2f\n", best_cat / best_job);
  std::printf("  job / reading rules alone %8.2f\n", best_plain / best_job);
  std::printf("  snapshots during the runs %8ld       over 16 ms: %ld, over 50 ms: %ld\n", worst.snapshots,
              worst.over_16ms, worst.over_50ms);
  std::printf("  longest snapshot          %8.3f ms    (the same copy under a private lock: %.3f ms)\n",
              worst.longest_wait_ms, worst.longest_noise_ms);
  std::printf("  runs ended Done: %s; setup.log held the stream (past its cap of %.0f MB its head and tail): %s\n",
              state_ok ? "yes" : "NO", double(velm::kSetupLogCap) / 1048576, log_ok ? "yes" : "NO");

  std::error_code ec;
  fs::remove_all(dir, ec);
  return state_ok && log_ok ? 0 : 1;
}
