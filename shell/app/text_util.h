// Small text helpers shared by the shell's file readers.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

// `s` without spaces and tabs at both ends (anything else, a BOM or a stray
// "\r", is content). A view into `s`.
std::string_view trim(std::string_view s);
// ASCII lower case; other bytes are kept.
std::string to_lower(std::string_view s);

// A path's UTF-8 text and the path of a UTF-8 text. Paths keep the system's
// own encoding inside (UTF-16 on Windows), so texts cross over only here.
std::string utf8(const std::filesystem::path& path);
std::filesystem::path path_of(const std::string& utf8_text);

// `bytes` split into lines at "\n", one trailing "\r" removed from each; a
// last line without "\n" counts, an empty text has no lines.
std::vector<std::string> split_lines(std::string_view bytes);


}  // namespace velm
