// The user's own files of the shell, settings.toml and keybinds.ini: read
// through the platform layer (a regular file only, never waited on) and
// replaced atomically. A file that is there but cannot be read is reported
// once and never written at close, so the user's comments, mods, volume and
// controls in it stay as they are.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace velm {

// Far more than either file holds; a larger one is not the launcher's.
constexpr size_t kUserFileCap = 1u << 20;

// Reads a user file whole (at most kUserFileCap bytes).
PlatformRead read_user_file(const std::filesystem::path& path, std::string* out);

// How one file read at start-up went.
struct UserFileRead {
  std::string name;  // as the user sees it: "settings.toml"
  std::string what;  // what is in it: "settings", "controls"
  PlatformRead read;
};

// The one warning shown before the window for the files that are there but
// could not be read, a paragraph each; "" when every file was read or absent.
std::string unreadable_files_message(const std::vector<UserFileRead>& reads);

// The warning when a file that was read at start-up can no longer be read
// when the changes are saved.
std::string unreadable_at_close_message(const UserFileRead& file);

}  // namespace velm
