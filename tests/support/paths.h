// Paths in each system's own grammar, for tests of code that reads typed
// paths: what only one system's rules allow lives in its file.
#pragma once

#include <string>
#include <vector>

// A path typed while `folder` is shown with HOME at `home` (both absolute, in
// the system's form), and the path this system reads it as.
struct LngtestTypedPath {
  std::string typed, want;
};
// The typed paths only this system's grammar reads so: drives and
// backslashes on Windows, a backslash as a name's own character on Linux.
std::vector<LngtestTypedPath> lngtest_system_typed_paths(const std::string& folder, const std::string& home);
