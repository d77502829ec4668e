/*
 * Works out where the installation's pieces live, starting from the folder of the running
 * executable. If that folder, taken as an ASCII path where one exists, has a "kit" entry,
 * everything is laid out under it as a release. Otherwise the layout points at fixed developer
 * checkout folders below platform_dev_root(). The setup test then moves the setup tools and the
 * build output into a "generated/setup-test" tree below that checkout root. The helpers
 * path_exists, is_ascii and ascii_path are also used on their own.
 */
#include "shell/app/layout.h"

#include "platform/platform.h"
#include "shell/app/text_util.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

// The developer machine's fixed checkout folders, below the system's root
// ("C:" on Windows).
fs::path dev_path(const char* rest) { return fs::path(std::string(platform_dev_root()) + rest); }
// The suffix is appended to the whole of `rest`, so it lands on the last file name in it.
fs::path dev_exe(const char* rest) { return dev_path((std::string(rest) + platform_exe_suffix()).c_str()); }

// A program's file name as the system names executables.
std::string exe_name(const char* stem) { return std::string(stem) + platform_exe_suffix(); }

// Every path sits below `root`, and both `installed` and `setup_enabled` are on; this is the only
// place that sets `installed`.
Layout release_layout(const fs::path& root) {
  Layout l;
  l.root = root;
  l.game_dir = root / "game";
  l.game_exe = l.game_dir / exe_name("cobalt_runner");
  l.installed = true;
  l.setup_enabled = true;
  l.build_tool = root / exe_name("LarkmoorBuild");
  l.seeds_dir = root / "kit" / "seeds";
  l.recompiler = root / "kit" / exe_name("cobalt_recompile");
  l.cobalt_dir = root / "kit" / "cobalt";
  l.vesperkit_dir = root / "kit" / "vesperkit";
  l.pack_dir = root / "pack";
  l.build_dir = root / "build";
  return l;
}

// Only called on the developer layout, so `root` stays the checkout and `installed` stays false.
// The build tool is the one beside the running executable, the recompiler and kits come from the
// checkout, and pack, build and game all move under generated/setup-test.
void switch_to_setup_test(Layout& l, const fs::path& exe_dir) {
  fs::path test = l.root / "generated" / "setup-test";
  l.setup_enabled = true;
  l.build_tool = exe_dir / exe_name("LarkmoorBuild");
  l.seeds_dir = l.root / "generated" / "ingest" / "seeds";
  l.recompiler = dev_exe("/velm/cobalt/recompiler/build/cobalt_recompile");
  l.cobalt_dir = dev_path("/velm/cobalt");
  l.vesperkit_dir = dev_path("/velm/vesperkit");
  l.pack_dir = test / "pack";
  l.build_dir = test / "build";
  l.game_dir = test / "game";
  l.game_exe = l.game_dir / exe_name("cobalt_runner");
}

}  // namespace

bool path_exists(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  // The error_code overload of fs::status does not throw, so a permission error and a missing path
  // both come back as false.
  return !ec && fs::exists(status);
}

bool is_ascii(const std::string& text) {
  for (unsigned char c : text) {
    if (c > 127) return false;
  }
  return true;
}

// The path is converted to its UTF-8 text first, since is_ascii and the platform call both work on
// bytes.
fs::path ascii_path(const fs::path& path) {
  std::string text = utf8(path);
  if (is_ascii(text)) return path;
  std::string short_form;
  // A failed lookup or an empty alias falls back to the original path rather than to nothing.
  if (!platform_short_path(text, &short_form) || short_form.empty()) return path;
  return path_of(short_form);
}

Layout find_layout_for(const fs::path& exe_path, bool setup_test) {
  fs::path exe_dir = exe_path.parent_path();
  // The ASCII form becomes the release root, so every path derived from it stays ASCII whenever
  // the system has an alias.
  fs::path candidate = ascii_path(exe_dir);
  // Only the existence of "kit" matters: a file of that name counts too.
  if (path_exists(candidate / "kit")) return release_layout(candidate);
  // A developer layout starts with `installed` and `setup_enabled` false; only the setup test
  // turns setup on.
  Layout l;
  l.root = dev_path("/velm/velmrecomp");
  l.game_exe = dev_exe("/velm/cobalt/runner/build-velm/cobalt_runner");
  if (setup_test) switch_to_setup_test(l, exe_dir);
  return l;
}

Layout find_layout(bool setup_test) {
  return find_layout_for(path_of(platform_exe_path()), setup_test);
}

}  // namespace velm
