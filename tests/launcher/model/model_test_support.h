// Shared pieces of the launcher model tests: a fixture that keeps sidecar
// files inside scratch folders, and the DS configuration as the shell fills it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_internal.h"
#include "test_support.h"

namespace modeltest {

namespace fs = std::filesystem;

inline const char* const kDsResolutionLabels[] = {"Native (256x192)", "2x (512x384)", "3x (768x576)",
                                                  "4x (1024x768)"};
inline const int32_t kDsResolutionValues[] = {1, 2, 3, 4};

// The DS configuration's relevant fields as the shell fills them (the SHA-1
// list is left to each test).
inline RecompLauncherCConfig ds_config() {
  RecompLauncherCConfig c{};
  c.title = "Larkmoor";
  c.system_name = "NINTENDO DS";
  c.players = 1;
  c.offer_render_scale = 1;
  c.record_bindings = 1;
  c.resolution_labels = kDsResolutionLabels;
  c.resolution_values = kDsResolutionValues;
  c.resolution_count = 4;
  return c;
}

// init and commit read and write sidecars in the current folder and in the
// executable's folder; both point into scratch folders for the test's length.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::current_path(cwd.path());
    launcher_model_set_exe_dir_override(lngtest::utf8(exe.path()).c_str());
  }
  void TearDown() override {
    launcher_model_set_exe_dir_override(nullptr);
    fs::current_path(old_cwd_);
  }

  // Zero-filled, as the window makes it; big, so on the heap.
  static std::unique_ptr<LauncherModel> new_model() { return std::make_unique<LauncherModel>(); }

  static RecompLauncherCConfig ds_config() { return modeltest::ds_config(); }

  lngtest::ScratchDir cwd{"model-cwd"};
  lngtest::ScratchDir exe{"model-exe"};

 private:
  fs::path old_cwd_;
};

}  // namespace modeltest
