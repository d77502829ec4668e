// Reading a small text file whole, telling "not there" from "can't read":
// a file that exists but cannot be read must never be replaced by defaults.
#pragma once

#include <string>

enum LauncherFileRead {
  LAUNCHER_FILE_OK = 0,
  LAUNCHER_FILE_MISSING = 1,     // no such file: the caller may create it
  LAUNCHER_FILE_UNREADABLE = 2,  // it exists (or may exist) but could not be read
};

// Reads the whole file at `path` into `*text` (emptied first).
LauncherFileRead launcher_read_text_file(const char* path, std::string* text);

