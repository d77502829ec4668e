#include "launcher/launcher_font_files.h"

#include "platform/platform.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A handful of files per run: a list is all it takes.
std::vector<std::pair<std::string, PlatformFileView>> s_views;

}  // namespace

const unsigned char* launcher_font_file(const char* path, size_t* size) {
  *size = 0;
  if (path == nullptr || path[0] == '\0') return nullptr;
  try {
    for (const auto& [viewed, view] : s_views) {
      if (viewed == path) {
        *size = view.size;
        return view.data;
      }
    }
    PlatformFileView view;
    if (!platform_view_file(path, &view, nullptr)) return nullptr;
    try {
      s_views.emplace_back(path, view);
    } catch (...) {
      platform_end_view(&view);
      return nullptr;
    }
    *size = view.size;
    return view.data;
  } catch (...) {
    return nullptr;  // out of memory: no such font, as for a missing file
  }
}

void launcher_font_files_release() {
  for (auto& [path, view] : s_views) platform_end_view(&view);
  s_views.clear();
}
