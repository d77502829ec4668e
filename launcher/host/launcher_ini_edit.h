// Line-preserving edits of the framework's INI files (config.ini, the
// hotkey file, console bind files). Every line the launcher does not own is
// kept as it stands; a batch of key changes is written once, atomically.
//
// A file that exists but cannot be read is never replaced: its edits are
// refused, so an unreadable file is not overwritten with a few keys (and it
// is reported, launcher_user_file.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

// Splits text into lines at LF, dropping a CR before each LF; a last line
// without LF is kept, an empty text gives no lines.
std::vector<std::string> launcher_split_lines(const std::string& text);

// A value or name as it may stand on one INI line: every character the
// outside-text check refuses (line breaks and other control characters, bytes
// that are not UTF-8) becomes a space.
std::string launcher_ini_clean(const std::string& text);

// `text` without the white space every reader and writer of these files
// skips around a line, a name or a value: space, tab, CR, LF, VT and FF.
std::string launcher_ini_trim(const std::string& text);

// Whole-text equality ignoring ASCII case.
bool launcher_ini_equal(const std::string& a, const std::string& b);

class LauncherIniEdit {
 public:
  // Reads `path`; false (with `*error`) when it exists but cannot be read,
  // after which set() still works on an empty document but save() refuses.
  bool load(const std::string& path, std::string* error);

  // Replaces or adds "key = value" in `section` (names ignore case): the
  // key's last line (the one every reader of these files uses, also when the
  // section appears twice), else its last commented-out line, else a new line
  // after the last non-empty line of the section's last block; a missing
  // section is appended after one empty line.
  // An empty `section` means the lines before the first section header (for
  // flat "key=value" files); `separator` is what stands between key and value.
  void set(const std::string& section, const std::string& key, const std::string& value,
           const char* separator = " = ");

  // Starts a file that does not exist yet with these lines (a header).
  void start_with(const std::vector<std::string>& lines);
  bool existed() const { return existed_; }

  // Writes every line back (each ending in LF) in one atomic replace; does
  // nothing when nothing changed. False with `*error` when the write failed
  // or the file could not be read first.
  bool save(std::string* error) const;

  bool changed() const { return changed_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void replace_or_insert(const std::vector<std::pair<size_t, size_t>>& blocks, const std::string& key,
                         const std::string& line);

  std::string path_;
  std::vector<std::string> lines_;
  bool readable_ = true;
  bool existed_ = false;
  bool changed_ = false;
};

// One key written at once through LauncherIniEdit; true on success, false
// when the file could not be read or written (the reason goes to standard error).
bool launcher_ini_write_key(const char* path, const char* section, const char* key, const char* value);
