// A private X server for window tests: one Xvfb per test program.
#pragma once

#include "platform/platform.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace lngtest {

class XvfbDisplay {
 public:
  // Starts Xvfb on a free display number; name() is empty when it could not.
  bool start(int width = 1920, int height = 1080) {
    for (int n = 90 + int(platform_self_id() % 200), tries = 0; tries < 40; ++n, ++tries) {
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (taken(n)) continue;
      PlatformSpawn spawn;
      spawn.argv = {"/usr/bin/Xvfb", ":" + std::to_string(n), "-screen", "0",
                    std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"};
      spawn.output = PLATFORM_OUTPUT_FILE;
      spawn.output_path = "/dev/null";
      spawn.job = true;
      server_ = platform_process_start(spawn, nullptr);
      if (!server_) return false;
      for (int i = 0; i < 500; ++i) {
        // The display is ours only if our server holds its lock: another test
        // program may have started one on the same number a moment before,
        // and ours then exits while the socket is theirs.
        // A killed server's socket stays behind until ours replaces it: the
        // display is ready once the socket accepts.
        if (lock_holder(n) == platform_process_id(server_) && accepts(socket)) {
          name_ = ":" + std::to_string(n);
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      stop();
    }
    return false;
  }
  void stop() {
    if (!server_) return;
    platform_process_kill(server_);
    platform_process_wait(server_, nullptr);
    platform_process_close(server_);
    server_ = nullptr;
  }
  ~XvfbDisplay() { stop(); }
  const std::string& name() const { return name_; }

 private:
  // Whether another X server holds display `n`. A lock left by a server that
  // was killed does not: Xvfb takes such a display over itself, and a machine
  // that ran many killed test programs has hundreds of them.
  static bool taken(int n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (!std::filesystem::exists(lock)) return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n));
    const int64_t pid = lock_holder(n);
    return pid <= 0 || kill(pid_t(pid), 0) == 0 || errno != ESRCH;
  }

  // Whether an X server listens on the socket (a stale one refuses).
  static bool accepts(const std::string& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
  }

  // The process id an X server wrote into the display's lock file, or -1.
  static int64_t lock_holder(int n) {
    std::FILE* lock = std::fopen(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), "r");
    if (!lock) return -1;
    long long pid = -1;
    if (std::fscanf(lock, "%lld", &pid) != 1) pid = -1;
    std::fclose(lock);
    return pid;
  }

  PlatformProcess* server_ = nullptr;
  std::string name_;
};

// The one X server of this test program, started on first use and stopped
// when the program ends; its name is empty when it could not start.
inline const std::string& shared_display() {
  static XvfbDisplay s_display;
  static const bool s_started = [] {
    bool ok = s_display.start();
    if (!ok) std::fprintf(stderr, "window tests: Xvfb could not start\n");
    return ok;
  }();
  // Skipping is for a machine without Xvfb; one that has it must not pass
  // its window tests quietly because the server would not start.
  if (!s_started && std::filesystem::exists("/usr/bin/Xvfb")) ADD_FAILURE() << "Xvfb is installed but could not start";
  return s_display.name();
}

}  // namespace lngtest
