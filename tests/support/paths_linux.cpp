#include "paths.h"

#include <system_error>

bool lngtest_symlink(const std::filesystem::path& target, const std::filesystem::path& link, bool folder) {
  std::error_code ec;
  if (folder) {
    std::filesystem::create_directory_symlink(target, link, ec);
  } else {
    std::filesystem::create_symlink(target, link, ec);
  }
  return !ec;
}

std::vector<LngtestTypedPath> lngtest_system_typed_paths(const std::string& folder, const std::string& home) {
  return {
      {"a\\b.nds", folder + "/a\\b.nds"},  // a backslash is part of a name
      {"~\\x.nds", folder + "/~\\x.nds"},  // so "~\" is no HOME
      {"//games//a.nds", "/games/a.nds"},
      {"~//x.nds", home + "/x.nds"},
  };
}
