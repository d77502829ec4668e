// Child processes: start with an argument vector (never a shell), output on a
// pipe or into a file, exit codes, and jobs.
//
// A job's program runs under a keeper of ours (job_keeper_linux.cpp) that
// holds the program's whole tree, setsid() and double forks included, and
// ends it on request, after the program has ended, and when the launcher
// dies. The launcher talks to the keeper over a socket; the keeper reports
// the program's start and its exit code.
//
// Every child gets only its standard input, output and error (and a keeper
// its socket): whatever else the launcher has open, however it was opened,
// is closed when the child's program starts.
#include "platform/linux/job_keeper_linux.h"
#include "platform/linux/platform_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Once a job's program has ended, what it left in the pipe is still read:
// until the pipe has been quiet this long, and never longer than the limit,
// so something it started that holds the pipe cannot keep the run going.
constexpr int kQuietAfterExitMs = 100;
constexpr auto kDrainLimit = std::chrono::milliseconds(1000);

// The pipe's buffer; 1 MiB is what an unprivileged process may ask for.
constexpr int kPipeBytes = 1 << 20;

}  // namespace

struct PlatformProcess {
  pid_t pid = -1;     // the program
  pid_t keeper = -1;  // a job's keeper, our child
  int out_fd = -1;
  int control = -1;   // a job's socket to its keeper
  bool job = false;
  // The program has ended (a job hears it from the keeper); read and wait
  // only, which never run at the same time.
  bool ended = false;
  Clock::time_point drain_until;
  std::mutex lock;  // guards the fields below against kill from another thread
  bool reaped = false;
  int exit_code = 0;
};

namespace {

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Descriptors the child gets as its standard input, output and error.
struct ChildFds {
  int in = -1, out = -1, err = -1;
  int pipe_read = -1;  // the launcher's end when output is piped
  int file = -1;
  int control = -1;      // a job: the keeper's end of the socket
  int our_control = -1;  // a job: the launcher's end

  void close_all() {
    close_fd(in), close_fd(pipe_read), close_fd(file), close_fd(control), close_fd(our_control);
    if (out >= 0 && out != file) close_fd(out);
    out = err = -1;
  }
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
      fds->close_all();
      return false;
    }
    // A roomier pipe than the default 64 KiB: a program that prints a lot
    // then waits on the reader far less often. Not having it costs only speed.
    fcntl(p[0], F_SETPIPE_SZ, kPipeBytes);
    fds->pipe_read = p[0];
    fds->out = fds->err = p[1];
  } else if (spawn.output == PLATFORM_OUTPUT_FILE) {
    // When the log cannot be opened the child simply shares our output.
    fds->file = open(spawn.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    fds->out = fds->err = fds->file;
  }
  if (spawn.job) {
    int s[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s) != 0) {
      *error = errno;
      fds->close_all();
      return false;
    }
    fds->our_control = s[0];
    fds->control = s[1];
  }
  return true;
}

