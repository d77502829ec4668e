#include "launcher/host/launcher_user_file.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct Report {
  std::string path, reason;
};

// Stores load on the window thread, but a preparation worker may save: one lock.
std::mutex s_lock;
std::vector<Report> s_reports;
bool s_write_failed = false;
Report s_write_failure;

}  // namespace

PlatformRead launcher_read_user_file(const std::string& path, size_t cap, std::string* out) {
  PlatformRead r = platform_read_file(path, cap, out);
  if (r.unreadable()) launcher_report_unreadable(path, r.reason);
  return r;
}

void launcher_report_unreadable(const std::string& path, const std::string& reason) {
  try {
    std::lock_guard<std::mutex> hold(s_lock);
    for (const Report& r : s_reports) {
      if (r.path == path) return;
    }
    s_reports.push_back({path, reason});
  } catch (...) {
    // Out of memory: the line below still says it.
  }
  std::fprintf(stderr, "[launcher] cannot read %s (%s); it is left as it is\n", path.c_str(), reason.c_str());
}

std::string launcher_unreadable_report() {
  std::lock_guard<std::mutex> hold(s_lock);
  std::string text;
  for (const Report& r : s_reports) {
    if (!text.empty()) text += " ";
    text += "Could not read " + r.path + " (" + r.reason + "); it is left as it is.";
  }
  return text;
}

int launcher_unreadable_count() {
  std::lock_guard<std::mutex> hold(s_lock);
  return static_cast<int>(s_reports.size());
}

void launcher_unreadable_reset() {
  std::lock_guard<std::mutex> hold(s_lock);
  s_reports.clear();
}

void launcher_note_write_failure(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "[launcher] cannot save %s: %s\n", path.c_str(), reason.c_str());
  try {
    std::lock_guard<std::mutex> hold(s_lock);
    s_write_failure = {path, reason};
    s_write_failed = true;
  } catch (...) {
    // Out of memory: standard error has it.
  }
}

bool launcher_take_write_failure(std::string* path, std::string* reason) {
  std::lock_guard<std::mutex> hold(s_lock);
  if (!s_write_failed) return false;
  s_write_failed = false;
  try {
    if (path != nullptr) *path = s_write_failure.path;
    if (reason != nullptr) *reason = s_write_failure.reason;
  } catch (...) {
    // Out of memory: the failure is still reported, without its words.
  }
  return true;
}
