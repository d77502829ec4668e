// Where the installation is and which of the shell's features are on.
#pragma once

#include <filesystem>
#include <string>

namespace velm {

struct Layout {
  std::filesystem::path root;
  std::filesystem::path game_exe;
  bool installed = false;      // a release: update check and the "logs" folder
  bool setup_enabled = false;  // the first-run setup page and the "built" check
  std::filesystem::path build_tool;
  std::filesystem::path seeds_dir;
  std::filesystem::path recompiler;
  std::filesystem::path cobalt_dir;
  std::filesystem::path vesperkit_dir;
  std::filesystem::path pack_dir;
  std::filesystem::path build_dir;
  std::filesystem::path game_dir;
};

// The layout of the running executable.
Layout find_layout(bool setup_test);
// The same decision for an executable at `exe_path` (what find_layout uses).
Layout find_layout_for(const std::filesystem::path& exe_path, bool setup_test);

// `path` unchanged when it is plain ASCII; otherwise the system's short ASCII
// alias when there is one, else unchanged.
std::filesystem::path ascii_path(const std::filesystem::path& path);

// Whether something is at `path`: a status query that reports neither an
// error nor "not found". Never throws.
bool path_exists(const std::filesystem::path& path);

// Whether every byte of the path's text is ASCII.
bool is_ascii(const std::string& text);

}  // namespace velm
