#include "paths.h"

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
