// C streams on Windows: UTF-16 paths, 64-bit offsets.
#include "platform/windows/platform_windows.h"

#include <fcntl.h>
#include <cerrno>
#include <io.h>
#include <stdio.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <utility>

// "N": the handle is not inherited by programs started later.
std::FILE* windows_open_file(const std::string& path, const char* mode) {
  // A null mode yields null without setting errno.
  if (!mode) return nullptr;
  // The "N" suffix is appended before widening, so the system sees a mode such as "rbN".
  std::wstring wide_path = windows_widen(path), wide_mode = windows_widen(std::string(mode) + "N");
  // An empty path, or a path or mode the converter returns empty for, is reported as ENOENT rather
  // than passed to _wfopen.
  if (wide_path.empty() || wide_mode.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  return _wfopen(wide_path.c_str(), wide_mode.c_str());
}

namespace {

// The refusal record is optional: callers that pass null get only the error number.
void refuse(PlatformRead* refusal, PlatformReadStatus status, std::string reason) {
  if (!refusal) return;
  refusal->status = status;
  refusal->reason = std::move(reason);
}

}  // namespace

// A regular file only: a folder (which CreateFileW opens only when asked to)
// or a device, pipe or console is refused. Reading a disk file never blocks.
std::FILE* windows_open_regular_file(const std::string& path, int* error, PlatformRead* refusal) {
  std::wstring wide = windows_widen(path);
  // Attributes are read before opening, so a folder can be refused without asking CreateFileW for
  // backup semantics.
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  int problem = 0;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Only file-not-found and path-not-found count as absent; access denied or a bad name is a
    // failure, and an empty path is treated as not found.
    problem = wide.empty() ? ERROR_FILE_NOT_FOUND : int(GetLastError());
    const bool nothing = problem == ERROR_FILE_NOT_FOUND || problem == ERROR_PATH_NOT_FOUND;
    refuse(refusal, nothing ? PLATFORM_READ_ABSENT : PLATFORM_READ_FAILED, platform_error_text(problem));
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    problem = ERROR_ACCESS_DENIED;  // what CreateFileW itself says of a folder
    refuse(refusal, PLATFORM_READ_NOT_REGULAR, "it is a folder");
  } else {
    // Other processes may keep writing, renaming or deleting the file while this handle is open.
    h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // Something is there (a link whose target is gone, a locked file): never absent.
      problem = int(GetLastError());
      refuse(refusal, PLATFORM_READ_FAILED, platform_error_text(problem));
    } else if (GetFileType(h) != FILE_TYPE_DISK) {
      problem = ERROR_INVALID_FUNCTION;
      refuse(refusal, PLATFORM_READ_NOT_REGULAR, "it is not a regular file");
    }
  }
  std::FILE* file = nullptr;
  // Reaching here with problem 0 means h is an open disk-file handle.
  if (problem == 0) {
    // On success the descriptor takes over the handle; on failure h is still ours and is closed
    // below.
    int fd = _open_osfhandle(intptr_t(h), _O_RDONLY | _O_BINARY);
    if (fd >= 0) {
      h = INVALID_HANDLE_VALUE;  // the descriptor owns it now
      file = _fdopen(fd, "rb");
      // Closing the descriptor also closes the handle it owns, which is why h was cleared above.
      if (!file) _close(fd);
    }
    if (!file) {
      // Both conversion failures are reported as out of memory.
      problem = ERROR_NOT_ENOUGH_MEMORY;
      refuse(refusal, PLATFORM_READ_FAILED, platform_error_text(problem));
    }
  }
  // This releases the handle on every path that did not hand it over, including a non-disk handle.
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  // The error is written only on failure and left untouched on success.
  if (!file && error) *error = problem;
  return file;
}

bool windows_file_identity(std::FILE* file, PlatformFileId* out) {
  HANDLE h = file ? HANDLE(_get_osfhandle(_fileno(file))) : INVALID_HANDLE_VALUE;
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
  out->volume = info.dwVolumeSerialNumber;
  // Volume and index together identify the file independently of the path; for example, high 1 and
  // low 2 give 0x100000002.
  out->index = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  out->size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // 100 ns ticks since 1601 to nanoseconds since 1970.
  int64_t ticks = int64_t((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                          info.ftLastWriteTime.dwLowDateTime);
  // Write times before 1970 come out negative.
  out->mtime_ns = (ticks - 116444736000000000LL) * 100;
  return true;
}

int64_t platform_stream_size(std::FILE* file) {
  // The stream is left at offset 0 whatever its position was before; -1 reports a failed seek or
  // tell.
  if (!file || _fseeki64(file, 0, SEEK_END) != 0) return -1;
  const int64_t n = _ftelli64(file);
  if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
  return n;
}

bool platform_stream_seek(std::FILE* file, uint64_t offset) {
  // Offsets above INT64_MAX are refused before the cast, since _fseeki64 takes a signed offset.
  return file && offset <= uint64_t(INT64_MAX) && _fseeki64(file, int64_t(offset), SEEK_SET) == 0;
}

bool platform_stream_truncate(std::FILE* file) {
  if (!file) {
    errno = EBADF;
    return false;
  }
  // Flushing first puts buffered writes in the file, so the file is cut at the logical position
  // and nothing after it survives.
  if (std::fflush(file) != 0) return false;
  const int64_t at = _ftelli64(file);
  if (at < 0) return false;
  // _chsize_s returns its error instead of setting errno, so it is copied over.
  errno_t failed = _chsize_s(_fileno(file), at);
  if (failed != 0) {
    errno = failed;
    return false;
  }
  return true;
}

void platform_stdout_binary() {
  // The flush makes text already buffered go out in the old mode before the switch.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::vector<std::string> platform_arguments(int argc, char** argv) {
  int count = 0;
  // The argv given is used only when the system cannot split its own UTF-16 command line, which
  // keeps characters outside the ANSI code page intact.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(windows_narrow(wide[i]));
  LocalFree(wide);
  return out;
}
