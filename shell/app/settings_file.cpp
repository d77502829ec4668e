#include "shell/app/settings_file.h"

#include "shell/app/text_util.h"
#include "shell/app/user_files.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

namespace velm {
namespace {

enum class LineKind { blank, comment, header, key, other };

struct LineInfo {
  LineKind kind = LineKind::other;
  std::string_view name;  // section of a header, key of a key line
};

LineInfo classify(std::string_view line) {
  const std::string_view t = trim(line);
  if (t.empty()) return {LineKind::blank, {}};
  if (t.front() == '#') return {LineKind::comment, {}};
  if (t.front() == '[') {
    // Any run of "[" opens the name, so "[[mods]]" and "[ mods ]" both name mods.
    std::string_view name = t.substr(std::min(t.find_first_not_of('['), t.size()));
    return {LineKind::header, trim(name.substr(0, name.find(']')))};
  }
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {LineKind::other, {}};
  return {LineKind::key, trim(line.substr(0, eq))};
}

// Where the value starting at `from` ends: the "#" opening a trailing comment,
// or the end of the line. An unclosed quote runs to the end of the line.
size_t value_end(std::string_view line, size_t from) {
  bool quoted = false;
  for (size_t i = from; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '#') {
      return i;
    }
  }
  return line.size();
}

// A backslash keeps the character after it, whatever it is ("\n" reads as
// "n"): the file only ever holds what text() wrote.
std::string unquote(std::string_view v) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::string(v);
  const std::string_view inner = v.substr(1, v.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
    out += inner[i];
  }
  return out;
}

// The key line with its value replaced. The comment keeps its column when the
// new value fits in the old value's space, so hand-aligned comments stay aligned.
std::string with_value(std::string_view line, std::string_view value) {
  const size_t eq = line.find('=');
  const size_t start = std::min(line.find_first_not_of(' ', eq + 1), line.size());
  const size_t end = value_end(line, start);
  std::string out(line.substr(0, start));
  out += value;
  if (end < line.size()) {
    const size_t old_width = end - start;
    out.append(old_width > value.size() ? old_width - value.size() : 1, ' ');
    out += line.substr(end);
  }
  return out;
}

// Just after the last header or non-comment line of `section` in the file;
// nothing when no header names it. Trailing blank lines and comments stay
// after a new key, since they usually introduce what follows.
std::optional<size_t> insertion_point(const std::vector<std::string>& lines, std::string_view section) {
  std::optional<size_t> at;
  std::string_view current;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineInfo info = classify(lines[i]);
    if (info.kind == LineKind::header) {
      current = info.name;
      if (current == section) at = i + 1;
    } else if (at && current == section && info.kind != LineKind::blank && info.kind != LineKind::comment) {
      at = i + 1;
    }
  }
  return at;
}

}  // namespace

PlatformRead SettingsFile::load(const std::filesystem::path& path) {
  std::string bytes;
  PlatformRead r = read_user_file(path, &bytes);
  lines_ = split_lines(bytes);  // no lines unless it was read
  return r;
}

void SettingsFile::load_text(std::string_view bytes) { lines_ = split_lines(bytes); }

bool SettingsFile::find(std::string_view section, std::string_view key, size_t* index) const {
  std::string_view current;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const LineInfo info = classify(lines_[i]);
    if (info.kind == LineKind::header) {
      current = info.name;
    } else if (info.kind == LineKind::key && current == section && info.name == key) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

std::string SettingsFile::get(std::string_view section, std::string_view key, const std::string& fallback) const {
  size_t index = 0;
  if (!find(section, key, &index)) return fallback;
  const std::string_view line = lines_[index];
  const size_t start = line.find('=') + 1;
  return unquote(trim(line.substr(start, value_end(line, start) - start)));
}

int SettingsFile::get_int(std::string_view section, std::string_view key, int fallback) const {
  const std::string value = get(section, key, std::string());
  std::string_view digits = value;
  // from_chars takes "-" but not "+"; "+-1" must still fail.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  int parsed = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (ec != std::errc() || end != digits.data() + digits.size()) return fallback;
  return parsed;
}

bool SettingsFile::get_bool(std::string_view section, std::string_view key, bool fallback) const {
  const std::string value = get(section, key, std::string());
  if (value == "true") return true;
  if (value == "false") return false;
  return fallback;
}

void SettingsFile::set(std::string_view section, std::string_view key, const std::string& value) {
  size_t index = 0;
  if (find(section, key, &index)) {
    lines_[index] = with_value(lines_[index], value);
  } else {
    insert_key(section, key, value);
  }
}

void SettingsFile::insert_key(std::string_view section, std::string_view key, const std::string& value) {
  std::string line = std::string(key) + " = " + value;
  if (const std::optional<size_t> at = insertion_point(lines_, section)) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*at), std::move(line));
    return;
  }
  if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + std::string(section) + "]");
  lines_.push_back(std::move(line));
}

std::string SettingsFile::text(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

const std::vector<std::string>& SettingsFile::lines() const { return lines_; }

std::string SettingsFile::serialize() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    out += '\n';
  }
  return out;
}

std::string toml_line_value(std::string_view after_equals) {
  return unquote(trim(after_equals.substr(0, value_end(after_equals, 0))));
}

}  // namespace velm
