// Whole window runs inside the test process, on SDL's off-screen driver and
// driven by the debug script: a fixture with a scratch folder for the
// launcher's files and zeroed records to pass to the run.
#pragma once

#include "launcher/ui/debug/launcher_debug_internal.h"
#include "launcher/host/launcher_ng_capi.h"
#include "launcher/host/launcher_platform_sdl3.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace lngtest {

class WindowRun : public ::testing::Test {
 protected:
  ScratchDir dir{"window-run"};
  std::unique_ptr<RecompLauncherCSettings> settings{new RecompLauncherCSettings};
  RecompLauncherCConfig config;
  std::string settings_path = (dir / "launcher.ini").string();
  std::string binds_path = (dir / "keybinds.ini").string();  // not the working folder's

  void SetUp() override {
    std::memset(settings.get(), 0, sizeof *settings);
    std::memset(&config, 0, sizeof config);
    config.title = "Window run";
    config.game_id = "velm";
    config.settings_path = settings_path.c_str();
    config.second_settings_path = binds_path.c_str();
    set_env("SDL_VIDEO_DRIVER", "offscreen");
    set_env("LNG_TEST_HIDDEN", "1");
    launcher_platform_set_quit_sdl(1);
  }
  void TearDown() override {
    for (const char* name : {"SDL_VIDEO_DRIVER", "LNG_TEST_HIDDEN", "LNG_SCRIPT"}) set_env(name, nullptr);
    launcher_debug_reset();
  }

  // One run of `script` with `rom` chosen; returns the result code, with what
  // the run printed to standard error in `log`.
  int run(const std::string& script, std::string* log, const char* rom = nullptr) {
    launcher_debug_reset();  // the script's position is per process
    set_env("LNG_SCRIPT", script.c_str());
    char out[1024] = "";
    ::testing::internal::CaptureStderr();
    int code = recomp_launcher_run_window(config.title, settings.get(), &config, nullptr, rom, out, sizeof out);
    *log = ::testing::internal::GetCapturedStderr();
    return code;
  }
};

}  // namespace lngtest
