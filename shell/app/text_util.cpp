/*
 * Plain text helpers over string views and paths: trimming blanks, ASCII lower case, UTF-8 text of
 * paths through u8string, and splitting a file's bytes into lines.
 */
#include "shell/app/text_util.h"

namespace velm {

std::string_view trim(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t");
  // A text of only blanks gives an empty view, so find_last_not_of below always finds a character.
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

std::string to_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string utf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::filesystem::path path_of(const std::string& utf8_text) {
  return std::filesystem::path(std::u8string(utf8_text.begin(), utf8_text.end()));
}

std::vector<std::string> split_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Stepping past the "\n" means a final "\n" adds no empty last line: "a\nb\n" gives "a" and
    // "b".
    start = end + 1;
  }
  return lines;
}

}  // namespace velm
