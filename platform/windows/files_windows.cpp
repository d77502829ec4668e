// Atomic file replacement: write a temporary file beside the target, flush it
// to disk, then put it in the target's place in one step.
#include "platform/windows/platform_windows.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kTempMark[] = L".lng-tmp-";

// A name beside the target that no other writer uses at the same time.
std::wstring temp_name(const std::wstring& target) {
  static std::atomic<unsigned> s_counter{0};
  return target + kTempMark + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(s_counter.fetch_add(1));
}

// Removes the temporaries that interrupted saves of `target` left beside it.
// A writer still at work holds its temporary open without sharing, so the
// system refuses to delete that one: only leftovers go.
void remove_stale_temps(const std::wstring& target) {
  const size_t cut = target.find_last_of(L"\\/");
  const std::wstring folder = cut == std::wstring::npos ? L"" : target.substr(0, cut + 1);
  const std::wstring prefix = target.substr(folder.size()) + kTempMark;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((target + kTempMark + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // The pattern may also match a short (8.3) name: the long name must carry the mark.
    const bool ours = _wcsnicmp(found.cFileName, prefix.c_str(), prefix.size()) == 0;
    if (ours && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

bool write_all(HANDLE file, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr)) return false;
    p += written;
    size -= written;
  }
  return true;
}

// Writes `data` whole into a new temporary file beside `target` and flushes
// it to disk; on failure nothing is left behind and `*error` says why.
bool write_temp(const std::wstring& target, const void* data, size_t size, std::wstring* temp, DWORD* error) {
  *temp = temp_name(target);
  HANDLE file = CreateFileW(temp->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  bool ok = write_all(file, data, size) && FlushFileBuffers(file);
  DWORD saved = GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    saved = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temp->c_str());
    *error = saved;
  }
  return ok;
}

// Errors that an antivirus or indexer holding the file for a moment causes.
bool transient(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

constexpr int kAttempts = 5;
constexpr DWORD kRetryMs = 60;

// ReplaceFileW keeps the old file's attributes and security; a target that
// does not exist yet, or a volume that cannot replace, takes a plain move.
// `*temp_is_only_copy` is set when the old file is gone and the temporary
// file now holds the only copy of the data.
bool put_in_place(const std::wstring& temp, const std::wstring& target, bool replace_links,
                  bool* temp_is_only_copy) {
  DWORD error = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) Sleep(kRetryMs);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // A move replaces a link itself; ReplaceFileW would write through it.
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES &&
                        !(replace_links && (attributes & FILE_ATTRIBUTE_REPARSE_POINT));
    if (exists && ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                               nullptr)) {
      return true;
    }
    error = exists ? GetLastError() : ERROR_SUCCESS;
    // Without a backup name, this error means the old file is already gone.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) *temp_is_only_copy = true;
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    error = GetLastError();
    if (!transient(error)) break;
  }
  SetLastError(error);
  return false;
}

bool write_file(const std::string& path, const void* data, size_t size, bool replace_links, int* error) {
  std::wstring target = windows_widen(path);
  if (target.empty()) {
    if (error) *error = ERROR_INVALID_NAME;
    return false;
  }
  // Only a file is ever replaced: never a folder that has the name (a link
  // to one is replaced when links are).
  DWORD attributes = GetFileAttributesW(target.c_str());
  const bool link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(replace_links && link)) {
    if (error) *error = ERROR_ACCESS_DENIED;
    return false;
  }
  remove_stale_temps(target);
  std::wstring temp;
  DWORD saved = 0;
  if (!write_temp(target, data, size, &temp, &saved)) {
    // Never written in place instead: a full disk would leave a torn file.
    if (error) *error = saved == ERROR_ACCESS_DENIED ? kPlatformErrorFolderClosed : int(saved);
    return false;
  }
  bool temp_is_only_copy = false;
  if (!put_in_place(temp, target, replace_links, &temp_is_only_copy)) {
    saved = GetLastError();
    if (temp_is_only_copy) {
      // The data is only in the temporary file now: keep it, say where.
      std::fprintf(stderr, "Larkmoor Native: %s could not be replaced; its new contents are in %s\n", path.c_str(),
                   windows_narrow(temp).c_str());
    } else {
      DeleteFileW(temp.c_str());
    }
    if (error) *error = int(saved);
    return false;
  }
  return true;
}

}  // namespace

