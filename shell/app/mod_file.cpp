/*
 * Turns the ".toml" files of a mods folder into ModFile records the Mods page can offer. Each file
 * is parsed line by line through a ParseState: the leading "#" lines become the description, [mod]
 * keys set the name, enabled flag and default choice, and each [option] header adds one choice.
 * scan_mod_folder lists the folder and sorts the ".toml" paths. For each path it checks the id
 * from the file name before reading the file, then checks the parsed texts against the sizes of
 * the window's fields. Every refusal, and every choice that was left out, ends up in
 * ModScan::skipped with a printable reason.
 */
#include "shell/app/mod_file.h"

#include "launcher/host/launcher_ng_capi.h"
#include "platform/platform.h"
#include "shell/app/settings_file.h"
#include "shell/app/text_util.h"
#include "util/outside_text.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <system_error>

namespace velm {

// Reserved so that no mod's settings key can clash with the game's own options.
const char kBuiltInPackageId[] = "velm";

namespace {

namespace fs = std::filesystem;

// The section a header line opens, read like settings.toml's headers.
std::string_view header_name(std::string_view line) {
  // For example, "[ option ]" and "[[option]]" both give "option". A header with no "]" keeps the
  // rest of the line. A line made only of "[" has find_first_not_of return npos, and std::min
  // clamps that to size(), which gives an empty name.
  std::string_view name = line.substr(std::min(line.find_first_not_of('['), line.size()));
  return trim(name.substr(0, name.find(']')));
}

// The most bytes each text may have: the window's fields hold one byte less
// than their size, and a text is never cut to fit them.
constexpr size_t kIdMax = sizeof(RecompLauncherCModFeature::id) - 1;
constexpr size_t kNameMax = sizeof(RecompLauncherCModFeature::name) - 1;
constexpr size_t kDescriptionMax = sizeof(RecompLauncherCModFeature::description) - 1;
constexpr size_t kChoiceMax = sizeof(RecompLauncherCModChoice::value) - 1;
// Several fields share one limit each; if the C header ever changes a field's size, this fails the
// build rather than letting a text be cut.
static_assert(sizeof(RecompLauncherCModFeature::package_id) - 1 == kIdMax &&
                  sizeof(RecompLauncherCModFeature::package_name) - 1 == kNameMax &&
                  sizeof(RecompLauncherCModChoice::label) - 1 == kChoiceMax &&
                  sizeof(RecompLauncherCModOption::value) - 1 == kChoiceMax,
              "a mod's texts go to fields of these sizes");

// A text of the folder (a file name, a note) as it can be shown on one line.
std::string printable(const std::string& s) { return outside_text::replaced(s, outside_text::Use::kText); }

// "" when `text` may stand as `use` with at most `max` bytes; else `what`
// followed by why not.
std::string text_problem(const char* what, const std::string& text, outside_text::Use use, size_t max) {
  // outside_text::check judges both the kind of text allowed for `use` and the byte limit, so one
  // call covers both rules.
  const outside_text::Check check = outside_text::check(text, use, max);
  return check.ok() ? std::string() : std::string(what) + " " + check.why();
}

bool is_switch_word(std::string_view s) { return s == "on" || s == "off"; }

// `section` holds the last header's name; `in_leading_comments` stays true only until the first
// line that is not a comment of more than one byte.
struct ParseState {
  ModFile mod;
  std::string section;
  bool in_leading_comments = true;
  bool choice_open = false;      // the last [option] header has a choice in `mod.options`
  std::vector<std::string>* notes = nullptr;
};

// The "#" is dropped and the rest trimmed; pieces are joined by single spaces, so "# Thicker fog"
// then "# in caves" give "Thicker fog in caves".
void add_leading_comment(ParseState& s, std::string_view line) {
  std::string_view piece = trim(line.substr(1));
  if (piece.empty()) return;
  if (!s.mod.description.empty()) s.mod.description += ' ';
  s.mod.description += piece;
}

// Keys in any other section, and unknown keys, are ignored. A repeated key keeps its last value,
// and `enabled` is on only for the exact value "true".
void apply_key(ParseState& s, std::string_view key, const std::string& value) {
  if (s.section == "mod") {
    if (key == "name") s.mod.name = value;
    else if (key == "enabled") s.mod.enabled = value == "true";
    else if (key == "setting") s.mod.setting = value;
  } else if (s.section == "option" && key == "name" && s.choice_open) {
    // A choice named "on" or "off" is removed entirely. Closing it also makes any later `name` in
    // the same [option] section do nothing.
    if (is_switch_word(value)) {
      if (s.notes) s.notes->push_back("the choice \"" + value + "\" is left out: \"on\" and \"off\" switch the mod itself");
      s.mod.options.pop_back();
      s.choice_open = false;
      return;
    }
    s.mod.options.back() = value;
  }
}

void parse_line(ParseState& s, std::string_view raw) {
  // Handles files saved with CRLF endings.
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  const std::string_view line = trim(raw);
  if (s.in_leading_comments) {
    if (line.size() > 1 && line.front() == '#') {
      add_leading_comment(s, line);
      return;
    }
    // A blank line or a lone "#" also ends the description, because neither passes the size check
    // above.
    s.in_leading_comments = false;
  }
  if (line.empty() || line.front() == '#') return;
  if (line.front() == '[') {
    s.section = std::string(header_name(line));
    // Each [option] header appends an empty choice at once, and `name` fills it in afterwards.
    s.choice_open = s.section == "option";
    if (s.choice_open) s.mod.options.emplace_back();
    return;
  }
  const size_t eq = line.find('=');
  // Lines without "=" are skipped silently.
  if (eq == std::string_view::npos) return;
  apply_key(s, trim(line.substr(0, eq)), toml_line_value(line.substr(eq + 1)));
}

}  // namespace

ModFile parse_mod_text(std::string_view id, std::string_view text, std::vector<std::string>* notes) {
  ParseState s;
  s.notes = notes;
  s.mod.id = std::string(id);
  size_t start = 0;
  // Splits on "\n"; a final newline does not produce an extra empty line, and empty text produces
  // no lines at all.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    parse_line(s, text.substr(start, end - start));
    start = end + 1;
  }
  if (s.mod.name.empty()) s.mod.name = s.mod.id;
  return s.mod;
}

