#include "paths.h"

#include <windows.h>

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

// Without administrator rights only Developer Mode allows links. Wine says
// yes and makes none, so the link itself is looked for.
bool lngtest_symlink(const std::filesystem::path& target, const std::filesystem::path& link, bool folder) {
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) return false;
  DWORD attributes = GetFileAttributesW(link.c_str());  // of the link, not its target
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::vector<LngtestTypedPath> lngtest_system_typed_paths(const std::string& folder, const std::string& home) {
  const std::string drive = folder.substr(0, 2);  // "C:"
  return {
      {"\\games\\a.nds", drive + "\\games\\a.nds"},  // the shown folder's drive
      {"/games/a.nds", drive + "\\games\\a.nds"},
      {"D:/x/../y/", "D:\\y"},
      {"sub\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..", drive + "\\"},  // no higher than the drive
      {"~\\x.nds", home + "\\x.nds"},
  };
}
