// The keeper of one job: a small process of ours between the launcher and
// the program of the job.
//
// Linux has no job object, and a process group or session does not hold a
// tree together: any descendant may call setsid() or fork twice to leave it.
// The keeper is a child subreaper, so every process of the tree that loses
// its parent is handed to the keeper rather than to init; the tree is then
// exactly the keeper's descendants, and the keeper can find and end all of
// them. It ends them when the launcher asks, and when the launcher is gone
// (its end of the control socket closes, SIGKILL included).
//
// The keeper is this same executable started again through /proc/self/exe,
// taken over by a constructor before anything else of the program runs, so
// it is a fresh single-threaded process of its own and every program that
// links this layer can start jobs.
#include "platform/linux/job_keeper_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

const char kKeeperVariable[] = "LNG_JOB_KEEPER";

bool send_message(int fd, int32_t kind, int32_t value) {
  int32_t message[2] = {kind, value};
  ssize_t n;
  do n = send(fd, message, sizeof message, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return n == sizeof message;
}

struct ProcInfo {
  pid_t parent = 0;
  bool dead = false;  // a zombie: it runs no more, it only waits to be reaped
};

// Parent and state of a process from /proc/<pid>/stat; false when it is gone.
bool read_proc(pid_t pid, ProcInfo* info) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  // The name in parentheses may hold anything, spaces and ')' included.
  const char* close_paren = std::strrchr(text, ')');
  if (!close_paren || close_paren[1] != ' ') return false;
  char state = close_paren[2];
  int parent = 0;
  if (std::sscanf(close_paren + 3, " %d", &parent) != 1) return false;
  info->parent = parent;
  info->dead = state == 'Z' || state == 'X';
  return true;
}

// Every live process below `root`.
std::vector<pid_t> live_descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  std::map<pid_t, bool> dead;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      long pid = std::strtol(entry->d_name, &end, 10);
      if (pid <= 0 || *end != '\0') continue;
      ProcInfo info;
      if (!read_proc(pid_t(pid), &info)) continue;
      children.emplace(info.parent, pid_t(pid));
      dead[pid_t(pid)] = info.dead;
    }
    closedir(proc);
  }
  std::vector<pid_t> out, queue = {root};
  while (!queue.empty()) {
    pid_t parent = queue.back();
    queue.pop_back();
    auto range = children.equal_range(parent);
    for (auto it = range.first; it != range.second; ++it) {
      queue.push_back(it->second);
      if (!dead[it->second]) out.push_back(it->second);
    }
  }
  return out;
}

// Kills `pid` only while it is still the process that was found below
// `parent`: a pid file descriptor pins the process, and a second look at its
// parent rules out a number that was reused meanwhile.
void kill_member(pid_t pid, pid_t parent) {
  int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    if (errno == ENOSYS) kill(pid, SIGKILL);
    return;
  }
  ProcInfo now;
  if (read_proc(pid, &now) && now.parent == parent) {
    syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
  }
  close(pidfd);
}

struct Keeper {
  int control = -1;
  int children_fd = -1;  // signalfd for SIGCHLD
  pid_t program = -1;
  bool program_ended = false;
  int program_code = 1;

  // Reaps every child that has ended (the program and adopted orphans).
  void reap() {
    int status;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
      if (pid != program || program_ended) continue;
      program_ended = true;
      program_code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
      send_message(control, kKeeperExited, program_code);
    }
  }

  // Kills the whole tree until nothing of it runs. A process forked while a
  // round was under way is found in the next one: its parent's death hands
  // it to the keeper.
  void end_tree() {
    for (int round = 0;; ++round) {
      std::vector<pid_t> members = live_descendants(getpid());
      if (members.empty()) break;
      for (pid_t pid : members) {
        ProcInfo info;
        if (read_proc(pid, &info)) kill_member(pid, info.parent);
      }
      reap();
      if (round > 0) usleep(1000);
    }
    reap();
  }

  [[noreturn]] void finish() {
    end_tree();
    // Whatever killed the program, the launcher hears how it ended.
    for (int i = 0; i < 1000 && !program_ended; ++i) {
      reap();
      if (!program_ended) usleep(1000);
    }
    _exit(0);
  }

  [[noreturn]] void serve() {
    for (;;) {
      pollfd fds[2] = {{control, POLLIN, 0}, {children_fd, POLLIN, 0}};
      int ready = poll(fds, 2, -1);
      if (ready < 0) {
        if (errno == EINTR) continue;
        finish();
      }
      if (fds[1].revents) {
        signalfd_siginfo info;
        while (read(children_fd, &info, sizeof info) > 0) {
        }
        reap();
      }
      if (fds[0].revents) {
        char order = 0;
        ssize_t n = recv(control, &order, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        // An order to end, or the launcher's end closed: it has gone.
        finish();
      }
    }
  }
};

[[noreturn]] void exec_program(char** argv, int report) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // should the keeper itself be killed
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE}) signal(sig, SIG_DFL);
  execv(argv[0], argv);
  int err = errno;
  ssize_t ignored = write(report, &err, sizeof err);
  (void)ignored;
  _exit(127);
}

[[noreturn]] void keeper_main(int control, char** program_argv) {
  Keeper keeper;
  keeper.control = control;
  fcntl(control, F_SETFD, FD_CLOEXEC);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // The launcher decides when the tree ends; a terminal's keys do not.
  for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE}) signal(sig, SIG_IGN);
  sigset_t children;
  sigemptyset(&children);
  sigaddset(&children, SIGCHLD);
  sigprocmask(SIG_BLOCK, &children, nullptr);
  keeper.children_fd = signalfd(-1, &children, SFD_CLOEXEC | SFD_NONBLOCK);

  int report[2];
  if (keeper.children_fd < 0 || pipe2(report, O_CLOEXEC) != 0) {
    send_message(control, kKeeperStartFailed, errno);
    _exit(1);
  }
  pid_t pid = fork();
  if (pid == 0) exec_program(program_argv, report[1]);
  int fork_error = errno;
  close(report[1]);
  // Only the program's tree holds its output from here on.
  int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd <= 2; ++fd) {
    if (null_fd >= 0) dup2(null_fd, fd);
    else close(fd);
  }
  if (pid < 0) {
    send_message(control, kKeeperStartFailed, fork_error);
    _exit(1);
  }
  int exec_error = 0;
  ssize_t n;
  do n = read(report[0], &exec_error, sizeof exec_error);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == sizeof exec_error) {
    int status;
    waitpid(pid, &status, 0);
    send_message(control, kKeeperStartFailed, exec_error);
    _exit(1);
  }
  keeper.program = pid;
  send_message(control, kKeeperStarted, int32_t(pid));
  keeper.reap();  // a program that ended at once
  keeper.serve();
}

// Runs before the program's own start-up: a keeper never reaches main().
__attribute__((constructor(101))) void become_keeper_when_asked(int argc, char** argv, char**) {
  const char* value = std::getenv(kKeeperVariable);
  if (!value) return;
  char* end = nullptr;
  long control = std::strtol(value, &end, 10);
  unsetenv(kKeeperVariable);  // neither the program nor a normal start sees it
  // Only the socket a launcher handed over counts; a stray variable in a
  // user's environment leaves this a normal start.
  struct stat st;
  if (*end != '\0' || control < 3 || control > 1000 || fstat(int(control), &st) != 0 || !S_ISSOCK(st.st_mode) ||
      argc < 2) {
    return;
  }
  keeper_main(int(control), argv + 1);
}

}  // namespace

const char* linux_job_keeper_variable() { return kKeeperVariable; }
