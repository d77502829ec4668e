// Mod files: the ".toml" files in the installation's "mods" folder, each one
// mod the user can switch on and give one of its choices.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

// One parsed mod file.
struct ModFile {
  std::string id;                    // the file name without ".toml"
  std::string name;                  // [mod] name; the id when the file gives none
  std::string description;           // the file's leading comment lines
  bool enabled = false;              // [mod] enabled = true
  std::string setting;               // [mod] setting: the default choice
  std::vector<std::string> options;  // the names of its [option] sections, in file order
};

// A file of the folder that is not offered as a mod, and why.
struct SkippedMod {
  std::string file;
  std::string reason;
  bool offered = false;  // the mod is offered; `reason` says what of it was left out
};

// The id of the game's own options: no mod file may take it.
extern const char kBuiltInPackageId[];
// Mod files above this size are not read.
constexpr size_t kModFileMaxBytes = 64 * 1024;

// Parses the text of the mod `id`. Never fails: unknown lines are ignored.
// Choices named "on" or "off" are left out, since those words switch the mod
// itself on and off in settings.toml; each one left out adds a line to `notes`
// (which may be null).
ModFile parse_mod_text(std::string_view id, std::string_view text, std::vector<std::string>* notes);

// Why `id` cannot name a mod, or "" when it can: the id becomes a bare key in
// settings.toml, so only ASCII letters, digits, "_" and "-" are allowed, and
// the game's own id is taken; and it must fit the window's id fields whole.
std::string mod_id_problem(std::string_view id);

// Why the texts of a parsed mod cannot be offered, or "" when they can. Its
// name, description and choice names reach settings.toml, the window's
// records and the screen: each must be text that can stand there as it is,
// and fit its record's field whole rather than be cut.
std::string mod_text_problem(const ModFile& mod);

// Reads one mod file. False, with the reason in `why` (may be null), when it is
// not a regular file, is too large or cannot be read.
// `notes` (when given) receives what was left out of a mod that is offered.
bool read_mod_file(const std::filesystem::path& path, ModFile* out, std::string* why,
                   std::vector<std::string>* notes = nullptr);

struct ModScan {
  std::vector<ModFile> mods;         // in ascending path order
  // Files that looked like mods but are not offered, and offered mods with
  // choices left out (the reason says so).
  std::vector<SkippedMod> skipped;
};

// Every "*.toml" entry directly inside `folder` (exact, case-sensitive
// extension), in ascending path order. A missing or unreadable folder has none.
ModScan scan_mod_folder(const std::filesystem::path& folder);

}  // namespace velm
