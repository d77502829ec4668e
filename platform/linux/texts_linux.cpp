// How Linux spells file names, paths and errors.
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>

const char* platform_exe_suffix() { return ""; }
char platform_path_separator() { return '/'; }
char platform_path_list_separator() { return ':'; }
const char* platform_dev_root() { return ""; }
const char* platform_example_folder() { return "~/Games"; }

// Joins the number with the text from platform_error_text, so kPlatformErrorFolderClosed gets this
// layer's own words and not a system's.
std::string platform_error_label(int error) {
  return "system error " + std::to_string(error) + ": " + platform_error_text(error);
}

// EMFILE is this process's own descriptor limit; ENFILE is the limit for the whole system.
bool platform_error_out_of_handles(int error) { return error == EMFILE || error == ENFILE; }

namespace {

bool env_nonempty(const char* name) { return !platform_env_get(name).empty(); }

// Tries each folder of PATH in turn for `program`. An empty entry stands for the current folder
// ".", as in "/usr/bin::/bin" or a trailing ':'.
bool on_path(const char* program) {
  std::string path = platform_env_get("PATH");
  if (path.empty()) return false;
  for (size_t start = 0;;) {
    size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    // access with X_OK tests execute permission for the real user and group ids.
    if (access(candidate.c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

// SDL reaches the desktop portal over D-Bus, else runs zenity.
bool platform_desktop_dialog_available() {
  return env_nonempty("DBUS_SESSION_BUS_ADDRESS") || on_path("zenity");
}
