// Shared helpers of the asset tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lng_assets_test {

// The directory comes from LNG_ASSETS_DIR at build time. Being inline, all test files share this
// one path.
inline const std::filesystem::path kAssetsDir = LNG_ASSETS_DIR;

// A missing or unreadable file gives an empty vector instead of an error, which the callers test
// for.
inline std::vector<unsigned char> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lng_assets_test