std::string mod_id_problem(std::string_view id) {
  // The reserved id is checked first, so it gets its own reason instead of a generic one.
  if (id == kBuiltInPackageId) return "its name \"velm\" belongs to the game's own options";
  std::string outside = text_problem("its name", std::string(id), outside_text::Use::kPlain, kIdMax);
  if (!outside.empty()) return outside;
  // An empty id fails here, since all_of would be true on an empty range.
  bool bare = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  if (!bare) return "its name may only use the letters A to Z, digits, \"_\" and \"-\"";
  return {};
}

std::string mod_text_problem(const ModFile& mod) {
  using outside_text::Use;
  // Only the first problem is reported, checked in order: name, description, then each choice in
  // file order.
  std::string why = text_problem("its name", mod.name, Use::kPlain, kNameMax);
  if (why.empty()) why = text_problem("its description", mod.description, Use::kText, kDescriptionMax);
  for (size_t i = 0; why.empty() && i < mod.options.size(); ++i) {
    why = text_problem("a choice name", mod.options[i], Use::kPlain, kChoiceMax);
  }
  return why;
}

bool read_mod_file(const fs::path& path, ModFile* out, std::string* why, std::vector<std::string>* left_out) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  // Only regular files: a folder is not a mod, and a FIFO is refused without waiting.
  std::string text;
  // The platform call enforces kModFileMaxBytes, so an oversized file is refused without being
  // read in full.
  const PlatformRead r = platform_read_file(utf8(path), kModFileMaxBytes, &text);
  if (r.status == PLATFORM_READ_NOT_REGULAR) return fail("it is not a regular file");
  if (!r.ok()) return fail("it could not be read (" + r.reason + ")");
  std::vector<std::string> notes;
  *out = parse_mod_text(path.stem().string(), text, &notes);
  for (const std::string& note : notes) {
    std::fprintf(stderr, "[launcher] mods/%s: %s\n", printable(path.filename().string()).c_str(),
                 printable(note).c_str());
  }
  if (left_out) left_out->insert(left_out->end(), notes.begin(), notes.end());
  return true;
}

ModScan scan_mod_folder(const fs::path& folder) {
  ModScan scan;
  std::vector<fs::path> paths;
  std::vector<PlatformFolderEntry> entries;
  // The error result is ignored on purpose: a missing or unreadable folder leaves `entries` empty,
  // so the scan finds no mods.
  platform_list_folder(utf8(folder), &entries, nullptr);  // no folder: no mods
  for (const PlatformFolderEntry& e : entries) {
    const fs::path path = folder / path_of(e.name);
    // The extension must match exactly; "fog.TOML" is neither offered nor listed as skipped.
    if (path.extension() == ".toml") paths.push_back(path);
  }
  // Sorting makes the mod order, and so the order of the features load() adds, the same on every
  // run.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    std::string file = printable(path.filename().string());
    std::string why = mod_id_problem(path.stem().string());
    ModFile mod;
    std::vector<std::string> left_out;
    // `why` ends up holding the reason from whichever step failed first. The assignment inside the
    // condition runs only after the read has succeeded.
    if (why.empty() && read_mod_file(path, &mod, &why, &left_out) && (why = mod_text_problem(mod)).empty()) {
      scan.mods.push_back(std::move(mod));
      // The mod is offered; what it lost is listed with the files that were not.
      for (const std::string& note : left_out) scan.skipped.push_back({file, printable(note), true});
      continue;
    }
    std::fprintf(stderr, "[launcher] mods/%s skipped: %s\n", file.c_str(), why.c_str());
    // The record is built with `offered` left false, which marks it as a file that was refused.
    scan.skipped.push_back({file, why});
  }
  return scan;
}

}  // namespace velm
