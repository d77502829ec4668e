// Files: atomic replacement, opening only regular files for reading.
//
// A replacement is written to a temporary file beside the target, flushed to
// disk and renamed over it. The temporary file is locked while it is written,
// so a later save can tell a crashed writer's leftover (no lock) from a
// writer still at work, and removes only the former.
#include "platform/linux/platform_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr char kTempMark[] = ".lng-tmp-";

// A symbolic link keeps pointing where the user put it: write its target.
std::string resolve_link(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved = real;
  std::free(real);
  return resolved;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Read-only for the user: no write permission for us, or no write bit at all
// (the check that still means something for root, who may write anything).
bool user_made_read_only(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// Removes temporaries of `name` (of every file when `name` is empty) in
// `folder` that no writer holds any more.
void remove_stale_temps(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = name + kTempMark;
  while (dirent* entry = readdir(dir)) {
    const bool ours = name.empty() ? std::strstr(entry->d_name, kTempMark) != nullptr
                                   : std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0;
    if (!ours) continue;
    std::string path = folder + "/" + entry->d_name;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlink(path.c_str());
    }
    close(fd);
  }
  closedir(dir);
}

// Creates a fresh, locked temporary file beside `target`. The mode 0666 lets
// the system apply the user's umask and the folder's default ACL, so nothing
// here has to read (or change) the process-wide umask.
int create_temp(const std::string& target, std::string* temp) {
  static std::atomic<unsigned> s_counter{0};
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 64; ++attempt) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                              (static_cast<unsigned long long>(getpid()) << 32) ^
                              (s_counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string suffix;
    for (int i = 0; i < 6; ++i, seed /= 36) suffix += kAlphabet[seed % 36];
    *temp = target + kTempMark + suffix;
    int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      flock(fd, LOCK_EX);  // never blocks: the file is new and only ours
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

void sync_folder(const std::string& target) {
  int dir = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

bool write_replacement(const std::string& target, const struct stat* old, const void* data, size_t size,
                       int* error) {
  std::string temp;
  int fd = create_temp(target, &temp);
  if (fd < 0) {
    // Never written in place instead: a full disk would leave a torn file.
    const int saved = errno;
    if (error) *error = saved == EACCES || saved == EPERM ? kPlatformErrorFolderClosed : saved;
    return false;
  }
  bool ok = true;
  if (old) {
    // The replacement keeps the old file's permissions and, where allowed, its owner.
    ok = fchmod(fd, old->st_mode & 07777) == 0;
    if (ok && (old->st_uid != geteuid() || old->st_gid != getegid())) {
      if (fchown(fd, old->st_uid, old->st_gid) != 0) errno = 0;
    }
  }
  ok = ok && write_all(fd, data, size) && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    if (error) *error = saved;
    return false;
  }
  sync_folder(target);  // makes the rename itself durable; a failure here loses nothing
  return true;
}

}  // namespace

bool platform_write_file_new(const std::string& path, const void* data, size_t size, int* error) {
  std::string temp;
  const int fd = create_temp(path, &temp);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  bool ok = write_all(fd, data, size) && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  // The name is given without replacing: renameat2 where the file system
  // has it, else a hard link (both refuse a name that is taken).
  if (ok && renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    const bool unsupported = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
    if (!unsupported || link(temp.c_str(), path.c_str()) != 0) {
      ok = false;
      saved = errno;
    }
  }
  unlink(temp.c_str());  // gone after the rename; the link's second name otherwise
  if (!ok) {
    if (error) *error = saved;
    return false;
  }
  sync_folder(path);
  return true;
}

bool platform_write_own_file(const std::string& path, const void* data, size_t size, int* error) {
  struct stat st;
  const bool there = lstat(path.c_str(), &st) == 0;
  if (!there && errno != ENOENT) {
    if (error) *error = errno;
    return false;
  }
  if (there && S_ISDIR(st.st_mode)) {
    if (error) *error = EISDIR;
    return false;
  }
  // Whatever else was put at the name (a link, a FIFO) is replaced by the
  // rename, never written through.
  remove_stale_temps(folder_of(path), name_of(path));
  return write_replacement(path, there && S_ISREG(st.st_mode) ? &st : nullptr, data, size, error);
}

bool platform_error_exists(int error) { return error == EEXIST; }

void platform_remove_stale_temps(const std::string& folder) { remove_stale_temps(folder, ""); }

bool linux_write_file_atomic(const std::string& path, const void* data, size_t size, int* error) {
  std::string target = resolve_link(path);
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) {
    if (error) *error = errno;
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A folder, FIFO or device where the file should be is the user's, not ours to replace.
    if (error) *error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (exists && user_made_read_only(target, st)) {
    if (error) *error = EACCES;
    return false;
  }
  remove_stale_temps(folder_of(target), name_of(target));
  return write_replacement(target, exists ? &st : nullptr, data, size, error);
}

namespace {

void refuse(PlatformRead* refusal, PlatformReadStatus status, std::string reason) {
  if (!refusal) return;
  refusal->status = status;
  refusal->reason = std::move(reason);
}

// Why `path` did not open: nothing there, or a link whose target is gone
// (which is the user's link, so it is there).
void refuse_open(const std::string& path, int error, PlatformRead* refusal) {
  struct stat st;
  if ((error == ENOENT || error == ENOTDIR) && lstat(path.c_str(), &st) != 0) {
    refuse(refusal, PLATFORM_READ_ABSENT, platform_error_text(error));
  } else if (error == ENOENT && S_ISLNK(st.st_mode)) {
    refuse(refusal, PLATFORM_READ_FAILED, "it is a link to a file that is not there");
  } else {
    refuse(refusal, PLATFORM_READ_FAILED, platform_error_text(error));
  }
}

}  // namespace

std::FILE* linux_open_regular_file(const std::string& path, int* error, PlatformRead* refusal) {
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int problem = errno;
    if (error) *error = problem;
    refuse_open(path, problem, refusal);
    return nullptr;
  }
  struct stat st;
  int problem = 0;
  if (fstat(fd, &st) != 0) {
    problem = errno;
    refuse(refusal, PLATFORM_READ_FAILED, platform_error_text(problem));
  } else if (S_ISDIR(st.st_mode)) {
    problem = EISDIR;
    refuse(refusal, PLATFORM_READ_NOT_REGULAR, "it is a folder");
  } else if (!S_ISREG(st.st_mode)) {
    problem = EINVAL;
    refuse(refusal, PLATFORM_READ_NOT_REGULAR, "it is not a regular file");
  }
  // Reads of a regular file never block anyway; drop the flag for plain stdio use.
  if (problem == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    problem = errno;
    refuse(refusal, PLATFORM_READ_FAILED, platform_error_text(problem));
  }
  std::FILE* file = problem == 0 ? fdopen(fd, "rb") : nullptr;
  if (!file) {
    if (problem == 0) {
      problem = errno;
      refuse(refusal, PLATFORM_READ_FAILED, platform_error_text(problem));
    }
    close(fd);
    if (error) *error = problem;
  }
  return file;
}

