// Shared by the tests that run the real launcher in temporary installations.
#pragma once

#include "platform/platform.h"
#include "test_support.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lngtest {

struct LauncherRun {
  int code = -1;
  std::string output;  // standard output and error together
};

// Reads everything a started program prints, waits for it and releases it.
inline void collect(PlatformProcess* p, LauncherRun* r) {
  char buffer[4096];
  int64_t n;
  while ((n = platform_process_read(p, buffer, sizeof buffer)) > 0) r->output.append(buffer, size_t(n));
  r->output = lf_lines(r->output);
  platform_process_wait(p, &r->code);
  platform_process_close(p);
}

// Runs `spawn` with its output piped, like collect(), but ends it (and all it
// started) when it has not ended by itself within `limit`: a program that
// hangs fails its test instead of holding up the suite. False when it had to
// be ended.
inline bool run_within(PlatformSpawn spawn, std::chrono::seconds limit, LauncherRun* r) {
  spawn.output = PLATFORM_OUTPUT_PIPE;
  spawn.job = true;
  PlatformProcess* p = platform_process_start(spawn, nullptr);
  if (!p) return true;
  std::mutex lock;
  std::condition_variable ended;
  bool done = false, killed = false;
  std::thread guard([&] {
    std::unique_lock<std::mutex> hold(lock);
    if (!ended.wait_for(hold, limit, [&] { return done; })) {
      killed = true;
      platform_process_kill(p);
    }
  });
  char buffer[4096];
  int64_t n;
  while ((n = platform_process_read(p, buffer, sizeof buffer)) > 0) r->output.append(buffer, size_t(n));
  r->output = lf_lines(r->output);
  platform_process_wait(p, &r->code);
  {
    std::lock_guard<std::mutex> hold(lock);
    done = true;
  }
  ended.notify_all();
  guard.join();
  platform_process_close(p);
  return !killed;
}

// Runs the launcher of the installation at `root` with `args`, from `cwd`
// (empty: this process's folder), as a job so nothing it starts outlives it,
// unless `as_job` is false: a launcher that hands over to a program which
// must outlive it (the updater) runs as a user starts it.
inline LauncherRun run_launcher(const std::filesystem::path& root, const std::vector<std::string>& args,
                                const std::string& cwd = {}, bool as_job = true) {
  PlatformSpawn spawn;
  spawn.argv = {utf8(root / (std::string("LarkmoorNative") + platform_exe_suffix()))};
  spawn.argv.insert(spawn.argv.end(), args.begin(), args.end());
  spawn.output = PLATFORM_OUTPUT_PIPE;
  spawn.cwd = cwd;
  spawn.job = as_job;
  LauncherRun r;
  if (PlatformProcess* p = platform_process_start(spawn, nullptr)) collect(p, &r);
  return r;
}

// The window's fonts and pictures, as the build made them.
inline void copy_assets(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "assets");
  for (const char* part : {"fonts", "img"}) {
    std::filesystem::copy(std::filesystem::path(LNG_ASSETS_DIR) / part, root / "assets" / part,
                          std::filesystem::copy_options::recursive);
  }
}

}  // namespace lngtest
