// Running part of a test as an ordinary user (POSIX only). The tests run as
// root here and in CI, and root reads and writes any file whatever its mode:
// a file the user cannot read only means something to someone else.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lngtest {

// The user the tests become: "nobody" on Debian.
constexpr uid_t kOrdinaryUser = 65534;

// Gives `owned` and everything below it to the ordinary user when this runs
// as root, so that user may work there; false when that failed.
inline bool give_to_ordinary_user(const std::filesystem::path& owned) {
  if (geteuid() != 0) return true;
  for (auto& e : std::filesystem::recursive_directory_iterator(owned)) {
    if (lchown(e.path().c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return false;
  }
  return lchown(owned.c_str(), kOrdinaryUser, kOrdinaryUser) == 0;
}

// Runs `body` as the ordinary user: in a child process that drops root after
// `owned` has been given to that user; directly when this is not root. The
// result is the body's (false when the child could not be made).
template <typename Body>
bool as_ordinary_user(const std::filesystem::path& owned, Body body) {
  if (geteuid() != 0) return body();
  if (!give_to_ordinary_user(owned)) return false;
  pid_t child = fork();
  if (child == 0) {
    bool ok = setgid(kOrdinaryUser) == 0 && setuid(kOrdinaryUser) == 0 && body();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The command line that runs `argv` as the ordinary user when this is root
// (through util-linux's setpriv, without root's supplementary groups).
inline std::vector<std::string> ordinary_user_command(const std::vector<std::string>& argv) {
  if (geteuid() != 0) return argv;
  std::vector<std::string> out = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kOrdinaryUser),
                                  "--regid=" + std::to_string(kOrdinaryUser), "--clear-groups", "--"};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

}  // namespace lngtest
