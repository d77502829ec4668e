// Read-only views of whole files: a file mapping of a regular file.
#include "platform/windows/platform_windows.h"

#include <windows.h>

bool platform_view_file(const std::string& path, PlatformFileView* view, int* error) {
  *view = PlatformFileView{};
  std::wstring wide = windows_widen(path);
  // Without write sharing, the open fails while another process has the file open for writing, and
  // blocks writers while it is held.
  HANDLE file = wide.empty() ? INVALID_HANDLE_VALUE
                             : CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  int problem = wide.empty() ? int(ERROR_FILE_NOT_FOUND) : 0;
  if (file == INVALID_HANDLE_VALUE && problem == 0) problem = int(GetLastError());
  LARGE_INTEGER size{};
  if (problem == 0 && GetFileType(file) != FILE_TYPE_DISK) problem = int(ERROR_INVALID_FUNCTION);
  if (problem == 0 && !GetFileSizeEx(file, &size)) problem = int(GetLastError());
  // Empty files are refused, since a mapping of zero bytes cannot be made, and so are sizes a
  // size_t cannot hold.
  if (problem == 0 && (size.QuadPart <= 0 || uint64_t(size.QuadPart) > SIZE_MAX)) problem = int(ERROR_INVALID_DATA);
  HANDLE mapping = nullptr;
  if (problem == 0) {
    mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) problem = int(GetLastError());
  }
  const void* data = nullptr;
  if (mapping) {
    data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (!data) problem = int(GetLastError());
    CloseHandle(mapping);  // the view keeps the mapping
  }
  // The file handle can close now: the view stays valid on its own.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (problem != 0) {
    if (error) *error = problem;
    return false;
  }
  view->data = static_cast<const unsigned char*>(data);
  view->size = size_t(size.QuadPart);
  return true;
}

void platform_end_view(PlatformFileView* view) {
  // The view is reset even when there was nothing to unmap, so calling this twice is harmless.
  if (view->data) UnmapViewOfFile(view->data);
  *view = PlatformFileView{};
}