// The child's descriptor table: `wanted[i]` becomes descriptor i (-1 keeps
// ours); everything else is closed when the program starts. Runs in the
// forked child, so only async-signal-safe calls.
int place_fds(const int* wanted, int count) {
  int high[4];
  // Copies above the targets first, so no placement overwrites a source.
  for (int i = 0; i < count; ++i) {
    high[i] = wanted[i] < 0 ? -1 : fcntl(wanted[i], F_DUPFD_CLOEXEC, 10);
    if (wanted[i] >= 0 && high[i] < 0) return errno;
  }
  for (int i = 0; i < count; ++i) {
    if (high[i] >= 0 && dup2(high[i], i) < 0) return errno;
  }
  if (close_range(unsigned(count), ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = count; fd < 65536; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return 0;
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void exec_child(const PlatformSpawn& spawn, const ChildFds& fds, char* const* argv,
                             char* const* envp, int report_fd) {
  // A job's keeper leads a process group of its own, so a terminal's
  // Ctrl+C reaches the launcher, which then ends the job its own way.
  if (spawn.job) setpgid(0, 0);
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int wanted[4] = {fds.in, fds.out, fds.err, fds.control};
  int err = place_fds(wanted, spawn.job ? 4 : 3);
  if (!err && !spawn.cwd.empty() && chdir(spawn.cwd.c_str()) != 0) err = errno;
  if (!err) {
    if (spawn.job) execve("/proc/self/exe", argv, envp);
    else execve(argv[0], argv, envp);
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

void reap(pid_t pid, int* status) {
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

// One message from a keeper; false when its socket has closed.
bool receive(int control, int32_t* kind, int32_t* value) {
  int32_t message[2];
  ssize_t n;
  do n = recv(control, message, sizeof message, MSG_WAITALL);
  while (n < 0 && errno == EINTR);
  if (n != sizeof message) return false;
  *kind = message[0];
  *value = message[1];
  return true;
}

void order_end(PlatformProcess* process) {
  char order = 'K';
  ssize_t ignored = send(process->control, &order, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  (void)ignored;
}

// The keeper's report of the program's end (or the keeper's own end, which
// takes the program with it).
void take_end(PlatformProcess* process) {
  int32_t kind = 0, value = 1;
  while (receive(process->control, &kind, &value) && kind != kKeeperExited) {
  }
  std::lock_guard<std::mutex> guard(process->lock);
  process->ended = true;
  process->exit_code = kind == kKeeperExited ? value : 1;
  process->drain_until = Clock::now() + kDrainLimit;
}

// The job's program as the keeper reports it: its process id, or -1 with
// the system error number in `*error`.
pid_t await_start(int control, int* error) {
  int32_t kind = 0, value = 0;
  if (!receive(control, &kind, &value)) {
    *error = EIO;
    return -1;
  }
  if (kind == kKeeperStarted && value > 0) return pid_t(value);
  *error = kind == kKeeperStartFailed && value > 0 ? value : EIO;
  return -1;
}

// The keeper's argument vector (its name, then the program's) and the
// child's environment: a copy of the launcher's taken under the environment's
// lock, with, for a keeper, the variable that tells it which descriptor is
// its socket.
struct KeeperCall {
  std::vector<char*> argv, envp;
  std::vector<std::string> environment;

  explicit KeeperCall(const PlatformSpawn& spawn) : environment(linux_env_snapshot()) {
    static char kName[] = "lng-job-keeper";
    argv.push_back(kName);
    for (const std::string& arg : spawn.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string prefix = std::string(linux_job_keeper_variable()) + "=";
    std::erase_if(environment, [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
    if (spawn.job) environment.push_back(prefix + std::to_string(kKeeperControlFd));
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
};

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
  KeeperCall keeper(spawn);

  ChildFds fds;
  if (!open_child_fds(spawn, &fds, error)) return nullptr;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    *error = errno;
    fds.close_all();
    return nullptr;
  }
  pid_t pid = fork();
  if (pid == 0) {
    exec_child(spawn, fds, spawn.job ? keeper.argv.data() : argv.data(), keeper.envp.data(), report[1]);
  }
  int fork_error = errno;
  close(report[1]);
  int our_control = fds.our_control, pipe_read = fds.pipe_read;
  fds.our_control = fds.pipe_read = -1;
  fds.close_all();  // the child's ends, ours no more
  if (pid < 0) {
    close(report[0]);
    close_fd(pipe_read), close_fd(our_control);
    *error = fork_error;
    return nullptr;
  }
  if (spawn.job) setpgid(pid, pid);
  // The report pipe closes on a successful exec; otherwise it carries errno.
  int child_error = 0;
  ssize_t n;
  do n = read(report[0], &child_error, sizeof child_error);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  pid_t program = pid;
  if (n != static_cast<ssize_t>(sizeof child_error) && spawn.job) {
    program = await_start(our_control, &child_error);
    if (program < 0) n = sizeof child_error;
  }
  if (n == static_cast<ssize_t>(sizeof child_error)) {
    int status;
    reap(pid, &status);
    close_fd(pipe_read), close_fd(our_control);
    *error = child_error;
    return nullptr;
  }
  auto* process = new PlatformProcess;
  process->pid = program;
  process->keeper = spawn.job ? pid : -1;
  process->out_fd = pipe_read;
  process->control = our_control;
  process->job = spawn.job;
  return process;
}

namespace {

int64_t read_some(int fd, void* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(fd, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

// The time left to wait for more output of a job whose program has ended; 0
// when reading is over.
int drain_timeout(const PlatformProcess* process) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(process->drain_until - Clock::now());
  if (left.count() <= 0) return 0;
  return int(std::min<long long>(left.count(), kQuietAfterExitMs));
}

}  // namespace

int64_t linux_process_read(PlatformProcess* process, void* buffer, size_t size) {
  if (process->out_fd < 0) return -1;
  if (!process->job) return read_some(process->out_fd, buffer, size);
  for (;;) {
    int timeout = -1;
    if (process->ended) {
      timeout = drain_timeout(process);
      if (timeout == 0) return 0;
    }
    pollfd fds[2] = {{process->out_fd, POLLIN, 0}, {process->control, POLLIN, 0}};
    int ready = poll(fds, process->ended ? 1 : 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (ready == 0) return 0;  // quiet since the program ended
    // The end first: under a flood of output the drain limit still starts.
    if (!process->ended && fds[1].revents) take_end(process);
    if (fds[0].revents) return read_some(process->out_fd, buffer, size);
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
  if (!process->job) {
    int status = 0;
    while (waitpid(process->pid, &status, 0) < 0) {
      if (errno != EINTR) return false;
    }
    std::lock_guard<std::mutex> guard(process->lock);
    process->reaped = true;
    process->exit_code = decode_status(status);
    if (exit_code) *exit_code = process->exit_code;
    return true;
  }
  if (!process->ended) take_end(process);
  // What the program left behind is ended with it, as closing a job does;
  // the keeper exits once nothing of the tree runs.
  {
    std::lock_guard<std::mutex> guard(process->lock);
    order_end(process);
  }
  int status = 0;
  reap(process->keeper, &status);
  std::lock_guard<std::mutex> guard(process->lock);
  process->reaped = true;
  if (exit_code) *exit_code = process->exit_code;
  return true;
}

void linux_process_kill(PlatformProcess* process) {
  std::lock_guard<std::mutex> guard(process->lock);
  if (process->reaped) return;
  if (process->job) order_end(process);
  else kill(process->pid, SIGKILL);
}

void linux_process_close(PlatformProcess* process) {
  if (process->job) {
    linux_process_kill(process);
    linux_process_wait(process, nullptr);
  }
  close_fd(process->out_fd);
  close_fd(process->control);
  delete process;
}

int64_t linux_process_id(const PlatformProcess* process) { return process->pid; }

// A zombie counts as gone: it has ended and only waits to be reaped.
bool platform_process_id_alive(int64_t id) {
  if (id <= 0 || kill(pid_t(id), 0) != 0) return false;
  std::FILE* stat = std::fopen(("/proc/" + std::to_string(id) + "/stat").c_str(), "re");
  if (!stat) return true;
  char text[512];
  const size_t n = std::fread(text, 1, sizeof text - 1, stat);
  std::fclose(stat);
  text[n] = '\0';
  const char* close = std::strrchr(text, ')');  // the name may hold anything, even ")"
  return close == nullptr || close[1] == '\0' || close[2] != 'Z';
}

void platform_process_id_kill(int64_t id) {
  if (id > 1) kill(pid_t(id), SIGKILL);  // never 0 or -1: kill() takes those as groups
}
