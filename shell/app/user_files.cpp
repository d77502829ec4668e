/*
 * Reads the user's files through the platform layer, capped at kUserFileCap, and builds the
 * warnings shown when a file is there but cannot be read.
 */
#include "shell/app/user_files.h"

#include "shell/app/text_util.h"

namespace velm {

PlatformRead read_user_file(const std::filesystem::path& path, std::string* out) {
  return platform_read_file(utf8(path), kUserFileCap, out);
}

std::string unreadable_files_message(const std::vector<UserFileRead>& reads) {
  std::string text;
  for (const UserFileRead& f : reads) {
    // Only reads marked unreadable add a paragraph, with a blank line between paragraphs.
    if (!f.read.unreadable()) continue;
    if (!text.empty()) text += "\n\n";
    text += f.name + " couldn't be read (" + f.read.reason + "). The launcher leaves it as it is, so the " + f.what +
            " you change now won't be saved.";
  }
  return text;
}

std::string unreadable_at_close_message(const UserFileRead& file) {
  return file.name + " couldn't be read (" + file.read.reason + "), so it was left as it is and your " + file.what +
         " weren't saved.";
}

}  // namespace velm
