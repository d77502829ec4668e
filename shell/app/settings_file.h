#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

// settings.toml as a list of lines. Only section headers, `key = value` lines,
// comments and double-quoted strings are understood; every other line is kept
// verbatim so a rewrite preserves the user's comments, layout and unknown keys.
// Queries scan the lines each time: the file is small and read rarely.
//
// Sections and keys compare byte for byte. Lines before the first header
// belong to the section "". When a key occurs more than once in a section
// (which may itself be repeated), the first one from the top counts.
class SettingsFile {
 public:
  // Replaces the held lines with the file's lines, split at "\n" with one
  // trailing "\r" removed. A file that is absent or cannot be read leaves no
  // lines; the answer tells which (an unreadable file must not be saved over).
  PlatformRead load(const std::filesystem::path& path);
  // The same from the file's bytes.
  void load_text(std::string_view bytes);

  // Index of the first line holding `key` in a section named `section`.
  // `index` may be null.
  bool find(std::string_view section, std::string_view key, size_t* index) const;

  // The value with any trailing comment and surrounding blanks removed, and
  // unquoted when double-quoted; `fallback` when the key is absent.
  std::string get(std::string_view section, std::string_view key, const std::string& fallback) const;
  // `fallback` unless the whole value is a base-10 int with an optional sign.
  int get_int(std::string_view section, std::string_view key, int fallback) const;
  // `fallback` unless the value is exactly "true" or "false".
  bool get_bool(std::string_view section, std::string_view key, bool fallback) const;

  // `value` is written as given, so it must already be TOML: "true", "3" or
  // text(...). An existing line keeps its key spelling and its comment; a new
  // key goes after the section's last key line, or into a new section at the end.
  void set(std::string_view section, std::string_view key, const std::string& value);

  // `s` as a double-quoted string with backslashes and quotes escaped; nothing
  // else is escaped, matching what get() undoes.
  static std::string text(std::string_view s);

  const std::vector<std::string>& lines() const;

  // Each line followed by "\n": exactly the bytes the owner writes to disk.
  std::string serialize() const;

 private:
  void insert_key(std::string_view section, std::string_view key, const std::string& value);

  std::vector<std::string> lines_;
};

// The value of a `key = value` line from the text after its first "=": up to
// a "#" outside double quotes, trimmed, and unquoted when double-quoted, by
// the same rules as SettingsFile::get.
std::string toml_line_value(std::string_view after_equals);

}  // namespace velm
