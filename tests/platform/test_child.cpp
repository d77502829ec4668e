// A small program the process tests start, the same on every system, so the
// tests need no shell: each first argument is one behaviour.
//   echo ARGS...        each argument on its own line
//   out-err CODE        "out" on standard output, "err" on standard error, exit CODE
//   stdin               reads standard input to its end, prints "read N"
//   cwd                 prints the current folder
//   env NAME            prints the variable's value
//   sleep SECONDS       sleeps
//   tree PIDFILE        starts "sleep 300" as its own child, writes that child's
//                       id to PIDFILE, prints "ready", then waits for the child
//   leftover PIDFILE    like tree, but exits at once with 0
//   start-job PIDFILE   starts "tree PIDFILE" as a job, waits until PIDFILE
//                       names its child, then exits without waiting for the job
#include "platform/platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

void say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Writes through a temporary name, so a reader never sees half a number.
void write_pid(const std::string& pidfile, int64_t pid) {
  std::string text = std::to_string(pid);
  platform_write_file_atomic(pidfile, text.data(), text.size(), nullptr);
}

PlatformProcess* start_self(const std::string& self, std::vector<std::string> args, bool job) {
  PlatformSpawn s;
  s.argv = {self};
  s.argv.insert(s.argv.end(), args.begin(), args.end());
  s.output = PLATFORM_OUTPUT_INHERIT;
  s.job = job;
  return platform_process_start(s, nullptr);
}

int sleeper_tree(const std::string& self, const std::string& pidfile, bool wait) {
  PlatformProcess* child = start_self(self, {"sleep", "300"}, false);
  if (!child) return 2;
  write_pid(pidfile, platform_process_id(child));
  say("ready");
  if (!wait) {
    platform_process_close(child);  // the child is left running on purpose; only the handle goes
    return 0;
  }
  int code = 0;
  platform_process_wait(child, &code);
  platform_process_close(child);
  return code;
}

}  // namespace

int main(int argc, char** argv_native) {
  std::vector<std::string> args = platform_arguments(argc, argv_native);
  argc = int(args.size());
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  if (argc < 2) return 64;
  std::string what = argv[1];
  std::string self = platform_exe_path();
  if (what == "echo") {
    for (int i = 2; i < argc; ++i) say(argv[i]);
    return 0;
  }
  if (what == "out-err" && argc == 3) {
    say("out");
    std::fputs("err\n", stderr);
    std::fflush(stderr);
    return std::atoi(argv[2]);
  }
  if (what == "stdin") {
    size_t n = 0;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) n += got;
    say("read " + std::to_string(n));
    return 0;
  }
  if (what == "cwd") {
    std::u8string text = std::filesystem::current_path().u8string();
    say(std::string(text.begin(), text.end()));
    return 0;
  }
  if (what == "env" && argc == 3) {
    say(platform_env_get(argv[2]));
    return 0;
  }
  if (what == "sleep" && argc == 3) {
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
    return 0;
  }
  if ((what == "tree" || what == "leftover") && argc == 3) {
    return sleeper_tree(self, argv[2], what == "tree");
  }
  if (what == "start-job" && argc == 3) {
    // Never closed (closing would end the job): the exit itself must. Kept
    // where a leak checker sees it is still held.
    static PlatformProcess* job = nullptr;
    job = start_self(self, {"tree", argv[2]}, true);
    if (!job) return 2;
    for (int i = 0; i < 6000 && !std::filesystem::exists(argv[2]); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  return 64;
}
