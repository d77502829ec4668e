// Line-preserving INI edits, written once and atomically.
#include "launcher/host/launcher_ini_edit.h"

#include <cstdio>
#include <cstring>

#include "launcher/host/launcher_user_file.h"
#include "platform/platform.h"
#include "util/outside_text.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The name of a "[name]" line, or false when the line is no section header.
// A header without "]" is named "" as the readers take it: what follows it
// counts with the lines before any header.
bool section_name(const std::string& line, std::string* name) {
  std::string t = launcher_ini_trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  *name = close == std::string::npos ? std::string() : launcher_ini_trim(t.substr(1, close - 1));
  return true;
}

// Whether `line` is `key`, white space and "=" (after a leading "#" when
// `commented`): the line the readers take as the key's.
bool is_key_line(const std::string& line, const std::string& key, bool commented) {
  size_t i = 0;
  while (i < line.size() && is_space(line[i])) ++i;
  if (commented) {
    if (i >= line.size() || line[i] != '#') return false;
    ++i;
    while (i < line.size() && is_space(line[i])) ++i;
  }
  if (line.size() - i < key.size() || !launcher_ini_equal(line.substr(i, key.size()), key)) return false;
  i += key.size();
  while (i < line.size() && is_space(line[i])) ++i;
  return i < line.size() && line[i] == '=';
}

}  // namespace

std::vector<std::string> launcher_split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string::npos ? text.size() : lf;
    // CRs that end a line (before its LF or the end of the text) are its line
    // ending, all of them: a line written back then reads back the same.
    size_t stop = end;
    while (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = lf == std::string::npos ? text.size() : lf + 1;
  }
  return lines;
}

std::string launcher_ini_trim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && is_space(text[b])) ++b;
  while (e > b && is_space(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string launcher_ini_clean(const std::string& text) {
  return outside_text::replaced(text, outside_text::Use::kText, ' ');
}

bool launcher_ini_equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool LauncherIniEdit::load(const std::string& path, std::string* error) {
  path_ = path;
  lines_.clear();
  changed_ = false;
  std::string text;
  PlatformRead r = launcher_read_user_file(path, kLauncherSettingsFileCap, &text);
  readable_ = !r.unreadable();
  existed_ = !r.absent();
  if (r.ok()) lines_ = launcher_split_lines(text);
  if (!readable_ && error) *error = r.reason;
  return readable_;
}

void LauncherIniEdit::start_with(const std::vector<std::string>& lines) {
  if (existed_ || !lines_.empty()) return;
  lines_ = lines;
  changed_ = true;
}

void LauncherIniEdit::set(const std::string& section, const std::string& key, const std::string& value,
                          const char* separator) {
  const std::string line = launcher_ini_clean(key) + separator + launcher_ini_clean(value);
  // Every block of the section: a section may appear more than once, and the
  // readers take a key's last line across all of them. The lines before the
  // first header are a block of the unnamed section.
  std::vector<std::pair<size_t, size_t>> blocks;
  std::string name, next;
  size_t begin = 0;
  for (size_t i = 0; i <= lines_.size(); ++i) {
    if (i < lines_.size() && !section_name(lines_[i], &next)) continue;
    if (launcher_ini_equal(name, section)) blocks.push_back({begin, i});
    name = next;
    begin = i + 1;
  }
  if (blocks.empty()) {
    if (!lines_.empty() && !lines_.back().empty()) lines_.push_back("");
    lines_.push_back("[" + launcher_ini_clean(section) + "]");
    lines_.push_back(line);
    changed_ = true;
    return;
  }
  replace_or_insert(blocks, launcher_ini_trim(key), line);
}

void LauncherIniEdit::replace_or_insert(const std::vector<std::pair<size_t, size_t>>& blocks, const std::string& key,
                                        const std::string& line) {
  // The key's last line is the one the readers use; without one, the last
  // commented-out line of the key takes the value.
  for (bool commented : {false, true}) {
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
      for (size_t i = block->second; i-- > block->first;) {
        if (!is_key_line(lines_[i], key, commented)) continue;
        if (lines_[i] != line) changed_ = true;
        lines_[i] = line;
        return;
      }
    }
  }
  const auto [begin, end] = blocks.back();
  size_t at = begin;
  for (size_t i = begin; i < end; ++i) {
    if (!launcher_ini_trim(lines_[i]).empty()) at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
  changed_ = true;
}

bool LauncherIniEdit::save(std::string* error) const {
  if (!readable_) {
    if (error) *error = kLauncherUnreadableNotWritten;
    launcher_note_write_failure(path_, kLauncherUnreadableNotWritten);
    return false;
  }
  if (!changed_) return true;
  std::string text;
  for (const std::string& l : lines_) text += l + "\n";
  int err = 0;
  if (!platform_write_file_atomic(path_, text.data(), text.size(), &err)) {
    if (error) *error = platform_error_text(err);
    launcher_note_write_failure(path_, platform_error_text(err));
    return false;
  }
  return true;
}

bool launcher_ini_write_key(const char* path, const char* section, const char* key, const char* value) {
  if (!path || !*path || !section || !key) return false;
  try {
    LauncherIniEdit edit;
    std::string error;
    if (!edit.load(path, &error)) {  // reported by the load; the file stays as it is
      launcher_note_write_failure(path, kLauncherUnreadableNotWritten);
      return false;
    }
    edit.set(section, key, value ? value : "");
    if (edit.save(&error)) return true;
  } catch (...) {
    std::fprintf(stderr, "[launcher] cannot update %s: out of memory\n", path);
  }
  return false;
}
