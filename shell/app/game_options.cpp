/*
 * Builds the model behind the game's options page from the settings file and the mod files, hands
 * it to the launcher's C interface one record at a time, checks edits and writes the result back.
 * load fills the feature list with five built-in features followed by one feature per mod,
 * registering each package once in the order first seen. The accessors copy features, options,
 * choices and skipped mods into fixed-size C fields. The setters change features in memory only
 * and leave a message in `error` when they refuse; store then writes every feature back, built-ins
 * key by key and each mod as one "on", "off" or choice value under [mods].
 */
#include "shell/app/game_options.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace velm {
namespace {

const char kBuiltInName[] = "Larkmoor Native";
const char kVersion[] = "1.0";
const char kAuthor[] = "Tamsin (T.Orrel)";

// Copies `s` into a fixed field, cut to fit without splitting a UTF-8 sequence.
template <size_t N>
void put(char (&field)[N], const std::string& s) {
  // Keeps at most N-1 bytes for the terminator; when cutting, backs up over continuation bytes
  // (10xxxxxx) so the cut lands on a sequence start. Example: "aé!" (61 C3 A9 21) into N = 4 gives
  // n = 3, s[3] is '!', so "aé" is kept; into N = 3, n = 2 lands on A9, steps back to 1 and keeps
  // "a".
  size_t n = std::min(s.size(), N - 1);
  if (n < s.size()) {
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(field, s.data(), n);
  field[n] = '\0';
}

// A null C string never matches, so a lookup arriving from the C interface with a null id finds
// nothing.
bool equal(const std::string& a, const char* b) { return b && a == b; }

std::string bool_text(bool b) { return b ? "true" : "false"; }

Option switch_option(const char* id, const char* name, const char* description, bool on) {
  Option o;
  o.id = id, o.name = name, o.description = description;
  o.kind = kOptionSwitch;
  o.value = bool_text(on);
  // The default is "true" whatever `on` is; `on` sets only the current value.
  o.default_value = "true";
  return o;
}

Feature built_in(const char* id, const char* name, const char* category, const char* description, bool enabled) {
  Feature f;
  f.package_id = kBuiltInPackageId;
  f.package_name = kBuiltInName;
  f.id = id, f.name = name, f.category = category, f.description = description;
  f.enabled = enabled;
  return f;
}

std::vector<Feature> built_in_features(const SettingsFile& s) {
  std::vector<Feature> out;
  // Each built-in's state comes from its settings key, with the default used when the key is
  // absent; store_built_in writes the same keys back. smoothing_2d counts as on only when the
  // stored text is exactly "xbr", so any other text reads as off and is saved again as "off".
  out.push_back(built_in("smoothing_2d", "Sharp 2D smoothing", "Graphics",
                         "Smooths menus, text and the sky with sharp xBR instead of showing the original pixels. "
                         "G switches it while playing.",
                         s.get("graphics", "smoothing_2d", "xbr") == "xbr"));
  out.push_back(built_in("hd_letters", "HD letters", "Graphics",
                         "Redraws the game's letters as smooth strokes in chats, name tags and the pockets. "
                         "T switches it while playing.",
                         s.get_bool("graphics", "hd_letters", true)));

  // The stored factor decides both the switch and the strength: 1 or less is off, 4 selects 4x,
  // and anything else above 1 shows as 2x. Example: a stored 3 reads as enabled at strength "2"
  // and store writes it back as 2.
  const int smoothing = s.get_int("graphics", "texture_smoothing", 2);
  Feature texture = built_in("texture_smoothing", "Texture smoothing", "Graphics",
                             "Smooths the textures on the 3D town, houses and characters.", smoothing > 1);
  Option strength;
  strength.id = "strength", strength.name = "Strength", strength.description = "4x is sharper and costs more.";
  strength.kind = kOptionChoice;
  strength.value = smoothing == 4 ? "4" : "2";
  strength.default_value = "2";
  strength.choices = {{"2", "2x"}, {"4", "4x"}};
  texture.options.push_back(strength);
  out.push_back(texture);

  Feature discord = built_in("discord", "Discord presence", "Discord",
                             "Shows where you are in town and how long you have been playing on your Discord "
                             "profile, while the Discord app is open.",
                             s.get_bool("discord", "presence", true));
  // The sub-switches are read separately from the presence flag, so they keep their values while
  // the feature itself is off.
  discord.options.push_back(switch_option("show_names", "Show player and town", "\"Name of Town\" under where you are.",
                                          s.get_bool("discord", "show_names", true)));
  discord.options.push_back(
      switch_option("show_bells", "Show bells", "The bells in your wallet.", s.get_bool("discord", "show_bells", true)));
  out.push_back(discord);

  Feature backups = built_in("backups", "Save backups", "Saves",
                             "Copies velm.sav into the backups folder every time the game starts.",
                             s.get_bool("saves", "backup_on_launch", true));
  Option keep;
  keep.id = "keep", keep.name = "Backups to keep", keep.description = "Older ones are deleted.";
  keep.kind = kOptionInteger;
  // A stored count outside 1..100 is clamped for display, so 250 shows as 100, which store then
  // writes back.
  keep.value = std::to_string(std::clamp(s.get_int("saves", "keep_backups", 30), 1, 100));
  keep.default_value = "30";
  keep.min = 1, keep.max = 100, keep.step = 1;
  backups.options.push_back(keep);
  out.push_back(backups);
  return out;
}

// Capitalises an ASCII lowercase first letter only: "fast" becomes "Fast", while an uppercase or
// non-ASCII first byte is left alone.
std::string label_of(const std::string& choice) {
  std::string label = choice;
  if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
  return label;
}

bool has_choice(const ModFile& mod, const std::string& value) {
  return std::find(mod.options.begin(), mod.options.end(), value) != mod.options.end();
}

// The mod's saved state: "on", "off" or one of its choices. A missing key
// (a first run, a new mod) keeps the file's own defaults; it is not the same
// as a saved empty choice.
Feature mod_feature(const SettingsFile& s, const ModFile& mod) {
  Feature f;
  f.package_id = f.id = mod.id;
  f.package_name = f.name = mod.name;
  f.description = mod.description;
  f.category = "Gameplay";
  f.enabled = mod.enabled;
  // The file's default is its own setting, or its first choice when the setting is empty or is not
  // among the choices; it is unused when the mod has no choices.
  std::string file_default = mod.setting.empty() && !mod.options.empty() ? mod.options.front() : mod.setting;
  if (!mod.options.empty() && !has_choice(mod, file_default)) file_default = mod.options.front();
  std::string selected = file_default;
  // A saved value that is neither "on", "off" nor a known choice, an empty one included, leaves
  // the mod's own enabled flag and default choice in place.
  if (s.find("mods", mod.id, nullptr)) {
    const std::string saved = s.get("mods", mod.id, "");
    if (saved == "on") {
      f.enabled = true;
    } else if (saved == "off") {
      f.enabled = false;
    } else if (has_choice(mod, saved)) {
      f.enabled = true;
      selected = saved;
    }
  }
  if (!mod.options.empty()) {
    Option o;
    o.id = "setting", o.name = "Setting";
    o.kind = kOptionChoice;
    o.value = selected;
    o.default_value = file_default;
    for (const std::string& choice : mod.options) o.choices.emplace_back(choice, label_of(choice));
    f.options.push_back(o);
  }
  return f;
}

// The pointer aims into f.options and lasts only while that vector is not changed.
const Option* option_by_id(const Feature& f, const std::string& id) {
  for (const Option& o : f.options) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

std::string option_value(const Feature& f, const char* id, const char* fallback) {
  const Option* o = option_by_id(f, id);
  return o ? o->value : fallback;
}

void store_built_in(const Feature& f, SettingsFile& s) {
  if (f.id == "smoothing_2d") {
    s.set("graphics", "smoothing_2d", SettingsFile::text(f.enabled ? "xbr" : "off"));
  } else if (f.id == "hd_letters") {
    s.set("graphics", "hd_letters", bool_text(f.enabled));
  } else if (f.id == "texture_smoothing") {
    // Off is stored as 1, the factor that reads back as disabled; on stores the chosen strength,
    // or "2" when the option is absent.
    s.set("graphics", "texture_smoothing", f.enabled ? option_value(f, "strength", "2") : "1");
  } else if (f.id == "discord") {
    s.set("discord", "presence", bool_text(f.enabled));
    s.set("discord", "show_names", option_value(f, "show_names", "true"));
    s.set("discord", "show_bells", option_value(f, "show_bells", "true"));
  } else if (f.id == "backups") {
    s.set("saves", "backup_on_launch", bool_text(f.enabled));
    // The count is stored as set_option left it, already checked against 1..100.
    s.set("saves", "keep_backups", option_value(f, "keep", "30"));
  }
}

// A whole base-10 64-bit number with an optional sign.
bool parse_int64(const std::string& text, int64_t* out) {
  std::string_view digits = text;
  // from_chars takes no leading '+', so one is stripped first; "+-5" keeps its '+' and fails, and
  // a lone "+" is too short to strip and fails as well.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *out);
  return ec == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

}  // namespace

// ---- building and storing ---------------------------------------------------------

void GameOptions::load(const SettingsFile& settings, const std::vector<ModFile>& mods) {
  // Clearing these lists lets load be called again without duplicates; `skipped` is left as it is.
  packages.clear();
  features.clear();
  error.clear();
  // Built-ins are added first, so the built-in package is package 0 and its features come before
  // any mod's.
  for (const Feature& f : built_in_features(settings)) add(f);
  for (const ModFile& mod : mods) add(mod_feature(settings, mod));
}

void GameOptions::add(const Feature& feature) {
  features.push_back(feature);
  // Packages are matched by id with a linear scan; for a repeated id the first feature's package
  // name is the one kept.
  for (const auto& p : packages) {
    if (p.first == feature.package_id) return;
  }
  packages.emplace_back(feature.package_id, feature.package_name);
}

void GameOptions::store(SettingsFile& settings) const {
  for (const Feature& f : features) {
    if (f.package_id != kBuiltInPackageId) {
      // An enabled mod with choices is saved as its first option's value, so mod_feature reads the
      // choice back through has_choice and turns the mod on.
      std::string state = !f.enabled ? "off" : f.options.empty() ? "on" : f.options.front().value;
      settings.set("mods", f.id, SettingsFile::text(state));
    } else {
      store_built_in(f, settings);
    }
  }
}

// ---- lookups ---------------------------------------------------------------------------

const Feature* GameOptions::find_feature(const char* package_id, const char* feature_id) const {
  // The first match wins, so a second feature with the same id pair can never be found.
  for (const Feature& f : features) {
    if (equal(f.package_id, package_id) && equal(f.id, feature_id)) return &f;
  }
  return nullptr;
}

Feature* GameOptions::find_feature(const char* package_id, const char* feature_id) {
  // Reuses the const lookup and removes const from its result, which is allowed because this
  // overload is reached only through a non-const object.
  return const_cast<Feature*>(static_cast<const GameOptions*>(this)->find_feature(package_id, feature_id));
}

bool GameOptions::package(int index, RecompLauncherCModPackage* out) const {
  // The index comes from the C caller as an int; a negative or past-end index or a null `out`
  // returns false and leaves the record untouched.
  if (!out || index < 0 || static_cast<size_t>(index) >= packages.size()) return false;
  *out = RecompLauncherCModPackage{};
  // Named members, not a structured binding: the lambda below captures the id.
  const std::string& id = packages[static_cast<size_t>(index)].first;
  // put cuts each text to its C field, so a long id arrives shortened but never split inside a
  // UTF-8 sequence.
  put(out->id, id);
  put(out->version, kVersion);
  put(out->name, packages[static_cast<size_t>(index)].second);
  put(out->author, kAuthor);
  // The record has no separate "installed" flag: every package here is
  // installed, and it counts as on while any of its features is.
  out->enabled = std::any_of(features.begin(), features.end(),
                             [&](const Feature& f) { return f.package_id == id && f.enabled; });
  return true;
}

bool GameOptions::feature(int index, RecompLauncherCModFeature* out) const {
  if (!out || index < 0 || static_cast<size_t>(index) >= features.size()) return false;
  *out = RecompLauncherCModFeature{};
  const Feature& f = features[static_cast<size_t>(index)];
  put(out->id, f.id);
  put(out->package_id, f.package_id);
  put(out->version, kVersion);
  put(out->package_name, f.package_name);
  put(out->name, f.name);
  put(out->author, kAuthor);
  put(out->description, f.description);
  put(out->category, f.category);
  out->enabled = f.enabled ? 1 : 0;
  // The caller uses this count to ask option() for indexes 0 up to count-1.
  out->option_count = static_cast<int32_t>(f.options.size());
  return true;
}

bool GameOptions::option(const char* package_id, const char* feature_id, int index,
                         RecompLauncherCModOption* out) const {
  // Options are found by package and feature id, so a pair removed since the counts were read
  // gives false rather than a stale record.
  const Feature* f = find_feature(package_id, feature_id);
  if (!out || !f || index < 0 || static_cast<size_t>(index) >= f->options.size()) return false;
  *out = RecompLauncherCModOption{};
  const Option& o = f->options[static_cast<size_t>(index)];
  put(out->id, o.id);
  put(out->name, o.name);
  put(out->description, o.description);
  put(out->value, o.value);
  put(out->default_value, o.default_value);
  out->kind = o.kind;
  out->min = o.min;
  out->max = o.max;
  out->step = o.step;
  out->choice_count = static_cast<int32_t>(o.choices.size());
  return true;
}

bool GameOptions::choice(const char* package_id, const char* feature_id, const char* option_id, int index,
                         RecompLauncherCModChoice* out) const {
  const Feature* f = find_feature(package_id, feature_id);
  // A null option id or an unknown feature gives no option, and the call fails.
  const Option* o = f && option_id ? option_by_id(*f, option_id) : nullptr;
  if (!out || !o || index < 0 || static_cast<size_t>(index) >= o->choices.size()) return false;
  *out = RecompLauncherCModChoice{};
  put(out->value, o->choices[static_cast<size_t>(index)].first);
  put(out->label, o->choices[static_cast<size_t>(index)].second);
  return true;
}

bool GameOptions::failure(int index, RecompLauncherCModFailure* out) const {
  if (!out || index < 0 || static_cast<size_t>(index) >= skipped.size()) return false;
  *out = RecompLauncherCModFailure{};
  put(out->name, skipped[static_cast<size_t>(index)].file);
  const SkippedMod& s = skipped[static_cast<size_t>(index)];
  // Example: a skipped mod with reason "x" reads "Skipped: x."; an offered one reads "Offered, but
  // x.".
  put(out->reason, (s.offered ? "Offered, but " : "Skipped: ") + s.reason + ".");
  return true;
}

// ---- changes -----------------------------------------------------------------------------

bool GameOptions::install_package(const char*) {
  // Always refuses, leaving this message for the page.
  error = "Installing mod packages comes in a later version.";
  return false;
}

bool GameOptions::set_package_enabled(const char* package_id, bool enabled) {
  for (Feature& f : features) {
    // Turns every feature of the package on or off and succeeds even when none matches; package()
    // then reports the package as on while any of its features is.
    if (equal(f.package_id, package_id)) f.enabled = enabled;
  }
  return true;
}

bool GameOptions::set_feature_enabled(const char* package_id, const char* feature_id, bool enabled) {
  // Unlike set_package_enabled, a missing feature is refused with a message.
  Feature* f = find_feature(package_id, feature_id);
  if (!f) {
    error = "That mod feature is no longer installed.";
    return false;
  }
  f->enabled = enabled;
  return true;
}

// Every refusal sets its own error, so the page never shows an older one.
bool GameOptions::set_option(const char* package_id, const char* feature_id, const char* option_id,
                             const char* value) {
  Feature* f = find_feature(package_id, feature_id);
  // option_by_id returns a const pointer; removing const is allowed because the feature was found
  // through the non-const lookup.
  Option* o = f && option_id ? const_cast<Option*>(option_by_id(*f, option_id)) : nullptr;
  if (!o) {
    error = "That mod option is no longer installed.";
    return false;
  }
  if (!value) {
    error = o->name + " needs a value.";
    return false;
  }
  const std::string v = value;
  // Switches accept only the exact lowercase texts "true" and "false".
  if (o->kind == kOptionSwitch && v != "true" && v != "false") {
    error = o->name + " is either on or off.";
    return false;
  }
  // A choice must match a choice's value, not its label: "4" is accepted, "4x" is not.
  if (o->kind == kOptionChoice &&
      std::none_of(o->choices.begin(), o->choices.end(), [&](const auto& c) { return c.first == v; })) {
    error = o->name + " has no such choice.";
    return false;
  }
  if (o->kind == kOptionInteger) {
    int64_t n = 0;
    if (!parse_int64(v, &n)) {
      error = o->name + " needs a whole number.";
      return false;
    }
    // Example: Backups to keep has min 1 and max 100, so "0" is refused with "Backups to keep goes
    // from 1 to 100."
    if (n < o->min || n > o->max) {
      error = o->name + " goes from " + std::to_string(o->min) + " to " + std::to_string(o->max) + ".";
      return false;
    }
    o->value = std::to_string(n);  // "+7" and "007" are stored as 7
    return true;
  }
  // Switch and choice values pass their checks above and are stored exactly as given.
  o->value = v;
  return true;
}

}  // namespace velm