void linux_prefault(void* data, size_t size) {
  // Whole pages inside the block only: its first and last may be shared.
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
  const uintptr_t begin = (uintptr_t(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (uintptr_t(data) + size) & ~(page - 1);
  // MADV_POPULATE_WRITE (Linux 5.14); an older kernel refuses it, which is fine.
  constexpr int kPopulateWrite = 23;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, kPopulateWrite);
}

bool linux_file_identity(std::FILE* file, PlatformFileId* out) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0) return false;
  out->volume = static_cast<uint64_t>(st.st_dev);
  out->index = static_cast<uint64_t>(st.st_ino);
  out->size = static_cast<uint64_t>(st.st_size);
  out->mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

std::FILE* linux_open_file(const std::string& path, const char* mode) {
  // "e": the descriptor is opened close-on-exec.
  return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

bool platform_make_executable(const std::string& path, int* error) {
  struct stat st;
  int problem = 0;
  if (stat(path.c_str(), &st) != 0) {
    problem = errno;
  } else if (!S_ISREG(st.st_mode)) {
    problem = EINVAL;
  } else {
    // Whoever may read it may run it: an execute bit beside each read bit.
    const mode_t mode = (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2);
    if (mode != (st.st_mode & 07777) && chmod(path.c_str(), mode) != 0) problem = errno;
  }
  if (problem != 0 && error) *error = problem;
  return problem == 0;
}

bool platform_make_symlink(const std::string& target, const std::string& link, bool) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool platform_list_folder(const std::string& folder, std::vector<PlatformFolderEntry>* out, int* error) {
  out->clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    if (error) *error = errno;
    return false;
  }
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    PlatformFolderEntry e;
    e.name = name;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, 0) == 0) {
      e.regular_file = S_ISREG(st.st_mode);
      e.folder = S_ISDIR(st.st_mode);
    }
    out->push_back(std::move(e));
    errno = 0;
  }
  const int saved = errno;
  closedir(dir);
  if (saved != 0) {
    if (error) *error = saved;
    return false;
  }
  return true;
}
