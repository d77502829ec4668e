/*
 * Stands in for a console's content and preparation callbacks so tests can script them.
 * install_test_content_hooks checks the options, stores the mode flags in the shared Host and
 * points the configuration at file-level hook tables, which outlive the call. The window then
 * calls disc_accepted, toolchain_state and the job<N> hooks. Each job logs itself to prep.log,
 * reports progress, may wait for a release file while polling for cancellation, and then succeeds
 * or fails as the fail flag says.
 */
#include "tools/test_host/test_content_hooks.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

struct Host {
  bool fail = false;
  bool stubborn = false;  // the job does not stop when asked
  std::string until;
  std::atomic<int> toolchain{-1};  // -1: the host does not say
  std::vector<std::string> disc_paths;
  std::vector<RecompLauncherCDisc> discs;
};

// Allocated and never freed, so no destructor runs at exit while a job thread may still be reading
// it.
Host& s_host = *new Host();  // a job left running at exit still reads it
RecompLauncherCContentHooks s_content;
RecompLauncherCPrepareHooks s_prepare;

// Reads at most four bytes. A null path, a missing file or a shorter head gives -1; for example
// "BA" gives -1, "BADX" gives 0 and "GOODxyz" gives 1.
int32_t disc_accepted(void*, const char* path) {
  std::ifstream in(path ? path : "", std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  const std::string start(head, static_cast<size_t>(in.gcount()));
  if (start.rfind("GOOD", 0) == 0) return 1;
  if (start.rfind("BAD", 0) == 0) return 0;
  return -1;
}

// Atomic because a job thread writes it (kind 2 sets 1) while the window reads it.
int32_t toolchain_state(void*) { return s_host.toolchain.load(); }

// Waits for the test's release file. Returns false when the window asked the
// job to stop first (a stubborn host does not listen).
bool wait_for_release(void* job) {
  // With no release file the job goes on at once. Polling runs every 10 ms, and after two minutes
  // it returns true anyway, so the job carries on as if it had been released.
  if (s_host.until.empty()) return true;
  std::error_code ec;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!std::filesystem::exists(s_host.until, ec) && std::chrono::steady_clock::now() < give_up) {
    if (!s_host.stubborn && recomp_launcher_prepare_cancelled(job)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Opens the file for each line in append mode, relative to the current folder.
void log_job(const std::string& line) {
  std::ofstream log("prep.log", std::ios::app);
  log << line << '\n';
}

// Runs on the window's preparation worker.
int32_t run_job(int kind, const char* input, int32_t arg, char* output, char* error, RecompLauncherCProgress progress,
                void* job) {
  log_job(std::to_string(kind) + ' ' + std::to_string(arg) + ' ' + (input ? input : ""));
  progress(job, 0.4f, "Step 1 of 2: working through the test job");
  if (!wait_for_release(job)) {
    log_job("stopped");
    // The caller's error buffer is taken to be 256 bytes and the output buffer 512.
    std::snprintf(error, 256, "%s", "stopped");
    return 0;
  }
  // Only a stubborn job logs "finished", so a test can see that a job which ignored the stop ran
  // to its end.
  if (s_host.stubborn) log_job("finished");
  if (s_host.fail) {
    std::snprintf(error, 256, "%s", "the test host was told to fail");
    return 0;
  }
  progress(job, 1.0f, "Step 2 of 2: done");
  // Kind 0 echoes its input, kind 2 marks the toolchain ready, and kind 5 leaves the output
  // untouched.
  if (kind == 0) std::snprintf(output, 512, "%s", input ? input : "");
  if (kind == 2) s_host.toolchain = 1;
  // A job that restarts the game names the program to start again.
  if (kind == 1 || kind == 3 || kind == 4) std::snprintf(output, 512, "%s", "./test_host");
  return 1;
}

// The template turns each kind into a plain function pointer that fits the hook signature; the
// user pointer is ignored.
template <int Kind>
int32_t job(void*, const char* input, int32_t arg, char* output, char* error, RecompLauncherCProgress progress,
            void* j) {
  return run_job(Kind, input, arg, output, error, progress, j);
}

// Adding a trailing comma flushes the last item, and empty items are dropped, so "a,,b" gives "a"
// and "b".
void split(const std::string& text, std::vector<std::string>* out) {
  std::string item;
  for (char c : text + ",") {
    if (c != ',') {
      item += c;
    } else if (!item.empty()) {
      out->push_back(item);
      item.clear();
    }
  }
}

}  // namespace

bool install_test_content_hooks(const TestContentOptions& o, RecompLauncherCConfig* c) {
  // Every invalid value returns false before any Host field changes.
  if (!o.prep.empty() && o.prep != "ok" && o.prep != "fail" && o.prep != "stubborn") return false;
  if (o.toolchain == "missing") s_host.toolchain = 0;
  else if (o.toolchain == "ready") s_host.toolchain = 1;
  else if (o.toolchain == "update") s_host.toolchain = 2;
  else if (!o.toolchain.empty()) return false;
  s_host.fail = o.prep == "fail";
  s_host.stubborn = o.prep == "stubborn";
  s_host.until = o.prep_until;

  s_content = RecompLauncherCContentHooks{};
  s_content.user = &s_host;
  s_content.disc_accepted = disc_accepted;
  // Without a --toolchain value the hook stays null.
  if (!o.toolchain.empty()) s_content.toolchain_state = toolchain_state;
  c->content_hooks = &s_content;

  split(o.discs, &s_host.disc_paths);
  // The entries point into disc_paths' strings; they are taken only after split has finished
  // filling it.
  for (const std::string& p : s_host.disc_paths) s_host.discs.push_back({p.c_str(), 0, nullptr, nullptr});
  // An empty set gives a null table with a count of 0.
  c->discs = s_host.discs.empty() ? nullptr : s_host.discs.data();
  c->disc_count = static_cast<int32_t>(s_host.discs.size());

  if (!o.prep.empty()) {
    s_prepare = RecompLauncherCPrepareHooks{};
    s_prepare.user = &s_host;
    s_prepare.prepare_disc = job<0>;
    s_prepare.rebuild = job<1>;
    s_prepare.ensure_toolchain = job<2>;
    s_prepare.pgo_optimize = job<3>;
    s_prepare.fmv_timing = job<4>;
    s_prepare.bios_prepare = job<5>;
    c->prepare_hooks = &s_prepare;
  }
  if (!o.password.empty()) {
    // The configuration borrows the option's string, so the options must outlive the window.
    c->password_save_path = o.password.c_str();
    c->password_tag = "PWD:";
  }
  return true;
}
