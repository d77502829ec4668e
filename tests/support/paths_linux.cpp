#include "paths.h"

std::vector<LngtestTypedPath> lngtest_system_typed_paths(const std::string& folder, const std::string& home) {
  return {
      {"a\\b.nds", folder + "/a\\b.nds"},  // a backslash is part of a name
      {"~\\x.nds", folder + "/~\\x.nds"},  // so "~\" is no HOME
      {"//games//a.nds", "/games/a.nds"},
      {"~//x.nds", home + "/x.nds"},
  };
}