bool windows_write_file_atomic(const std::string& path, const void* data, size_t size, int* error) {
  return write_file(path, data, size, false, error);
}

bool platform_write_own_file(const std::string& path, const void* data, size_t size, int* error) {
  return write_file(path, data, size, true, error);
}

bool platform_write_file_new(const std::string& path, const void* data, size_t size, int* error) {
  const std::wstring target = windows_widen(path);
  if (target.empty()) {
    if (error) *error = ERROR_INVALID_NAME;
    return false;
  }
  // A name that is there (a folder too, which a move would report otherwise)
  // is taken; the move below still refuses one that appears meanwhile.
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (error) *error = ERROR_ALREADY_EXISTS;
    return false;
  }
  std::wstring temp;
  DWORD saved = 0;
  if (!write_temp(target, data, size, &temp, &saved)) {
    if (error) *error = int(saved);
    return false;
  }
  // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    saved = GetLastError();
    DeleteFileW(temp.c_str());
    if (error) *error = int(saved);
    return false;
  }
  return true;
}

bool platform_error_exists(int error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

void platform_remove_stale_temps(const std::string& folder) {
  const std::wstring wide = windows_widen(folder);
  if (wide.empty()) return;
  const std::wstring prefix = wide + L"\\";
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((prefix + L"*" + kTempMark + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // A writer at work holds its temporary without sharing: the system keeps it.
    const bool ours = std::wstring(found.cFileName).find(kTempMark) != std::wstring::npos;
    if (ours && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((prefix + found.cFileName).c_str());
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// Windows runs a file by its name (".exe"): there is no mark to set, only
// the file to find.
bool platform_make_executable(const std::string& path, int* error) {
  const std::wstring wide = windows_widen(path);
  const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  int problem = 0;
  if (attributes == INVALID_FILE_ATTRIBUTES) problem = wide.empty() ? ERROR_INVALID_NAME : int(GetLastError());
  else if (attributes & FILE_ATTRIBUTE_DIRECTORY) problem = ERROR_ACCESS_DENIED;
  if (problem != 0 && error) *error = problem;
  return problem == 0;
}

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

// Without administrator rights only Developer Mode allows links. Wine says
// yes and makes none, so the link itself is looked for.
bool platform_make_symlink(const std::string& target, const std::string& link, bool folder) {
  const std::wstring wide_link = windows_widen(link);
  const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  if (!CreateSymbolicLinkW(wide_link.c_str(), windows_widen(target).c_str(), flags)) return false;
  const DWORD attributes = GetFileAttributesW(wide_link.c_str());  // of the link, not its target
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

namespace {

// `path` in the form the wide file functions take past 260 characters: an
// absolute path with the "\\?\" prefix (which also turns off the rewriting
// of "/" and of "." and ".." parts, so those are resolved first).
std::wstring long_form(const std::wstring& path) {
  DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return path;
  std::wstring full(need, L'\0');
  DWORD n = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
  if (n == 0 || n >= need) return path;
  full.resize(n);
  if (full.rfind(L"\\\\", 0) == 0) return full.rfind(L"\\\\?\\", 0) == 0 ? full : L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

bool platform_list_folder(const std::string& folder, std::vector<PlatformFolderEntry>* out, int* error) {
  out->clear();
  std::wstring wide = windows_widen(folder);
  if (wide.empty()) {
    if (error) *error = ERROR_INVALID_NAME;
    return false;
  }
  std::wstring pattern = long_form(wide);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return true;  // an empty drive root has not even "."
    if (error) *error = int(e);
    return false;
  }
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    PlatformFolderEntry e;
    e.name = windows_narrow(name);
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    DWORD attributes = found.dwFileAttributes;
    if (link) attributes = GetFileAttributesW((pattern.substr(0, pattern.size() - 1) + name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      e.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      e.regular_file = !e.folder && !(attributes & FILE_ATTRIBUTE_DEVICE);
    }
    out->push_back(std::move(e));
  } while (FindNextFileW(find, &found));
  const DWORD last = GetLastError();
  FindClose(find);
  if (last != ERROR_NO_MORE_FILES) {
    if (error) *error = int(last);
    return false;
  }
  return true;
}
