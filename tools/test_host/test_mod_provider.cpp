/*
 * Installs a fixed one-package mod provider into a launcher config. It fills a static callback
 * table whose user pointer is the one static Provider, so every callback shares its fields.
 * install_test_mod_provider must run before the launcher calls any callback. prepare blocks until
 * the release file appears or the wait runs out. It then either stores an error for last_error or
 * sets the flag that prepared_check reports.
 */
#include "tools/test_host/test_mod_provider.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

struct Provider {
  bool fail = false;
  std::string release;
  // Atomic because prepare sets it on the preparation worker, while prepared_check is reached
  // through the same shared Provider.
  std::atomic<bool> prepared{false};
  std::string error;
};

Provider s_provider;
RecompLauncherCModCallbacks s_table;

Provider& of(void* user) { return *static_cast<Provider*>(user); }

int32_t package_count(void*) { return 1; }

int32_t package_get(void*, int32_t index, RecompLauncherCModPackage* out) {
  // Only index 0 exists, matching package_count's 1. Any other index, or a null out, yields 0 and
  // leaves nothing written.
  if (index != 0 || !out) return 0;
  *out = RecompLauncherCModPackage{};
  std::snprintf(out->id, sizeof out->id, "%s", "testmod");
  std::snprintf(out->name, sizeof out->name, "%s", "Test mod");
  std::snprintf(out->version, sizeof out->version, "%s", "1.0");
  // Skin tones on hands as phone keyboards send them (no U+FE0F): ✌🏽 ☝🏾 ✍🏻 ⛹🏽.
  std::snprintf(out->description, sizeof out->description, "%s",
                "Waves \xe2\x9c\x8c\xf0\x9f\x8f\xbd \xe2\x98\x9d\xf0\x9f\x8f\xbe "
                "\xe2\x9c\x8d\xf0\x9f\x8f\xbb \xe2\x9b\xb9\xf0\x9f\x8f\xbd at everyone.");
  out->enabled = 1;
  return 1;
}

void wait_for_release(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  // Uses the steady clock, so wall-clock changes cannot stretch or shorten the wait. After two
  // minutes the loop simply returns and preparation continues. With ec, a failed check counts as
  // absent instead of throwing.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!std::filesystem::exists(path, ec) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Runs on the window's preparation worker.
int32_t prepare(void* user, const char* game) {
  Provider& p = of(user);
  std::fprintf(stderr, "test_host: preparing %s\n", game ? game : "(null)");
  wait_for_release(p.release);
  // The fail mode waits for the release too, so a test sees the dialog before the outcome.
  if (p.fail) {
    p.error = "The test mod could not be prepared.";
    return 0;
  }
  p.prepared = true;
  return 1;
}

const char* last_error(void* user) { return of(user).error.c_str(); }

int32_t prepared_check(void* user, const char*) { return of(user).prepared ? 1 : 0; }

uint64_t state_stamp(void*) { return 1; }

}  // namespace

bool install_test_mod_provider(const std::string& mode, const std::string& release, RecompLauncherCConfig* config) {
  if (mode != "ok" && mode != "fail") return false;
  s_provider.fail = mode == "fail";
  s_provider.release = release;
  // Resets the table first, so callbacks not set below stay zero.
  s_table = RecompLauncherCModCallbacks{};
  s_table.user = &s_provider;
  s_table.package_count = package_count;
  s_table.package_get = package_get;
  s_table.prepare_for_launch = prepare;
  s_table.last_error = last_error;
  s_table.background_preparation = 1;
  s_table.prepared_check = prepared_check;
  s_table.state_stamp = state_stamp;
  // The config holds a pointer to static storage, so a second install rewrites what the first
  // handed out.
  config->mods = &s_table;
  return true;
}
