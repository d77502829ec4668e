/*
 * Reads a whole file in binary mode, 4096 bytes at a time. A null or empty path, or ENOENT, is
 * missing; any other open failure or read error is unreadable, and the text is emptied.
 */
#include "launcher/host/launcher_text_file.h"

#include <cerrno>
#include <cstdio>

LauncherFileRead launcher_read_text_file(const char* path, std::string* text) {
  text->clear();
  if (path == nullptr || path[0] == '\0') return LAUNCHER_FILE_MISSING;
  errno = 0;
  std::FILE* f = std::fopen(path, "rb");
  // errno is cleared first so the ENOENT check reflects this fopen alone.
  if (f == nullptr) return errno == ENOENT ? LAUNCHER_FILE_MISSING : LAUNCHER_FILE_UNREADABLE;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    text->clear();
    return LAUNCHER_FILE_UNREADABLE;
  }
  return LAUNCHER_FILE_OK;
}
