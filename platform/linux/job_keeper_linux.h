// The keeper of a job (job_keeper_linux.cpp) and how the launcher talks to
// it: over a stream socket, the keeper sends fixed messages of two 32-bit
// integers {kind, value}; the launcher sends one byte to have the tree ended
// (closing its end does the same).
#pragma once

#include <cstdint>

enum : int32_t {
  kKeeperStarted = 1,      // value: the program's process id
  kKeeperStartFailed = 2,  // value: the system error number
  kKeeperExited = 3,       // value: the program's exit code (128 + signal)
};

// The file descriptor of the keeper's control socket, as a decimal number.
const char* linux_job_keeper_variable();
// The number that descriptor has in the keeper.
constexpr int kKeeperControlFd = 3;
