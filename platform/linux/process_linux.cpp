// Child processes: start with an argument vector (never a shell), output on a
// pipe or into a file, exit codes, and jobs.
//
// A job is a process group led by the child. Cancelling kills the group, the
// end of a wait kills what the child left behind (as closing a job handle
// does), and the launcher's exit kills every live group. The child also gets
// SIGKILL when the thread that started it dies, which covers a crash of the
// launcher for the child itself.
#include "platform/linux/platform_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

struct PlatformProcess {
  pid_t pid = -1;
  int out_fd = -1;
  bool job = false;
  std::mutex lock;  // guards the fields below against kill from another thread
  bool reaped = false;
  int exit_code = 0;
};

namespace {

std::mutex s_jobs_lock;
std::vector<pid_t> s_jobs;

void kill_all_jobs() {
  std::lock_guard<std::mutex> guard(s_jobs_lock);
  for (pid_t group : s_jobs) kill(-group, SIGKILL);
  s_jobs.clear();
}

void add_job(pid_t group) {
  static std::once_flag s_registered;
  std::call_once(s_registered, [] { std::atexit(kill_all_jobs); });
  std::lock_guard<std::mutex> guard(s_jobs_lock);
  s_jobs.push_back(group);
}

void remove_job(pid_t group) {
  std::lock_guard<std::mutex> guard(s_jobs_lock);
  s_jobs.erase(std::remove(s_jobs.begin(), s_jobs.end(), group), s_jobs.end());
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Descriptors the child gets as its standard input, output and error.
struct ChildFds {
  int in = -1, out = -1, err = -1;
  int pipe_read = -1;  // the launcher's end when output is piped
  int file = -1;
};

bool open_child_fds(const PlatformSpawn& spawn, ChildFds* fds, int* error) {
  fds->in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fds->in < 0) {
    *error = errno;
    return false;
  }
  if (spawn.output == PLATFORM_OUTPUT_PIPE) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
      *error = errno;
      close_fd(fds->in);
      return false;
    }
    fds->pipe_read = p[0];
    fds->out = fds->err = p[1];
  } else if (spawn.output == PLATFORM_OUTPUT_FILE) {
    // When the log cannot be opened the child simply shares our output.
    fds->file = open(spawn.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    fds->out = fds->err = fds->file;
  }
  return true;
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void exec_child(const PlatformSpawn& spawn, const ChildFds& fds, char* const* argv,
                             int report_fd, pid_t parent) {
  if (spawn.job) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the launcher is already gone
  }
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int err = 0;
  if (dup2(fds.in, 0) < 0) err = errno;
  if (!err && fds.out >= 0 && dup2(fds.out, 1) < 0) err = errno;
  if (!err && fds.err >= 0 && dup2(fds.err, 2) < 0) err = errno;
  if (!err && !spawn.cwd.empty() && chdir(spawn.cwd.c_str()) != 0) err = errno;
  if (!err) {
    execv(argv[0], argv);
    err = errno;
  }
  ssize_t ignored = write(report_fd, &err, sizeof err);
  (void)ignored;
  _exit(127);
}

int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

PlatformProcess* linux_process_start(const PlatformSpawn& spawn, int* error) {
  int scratch = 0;
  if (!error) error = &scratch;
  if (spawn.argv.empty() || spawn.argv[0].empty()) {
    *error = ENOENT;
    return nullptr;
  }
  // Everything the child needs is built before fork: it may not allocate.
  std::vector<char*> argv;
  for (const std::string& arg : spawn.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  ChildFds fds;
  if (!open_child_fds(spawn, &fds, error)) return nullptr;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    *error = errno;
    close_fd(fds.in), close_fd(fds.pipe_read), close_fd(fds.out), close_fd(fds.file);
    return nullptr;
  }
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) exec_child(spawn, fds, argv.data(), report[1], parent);
  int fork_error = errno;
  close(report[1]);
  close_fd(fds.in);
  if (fds.pipe_read >= 0) close_fd(fds.out);  // our copy of the pipe's write end
  close_fd(fds.file);
  if (pid < 0) {
    close(report[0]);
    close_fd(fds.pipe_read);
    *error = fork_error;
    return nullptr;
  }
  if (spawn.job) {
    setpgid(pid, pid);  // also here, so the group exists before we might kill it
    add_job(pid);
  }
  // The report pipe closes on a successful exec; otherwise it carries errno.
  int child_error = 0;
  ssize_t n;
  do n = read(report[0], &child_error, sizeof child_error);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof child_error)) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (spawn.job) remove_job(pid);
    close_fd(fds.pipe_read);
    *error = child_error;
    return nullptr;
  }
  auto* process = new PlatformProcess;
  process->pid = pid;
  process->out_fd = fds.pipe_read;
  process->job = spawn.job;
  return process;
}

int64_t linux_process_read(PlatformProcess* process, void* buffer, size_t size) {
  if (process->out_fd < 0) return -1;
  for (;;) {
    ssize_t n = read(process->out_fd, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool linux_process_wait(PlatformProcess* process, int* exit_code) {
  {
    std::lock_guard<std::mutex> guard(process->lock);
    if (process->reaped) {
      if (exit_code) *exit_code = process->exit_code;
      return true;
    }
  }
  // Wait without reaping: while the child is a zombie its id cannot be reused,
  // so killing its group below cannot hit a stranger.
  siginfo_t info = {};
  while (waitid(P_PID, static_cast<id_t>(process->pid), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) return false;
  }
  std::lock_guard<std::mutex> guard(process->lock);
  if (process->job) kill(-process->pid, SIGKILL);
  int status = 0;
  while (waitpid(process->pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  if (process->job) remove_job(process->pid);
  process->reaped = true;
  process->exit_code = decode_status(status);
  if (exit_code) *exit_code = process->exit_code;
  return true;
}

void linux_process_kill(PlatformProcess* process) {
  std::lock_guard<std::mutex> guard(process->lock);
  if (process->reaped) return;
  kill(process->job ? -process->pid : process->pid, SIGKILL);
}

void linux_process_close(PlatformProcess* process) {
  {
    std::lock_guard<std::mutex> guard(process->lock);
    if (!process->reaped && process->job) kill(-process->pid, SIGKILL);
  }
  if (process->job) linux_process_wait(process, nullptr);
  close_fd(process->out_fd);
  delete process;
}

int64_t linux_process_id(const PlatformProcess* process) { return process->pid; }
