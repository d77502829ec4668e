/*
 * Trims spaces and tabs from both ends of a view and lowers ASCII letters, keeping every other
 * byte.
 */
#include "shell/text_util.h"

namespace velm {

std::string_view trim(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(" \t");
  // For " ab\t", begin is 1 and end is 2, so the view is "ab".
  return s.substr(begin, end - begin + 1);
}

std::string to_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace velm
