// Small text helpers shared by the shell's file readers.
#pragma once

#include <string>
#include <string_view>

namespace velm {

// Removes spaces and tabs at both ends.
std::string trim(std::string_view s);
// ASCII lower case; other bytes are kept.
std::string to_lower(std::string_view s);

}  // namespace velm
