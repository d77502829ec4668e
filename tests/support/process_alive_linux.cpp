#include "process_alive.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <string>

// A zombie counts as gone: it has ended and only waits to be reaped.
bool lngtest_process_alive(int64_t pid) {
  if (pid <= 0 || kill(pid_t(pid), 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

void lngtest_process_kill(int64_t pid) {
  if (pid > 1) kill(pid_t(pid), SIGKILL);  // never 0 or -1: kill() takes those as groups
}
