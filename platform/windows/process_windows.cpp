// Child processes: CreateProcessW with a quoted command line (never a shell),
// output on a pipe or into a file, exit codes, and jobs.
//
// A job is a job object that the child joins before it runs its first
// instruction (it starts suspended), so everything it starts belongs to the
// job too. Killing terminates the whole job; the end of a wait ends what the
// child left behind; the job object is made with KILL_ON_JOB_CLOSE, so when
// the launcher dies, however it dies, the system closes the handle and ends
// the tree.
#include "platform/windows/platform_windows.h"

#include <windows.h>

#include <mutex>

struct PlatformProcess {
  HANDLE process = nullptr;
  HANDLE job = nullptr;
  HANDLE out_read = nullptr;
  DWORD pid = 0;
  std::mutex lock;  // guards `reaped` and `exit_code` against kill from another thread
  bool reaped = false;
  int exit_code = 0;
  // For a job's pipe, on the reading thread: when the child was seen to have
  // ended, and when data last came (GetTickCount64 milliseconds).
  ULONGLONG ended_at = 0;
  ULONGLONG last_data = 0;
};

namespace {

// Child creation is serialised, and each child inherits exactly the handles
// meant for it, so two threads never hand their pipe ends to each other's
// child (which would keep a pipe open after its own child ended).
std::mutex s_starting;

void close_handle(HANDLE& h) {
  if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  h = nullptr;
}

// One argument as the C runtime of the started program splits it back:
// backslashes are literal unless a double quote follows them.
std::wstring quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    out.push_back(c);
    backslashes = 0;
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

std::wstring command_line(const std::vector<std::string>& argv) {
  std::wstring out;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i) out.push_back(L' ');
    out += quote(windows_widen(argv[i]));
  }
  return out;
}

// Handles the child gets as its standard input, output and error.
struct ChildHandles {
  HANDLE in = nullptr, out = nullptr, err = nullptr;
  HANDLE pipe_read = nullptr;  // the launcher's end when output is piped

  // Our copies of the child's ends: a pipe reaches its end only when every
  // writer has closed it.
  void close_child_ends() {
    if (err == out) err = nullptr;
    close_handle(in), close_handle(out), close_handle(err);
  }
};

// An inheritable copy of one of our standard handles; null when we have none.
HANDLE inheritable_std(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

bool open_child_handles(const PlatformSpawn& spawn, ChildHandles* h, DWORD* error) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  h->in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                      OPEN_EXISTING, 0, nullptr);
  if (h->in == INVALID_HANDLE_VALUE) {
    h->in = nullptr;
    *error = GetLastError();
    return false;
  }
  if (spawn.output == PLATFORM_OUTPUT_PIPE) {
    if (!CreatePipe(&h->pipe_read, &h->out, &inherit, 0) ||
        !SetHandleInformation(h->pipe_read, HANDLE_FLAG_INHERIT, 0)) {
      *error = GetLastError();
      h->close_child_ends();
      close_handle(h->pipe_read);
      return false;
    }
    h->err = h->out;
    return true;
  }
  if (spawn.output == PLATFORM_OUTPUT_FILE) {
    // Others may read the log while the child writes it. When it cannot be
    // opened the child simply shares our output.
    HANDLE file = CreateFileW(windows_widen(spawn.output_path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      h->out = h->err = file;
      return true;
    }
  }
  h->out = inheritable_std(STD_OUTPUT_HANDLE);
  h->err = inheritable_std(STD_ERROR_HANDLE);
  return true;
}

HANDLE make_job(DWORD* error) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) {
    *error = GetLastError();
    return nullptr;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    *error = GetLastError();
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// The list of handles the child may inherit; empty when the system cannot
// restrict inheritance (then every inheritable handle goes, which the start
// lock keeps to this child's own).
struct InheritList {
  std::vector<char> storage;
  LPPROC_THREAD_ATTRIBUTE_LIST list = nullptr;
  HANDLE handles[3] = {};

  bool init(const ChildHandles& h) {
    int count = 0;
    for (HANDLE one : {h.in, h.out, h.err}) {
      bool seen = false;
      for (int i = 0; i < count; ++i) seen = seen || handles[i] == one;
      if (one && !seen) handles[count++] = one;
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    if (size == 0) return false;
    storage.resize(size);
    list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      list = nullptr;
      return false;
    }
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                   sizeof(HANDLE) * count, nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list);
      list = nullptr;
      return false;
    }
    return true;
  }
  ~InheritList() {
    if (list) DeleteProcThreadAttributeList(list);
  }
};

bool create(const PlatformSpawn& spawn, const ChildHandles& h, bool suspended,
            PROCESS_INFORMATION* info, DWORD* error) {
  std::wstring application = windows_widen(spawn.argv[0]);
  std::wstring line = command_line(spawn.argv);
  std::wstring cwd = windows_widen(spawn.cwd);

  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  BOOL inherit = FALSE;
  InheritList handles;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = h.in;
  startup.StartupInfo.hStdOutput = h.out;
  startup.StartupInfo.hStdError = h.err;
  inherit = TRUE;
  if (handles.init(h)) startup.lpAttributeList = handles.list;
  DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT;
  if (suspended) flags |= CREATE_SUSPENDED;
  if (startup.lpAttributeList) flags |= EXTENDED_STARTUPINFO_PRESENT;
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, inherit, flags, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &startup.StartupInfo, info)) {
    *error = GetLastError();
    return false;
  }
  return true;
}

}  // namespace

