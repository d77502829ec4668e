// A private headless Wayland compositor (Debian's weston) for window tests on
// scaled desktops. Tests skip when it cannot start.
#pragma once

#include "platform/platform.h"
#include "test_support.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace lngtest {

constexpr const char kWestonBin[] = "/usr/bin/weston";

class WestonDisplay {
 public:
  // Starts weston with one 1920 x 1080 output at `scale`, its socket in a private
  // runtime folder. On failure returns false and why() says what went wrong.
  bool start(int scale) {
    namespace fs = std::filesystem;
    if (!fs::exists(kWestonBin)) return fail(std::string(kWestonBin) + " is not installed");
    std::error_code ec;
    fs::permissions(runtime_.path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    socket_ = "lng-wl-" + std::to_string(getpid()) + "-" + std::to_string(scale);
    PlatformSpawn spawn;
    spawn.argv = {kWestonBin, "--backend=headless-backend.so", "--socket=" + socket_,
                  "--scale=" + std::to_string(scale), "--width=1920", "--height=1080",
                  "--use-pixman", "--no-config", "--idle-time=0",
                  "--log=" + (runtime_ / "weston.log").string()};
    spawn.output = PLATFORM_OUTPUT_FILE;
    spawn.output_path = (runtime_ / "weston.out").string();
    spawn.job = true;
    // weston and the clients it starts find their runtime folder here.
    ScopedEnv runtime("XDG_RUNTIME_DIR", runtime_.path().string());
    ScopedEnv no_parent("WAYLAND_DISPLAY", nullptr);
    server_ = platform_process_start(spawn, nullptr);
    if (!server_) return fail("weston could not be started");
    // Generous: a busy machine can take seconds to load the compositor.
    for (int i = 0; i < 3000; ++i) {
      if (fs::exists(runtime_ / socket_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
    return fail("weston made no socket within 30 s:\n" + read_log());
  }
  void stop() {
    if (!server_) return;
    platform_process_kill(server_);
    platform_process_wait(server_, nullptr);
    platform_process_close(server_);
    server_ = nullptr;
  }
  ~WestonDisplay() { stop(); }
  WestonDisplay() = default;
  WestonDisplay(const WestonDisplay&) = delete;
  WestonDisplay& operator=(const WestonDisplay&) = delete;

  // What a client needs in WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
  const std::string& socket() const { return socket_; }
  std::string runtime_dir() const { return runtime_.path().string(); }
  const std::string& why() const { return why_; }

 private:
  bool fail(const std::string& why) {
    why_ = why;
    return false;
  }
  std::string read_log() const {
    std::ostringstream text;
    for (const char* name : {"weston.log", "weston.out"}) {
      std::ifstream in(runtime_ / name);
      if (in && in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
    }
    return text.str();
  }

  ScratchDir runtime_{"wl"};
  PlatformProcess* server_ = nullptr;
  std::string socket_;
  std::string why_;
};

}  // namespace lngtest
