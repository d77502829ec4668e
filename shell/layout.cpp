/*
 * Works out where the launcher's files are. A "kit" entry beside the executable means a release
 * layout, with every path under that folder. Otherwise it uses the fixed developer checkout, which
 * setup_test turns into a test setup whose pack, build and game live under generated/setup-test.
 * ascii_path replaces a non-ASCII path with the platform's short form when one exists.
 */
#include "shell/layout.h"

#include "platform/platform.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

// The developer machine's fixed checkout folders.
const char kDevRoot[] = "/velm/velmrecomp";
const char kDevGameExe[] = "/velm/cobalt/runner/build-velm/cobalt_runner";
const char kDevRecompiler[] = "/velm/cobalt/recompiler/build/cobalt_recompile";
const char kDevCobalt[] = "/velm/cobalt";
const char kDevVesperkit[] = "/velm/vesperkit";

// Marks the layout as both installed and setup-enabled, and takes every path from the root.
Layout release_layout(const fs::path& root) {
  Layout l;
  l.root = root;
  l.game_dir = root / "game";
  l.game_exe = l.game_dir / "cobalt_runner";
  l.installed = true;
  l.setup_enabled = true;
  l.build_tool = root / "LarkmoorBuild";
  l.seeds_dir = root / "kit" / "seeds";
  l.recompiler = root / "kit" / "cobalt_recompile";
  l.cobalt_dir = root / "kit" / "cobalt";
  l.vesperkit_dir = root / "kit" / "vesperkit";
  l.pack_dir = root / "pack";
  l.build_dir = root / "build";
  return l;
}

// Leaves root and installed as the developer layout set them. The build tool comes from beside the
// executable, seeds come from generated/ingest, and the compiler kits come from the checkout. The
// pack, build and game folders move under generated/setup-test, away from kDevGameExe.
void switch_to_setup_test(Layout& l, const fs::path& exe_dir) {
  fs::path test = l.root / "generated" / "setup-test";
  l.setup_enabled = true;
  l.build_tool = exe_dir / "LarkmoorBuild";
  l.seeds_dir = l.root / "generated" / "ingest" / "seeds";
  l.recompiler = kDevRecompiler;
  l.cobalt_dir = kDevCobalt;
  l.vesperkit_dir = kDevVesperkit;
  l.pack_dir = test / "pack";
  l.build_dir = test / "build";
  l.game_dir = test / "game";
  l.game_exe = l.game_dir / "cobalt_runner";
}

}  // namespace

// An error from status counts as "not there", so a path that cannot be checked reads as absent.
bool path_exists(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status);
}

bool is_ascii(const std::string& text) {
  for (unsigned char c : text) {
    if (c > 127) return false;
  }
  return true;
}

// The result can still be non-ASCII: the path is returned unchanged when the platform gives no
// short form or an empty one.
fs::path ascii_path(const fs::path& path) {
  if (is_ascii(path.string())) return path;
  std::string short_form;
  if (!platform_short_path(path.string(), &short_form) || short_form.empty()) return path;
  return fs::path(short_form);
}

// setup_test is ignored when "kit" is found. Without it, the developer layout sets only root and
// game_exe.
Layout find_layout_for(const fs::path& exe_path, bool setup_test) {
  fs::path exe_dir = exe_path.parent_path();
  fs::path candidate = ascii_path(exe_dir);
  // Only the existence of "kit" matters: a file of that name counts too.
  if (path_exists(candidate / "kit")) return release_layout(candidate);
  Layout l;
  l.root = kDevRoot;
  l.game_exe = kDevGameExe;
  if (setup_test) switch_to_setup_test(l, exe_dir);
  return l;
}

Layout find_layout(bool setup_test) {
  return find_layout_for(fs::path(platform_exe_path()), setup_test);
}

}  // namespace velm