PlatformProcess* windows_process_start(const PlatformSpawn& spawn, int* error) {
  int scratch = 0;
  if (!error) error = &scratch;
  if (spawn.argv.empty() || spawn.argv[0].empty()) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  DWORD err = 0;
  HANDLE job = nullptr;
  if (spawn.job && !(job = make_job(&err))) {
    *error = int(err);
    return nullptr;
  }
  ChildHandles h;
  PROCESS_INFORMATION info = {};
  bool started;
  {
    std::lock_guard<std::mutex> guard(s_starting);
    started = open_child_handles(spawn, &h, &err) && create(spawn, h, job != nullptr, &info, &err);
    h.close_child_ends();
  }
  if (!started) {
    close_handle(h.pipe_read);
    close_handle(job);
    *error = int(err);
    return nullptr;
  }
  if (job) {
    // Joined before it runs, so its children are born into the job.
    if (!AssignProcessToJobObject(job, info.hProcess)) {
      err = GetLastError();
      TerminateProcess(info.hProcess, 1);
      WaitForSingleObject(info.hProcess, INFINITE);
      close_handle(info.hThread);
      close_handle(info.hProcess);
      close_handle(h.pipe_read);
      close_handle(job);
      *error = int(err);
      return nullptr;
    }
    ResumeThread(info.hThread);
  }
  CloseHandle(info.hThread);
  auto* process = new PlatformProcess;
  process->process = info.hProcess;
  process->job = job;
  process->out_read = h.pipe_read;
  process->pid = info.dwProcessId;
  return process;
}

namespace {

// Once a job's program has ended, what it left in the pipe is still read:
// until the pipe has been quiet this long, and never longer than the limit,
// so something it started that holds the pipe cannot keep the run going (as
// on Linux).
constexpr ULONGLONG kQuietAfterExitMs = 100;
constexpr ULONGLONG kDrainLimitMs = 1000;
constexpr DWORD kPollMs = 10;

int64_t read_some(PlatformProcess* process, void* buffer, DWORD chunk) {
  DWORD n = 0;
  if (ReadFile(process->out_read, buffer, chunk, &n, nullptr)) return n;
  // Every writer has closed its end: the end of the output.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

// Whether the job still has processes that might write.
bool job_has_processes(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
  if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) {
    return true;
  }
  return info.ActiveProcesses > 0;
}

}  // namespace

int64_t windows_process_read(PlatformProcess* process, void* buffer, size_t size) {
  if (!process->out_read) return -1;
  DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
  if (!process->job) return read_some(process, buffer, chunk);
  // A job's pipe is read only when data is there, so the read can stop
  // waiting once the program has ended, whoever still holds the pipe.
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(process->out_read, nullptr, 0, nullptr, &available, nullptr)) {
      return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    const ULONGLONG now = GetTickCount64();
    if (available > 0) {
      process->last_data = now;
      return read_some(process, buffer, available < chunk ? available : chunk);
    }
    if (process->ended_at == 0 && WaitForSingleObject(process->process, 0) == WAIT_OBJECT_0) {
      process->ended_at = now;
      if (process->last_data < now) process->last_data = now;
    }
    if (process->ended_at != 0 &&
        (!job_has_processes(process->job) || now - process->last_data >= kQuietAfterExitMs ||
         now - process->ended_at >= kDrainLimitMs)) {
      // What was written just before the last writer ended still counts.
      if (PeekNamedPipe(process->out_read, nullptr, 0, nullptr, &available, nullptr) && available > 0) continue;
      return 0;
    }
    // Wakes at the program's end, or after a short wait for more output.
    if (process->ended_at) Sleep(kPollMs);
    else WaitForSingleObject(process->process, kPollMs);
  }
}

bool windows_process_wait(PlatformProcess* process, int* exit_code) {
  {
    std::lock_guard<std::mutex> guard(process->lock);
    if (process->reaped) {
      if (exit_code) *exit_code = process->exit_code;
      return true;
    }
  }
  if (WaitForSingleObject(process->process, INFINITE) != WAIT_OBJECT_0) return false;
  std::lock_guard<std::mutex> guard(process->lock);
  if (process->job) TerminateJobObject(process->job, 1);
  DWORD code = 1;
  if (!GetExitCodeProcess(process->process, &code)) code = 1;
  process->reaped = true;
  process->exit_code = int(code);
  if (exit_code) *exit_code = process->exit_code;
  return true;
}

// What a killed child reports: as on Linux, 128 + SIGKILL's number, so callers
// tell "we ended it" from a program's own failure (exit code 1).
constexpr UINT kKilledExitCode = 128 + 9;

void windows_process_kill(PlatformProcess* process) {
  std::lock_guard<std::mutex> guard(process->lock);
  if (process->reaped) return;
  if (process->job) {
    TerminateJobObject(process->job, kKilledExitCode);
  } else {
    TerminateProcess(process->process, kKilledExitCode);
  }
}

void windows_process_close(PlatformProcess* process) {
  {
    std::lock_guard<std::mutex> guard(process->lock);
    if (!process->reaped && process->job) TerminateJobObject(process->job, kKilledExitCode);
  }
  if (process->job) windows_process_wait(process, nullptr);
  close_handle(process->out_read);
  close_handle(process->job);
  close_handle(process->process);
  delete process;
}

int64_t windows_process_id(const PlatformProcess* process) { return process->pid; }

bool platform_process_id_alive(int64_t id) {
  if (id <= 0) return false;
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(id));
  if (!h) return false;
  const bool alive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return alive;
}

void platform_process_id_kill(int64_t id) {
  if (id <= 1) return;
  HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(id));
  if (!h) return;
  TerminateProcess(h, 1);
  CloseHandle(h);
}
