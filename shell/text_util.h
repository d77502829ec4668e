// Small text helpers shared by the shell's file readers.
#pragma once

#include <string>
#include <string_view>

namespace velm {

// `s` without spaces and tabs at both ends (anything else, a BOM or a stray
// "\r", is content). A view into `s`.
std::string_view trim(std::string_view s);
// ASCII lower case; other bytes are kept.
std::string to_lower(std::string_view s);

}  // namespace velm
