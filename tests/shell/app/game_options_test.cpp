// The game options: loading from settings.toml and mod files, storing back
// (first run, user values, normalisation), and the provider slots.
#include "shell/app/game_options.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using velm::GameOptions;
using velm::ModFile;
using velm::SettingsFile;

SettingsFile settings_of(const std::string& text) {
  // The folder exists only inside this function; callers use just the loaded SettingsFile, so the
  // tests rely on load keeping the text in memory.
  lngtest::ScratchDir dir{"options"};
  lngtest::write_file(dir / "settings.toml", text);
  SettingsFile s;
  s.load(dir / "settings.toml");
  return s;
}

ModFile mod(const char* id, bool enabled, std::vector<std::string> options = {}, const char* setting = "") {
  ModFile m;
  m.id = id;
  // The display name is "Mod " plus the id; setting names the default choice, and an unknown one
  // falls back to the first option, as the load cases show.
  m.name = std::string("Mod ") + id;
  m.enabled = enabled;
  m.options = std::move(options);
  m.setting = setting;
  return m;
}

std::string stored(const std::string& text, const std::vector<ModFile>& mods = {}) {
  SettingsFile s = settings_of(text);
  GameOptions o;
  // Loading and then storing into the same SettingsFile gives the text that would be written back.
  o.load(s, mods);
  o.store(s);
  return s.serialize();
}

TEST(GameOptionsStore, FirstRunWritesEveryKeyWithItsDefault) {
  // From an empty file every key is written with its default, in the sections graphics, discord,
  // saves and mods; a disabled mod without options is written "off", a mod with options its chosen
  // value.
  EXPECT_EQ(stored("", {mod("plain", false), mod("river", true, {"slow", "fast"}, "fast")}),
            "[graphics]\nsmoothing_2d = \"xbr\"\nhd_letters = true\ntexture_smoothing = 2\n\n"
            "[discord]\npresence = true\nshow_names = true\nshow_bells = true\n\n"
            "[saves]\nbackup_on_launch = true\nkeep_backups = 30\n\n"
            "[mods]\nplain = \"off\"\nriver = \"fast\"\n");
}

TEST(GameOptionsStore, KeepsUserValuesCommentsAndOtherKeys) {
  const std::string text =
      "# mine\n[graphics]\nresolution = 2\nsmoothing_2d = \"off\"   # crisp\nhd_letters = false\n"
      "texture_smoothing = 4\n\n[discord]\npresence = false\nshow_names = false\nshow_bells = true\n"
      "[saves]\nbackup_on_launch = false\nkeep_backups = 7\n[mods]\nriver = \"slow\"\nplain = \"on\"\ngone = \"on\"\n";
  // Every value here is already valid, so the text comes back byte for byte, with the comments,
  // the unknown resolution key, the missing blank line before [saves] and the mod "gone" that no
  // file defines.
  EXPECT_EQ(stored(text, {mod("plain", false), mod("river", false, {"slow", "fast"})}), text);
}

TEST(GameOptionsStore, NormalisesOutOfRangeValues) {
  struct Case {
    const char* in;
    const char* key;
    const char* out;
  };
  // texture_smoothing keeps 1, clamps 3 down to 2 and -8 up to 1, but a non-number gives the
  // default 2; keep_backups clamps to 1..100, while a value too large to read gives the default
  // 30; smoothing_2d is matched case-sensitively and an unknown value gives "off".
  const Case cases[] = {
      {"[graphics]\ntexture_smoothing = 3\n", "texture_smoothing", "texture_smoothing = 2"},
      {"[graphics]\ntexture_smoothing = 1\n", "texture_smoothing", "texture_smoothing = 1"},
      {"[graphics]\ntexture_smoothing = -8\n", "texture_smoothing", "texture_smoothing = 1"},
      {"[graphics]\ntexture_smoothing = lots\n", "texture_smoothing", "texture_smoothing = 2"},
      {"[graphics]\nsmoothing_2d = \"XBR\"\n", "smoothing_2d", "smoothing_2d = \"off\""},
      {"[graphics]\nhd_letters = 1\n", "hd_letters", "hd_letters = true"},
      {"[saves]\nkeep_backups = 0\n", "keep_backups", "keep_backups = 1"},
      {"[saves]\nkeep_backups = 500\n", "keep_backups", "keep_backups = 100"},
      {"[saves]\nkeep_backups = 99999999999\n", "keep_backups", "keep_backups = 30"},
  };
  for (const Case& c : cases) {
    std::string out = stored(c.in);
    // The leading "\n" makes the key match only at the start of a line.
    EXPECT_NE(out.find(std::string("\n") + c.out + "\n"), std::string::npos) << c.in << "\n---\n" << out;
  }
}

// The saved state of a mod: (saved line or none) -> enabled, selected choice.
TEST(GameOptionsLoad, ModStateFromTheSavedValue) {
  struct Case {
    const char* saved;  // null: no key at all
    ModFile file;
    bool enabled;
    const char* choice;  // null: the mod has no option
  };
  const Case cases[] = {
      {nullptr, mod("m", false, {"slow", "fast"}, "fast"), false, "fast"},
      {nullptr, mod("m", true, {"slow", "fast"}), true, "slow"},
      {nullptr, mod("m", false, {"slow"}, "missing"), false, "slow"},
      {"on", mod("m", false, {"slow", "fast"}, "fast"), true, "fast"},
      {"off", mod("m", true, {"slow", "fast"}), false, "slow"},
      {"fast", mod("m", false, {"slow", "fast"}), true, "fast"},
      {"Fast", mod("m", false, {"slow", "fast"}), false, "slow"},  // unknown: the file's defaults
      {"on", mod("m", false), true, nullptr},
      {"off", mod("m", true), false, nullptr},
      // An unnamed option is the empty choice: only a saved empty value picks it.
      {nullptr, mod("m", false, {"", "b"}, "b"), false, "b"},
      {"", mod("m", false, {"", "b"}, "b"), true, ""},
      {"", mod("m", false, {"b"}), false, "b"},
  };
  for (const Case& c : cases) {
    // SettingsFile::text turns the saved value into the file's quoted form.
    std::string text = c.saved ? std::string("[mods]\nm = ") + SettingsFile::text(c.saved) + "\n" : "";
    GameOptions o;
    o.load(settings_of(text), {c.file});
    // Five built-in features come first, so the mod is the sixth and last.
    ASSERT_EQ(o.features.size(), 6u);
    const velm::Feature& f = o.features.back();
    EXPECT_EQ(f.enabled, c.enabled) << text;
    if (c.choice) {
      ASSERT_EQ(f.options.size(), 1u);
      EXPECT_EQ(f.options[0].value, c.choice) << text;
    } else {
      EXPECT_TRUE(f.options.empty());
    }
  }
}

TEST(GameOptionsLoad, FeaturesAndPackagesInOrder) {
  GameOptions o;
  o.load(settings_of(""), {mod("b", false), mod("a", false, {"x", "y"})});
  std::vector<std::string> ids;
  for (const velm::Feature& f : o.features) ids.push_back(f.package_id + "/" + f.id);
  // Built-in features come first, then each mod as its own package in the order given, not sorted
  // by id.
  EXPECT_EQ(ids, (std::vector<std::string>{"velm/smoothing_2d", "velm/hd_letters", "velm/texture_smoothing",
                                           "velm/discord", "velm/backups", "b/b", "a/a"}));
  // Three packages: the built-in one and one for each mod.
  ASSERT_EQ(o.packages.size(), 3u);
  EXPECT_EQ(o.packages[0], (std::pair<std::string, std::string>{"velm", "Larkmoor Native"}));
  const velm::Option& setting = o.features.back().options.at(0);
  EXPECT_EQ(setting.id, "setting");
  EXPECT_EQ(setting.kind, velm::kOptionChoice);
  // A mod's option is a choice named "setting"; the label of "y" is "Y", as "fast" gives "Fast"
  // below.
  EXPECT_EQ(setting.choices[1], (std::pair<std::string, std::string>{"y", "Y"}));
}

class Provider : public ::testing::Test {
 protected:
  velm::ModSession session;
  // t refers to the session's own table, so the callbacks filled in SetUp are the ones each test
  // calls.
  RecompLauncherCModCallbacks& t = session.table;
  void SetUp() override {
    session.options.load(settings_of(""), {mod("river", false, {"slow", "fast"})});
    // A skipped mod file becomes the one failed package.
    session.options.skipped.push_back({"a b.toml", "its name may only use letters"});
    velm::fill_mod_callbacks(&session.options, &t);
  }
  std::string error() const { return t.last_error(t.user); }
};

TEST_F(Provider, FillsTheRecordsItIsAskedFor) {
  EXPECT_EQ(t.package_count(t.user), 2);
  RecompLauncherCModPackage p;
  // Filling with 0x55 first means each field checked must have been written by the callback.
  std::memset(&p, 0x55, sizeof p);
  // Index 0 is the built-in package and 1 the mod; 2 and -1 are out of range and give 0.
  ASSERT_EQ(t.package_get(t.user, 1, &p), 1);
  EXPECT_STREQ(p.id, "river");
  EXPECT_STREQ(p.version, "1.0");
  EXPECT_STREQ(p.author, "Tamsin (T.Orrel)");
  EXPECT_EQ(p.has_error, 0);
  EXPECT_EQ(t.package_get(t.user, 2, &p), 0);
  EXPECT_EQ(t.package_get(t.user, -1, &p), 0);

  EXPECT_EQ(t.feature_count(t.user), 6);
  RecompLauncherCModFeature f;
  // Features are indexed in load order, so 4 is backups, the fifth built-in one.
  ASSERT_EQ(t.feature_get(t.user, 4, &f), 1);
  EXPECT_STREQ(f.id, "backups");
  EXPECT_STREQ(f.package_name, "Larkmoor Native");
  EXPECT_STREQ(f.category, "Saves");
  EXPECT_EQ(f.enabled, 1);
  EXPECT_EQ(f.option_count, 1);

  RecompLauncherCModOption o;
  ASSERT_EQ(t.option_get(t.user, "velm", "backups", 0, &o), 1);
  EXPECT_STREQ(o.id, "keep");
  EXPECT_STREQ(o.value, "30");
  EXPECT_EQ(o.kind, 2);
  EXPECT_EQ(o.min, 1);
  EXPECT_EQ(o.max, 100);
  EXPECT_EQ(o.step, 1);
  EXPECT_EQ(t.option_get(t.user, "velm", "backups", 1, &o), 0);
  EXPECT_EQ(t.option_get(t.user, "river", "backups", 0, &o), 0);  // both ids must match

  RecompLauncherCModChoice c;
  // Choice 1 of the mod's setting is the second, "fast"; an index past the end or an unknown
  // option gives 0.
  ASSERT_EQ(t.choice_get(t.user, "river", "river", "setting", 1, &c), 1);
  EXPECT_STREQ(c.value, "fast");
  EXPECT_STREQ(c.label, "Fast");
  EXPECT_EQ(t.choice_get(t.user, "river", "river", "setting", 2, &c), 0);
  EXPECT_EQ(t.choice_get(t.user, "river", "river", "nope", 0, &c), 0);

  RecompLauncherCModFailure bad;
  EXPECT_EQ(t.failed_package_count(t.user), 1);
  ASSERT_EQ(t.failed_package_get(t.user, 0, &bad), 1);
  EXPECT_STREQ(bad.name, "a b.toml");
  EXPECT_EQ(t.failed_package_get(t.user, 1, &bad), 0);
}

TEST_F(Provider, LongTextsAreCutAtACharacterBoundary) {
  velm::Feature f = session.options.features.back();
  f.package_id = f.id = "long";
  f.name = std::string(126, 'a') + "\xC3\xA9";  // 128 bytes: the last character does not fit
  session.options.add(f);
  RecompLauncherCModFeature out;
  // The added feature is the seventh, index 6; rather than split the two-byte é, the name stops
  // after the 126 'a's.
  ASSERT_EQ(t.feature_get(t.user, 6, &out), 1);
  EXPECT_EQ(std::strlen(out.name), 126u);
}

TEST_F(Provider, SetOptionAcceptsOnlyValidValues) {
  struct Case {
    const char *feature, *option, *value;
    int result;
    const char* error;  // null: not checked
  };
  // "+7" is accepted and later stored as 7; texture_smoothing takes 4 but not 3, and show_bells
  // takes "false" but not "no".
  const Case cases[] = {
      {"discord", "show_bells", "false", 1, nullptr},
      {"discord", "show_bells", "no", 0, nullptr},
      {"texture_smoothing", "strength", "4", 1, nullptr},
      {"texture_smoothing", "strength", "3", 0, nullptr},
      {"backups", "keep", "0", 0, "Backups to keep goes from 1 to 100."},
      {"backups", "keep", "101", 0, "Backups to keep goes from 1 to 100."},
      {"backups", "keep", "ten", 0, "Backups to keep needs a whole number."},
      {"backups", "keep", "", 0, "Backups to keep needs a whole number."},
      {"backups", "keep", "+7", 1, nullptr},
      {"backups", "missing", "7", 0, nullptr},
      {"nothing", "keep", "7", 0, nullptr},
  };
  for (const Case& c : cases) {
    t.install_package(t.user, "x.pyritepak");  // leaves an older error behind
    // Each rejected value must replace the older error with its own message, which the checks
    // after a 0 result show.
    EXPECT_EQ(t.set_option(t.user, "velm", c.feature, c.option, c.value), c.result) << c.feature << c.value;
    if (c.result == 0) {
      EXPECT_NE(error(), "Installing mod packages comes in a later version.");
    }
    if (c.error) {
      EXPECT_EQ(error(), c.error);
    }
  }
  // A null value is rejected.
  EXPECT_EQ(t.set_option(t.user, "velm", "backups", "keep", nullptr), 0);
  SettingsFile s;
  session.options.store(s);
  // What store writes are the last accepted values.
  EXPECT_EQ(s.get("saves", "keep_backups", ""), "7");
  EXPECT_EQ(s.get("graphics", "texture_smoothing", ""), "4");
  EXPECT_EQ(s.get("discord", "show_bells", ""), "false");
}

TEST_F(Provider, SwitchesAndTheSlotsThatDoNothing) {
  // Installing packages is refused with a message, while launch preparation reports success.
  EXPECT_EQ(t.install_package(t.user, "x.pyritepak"), 0);
  EXPECT_EQ(error(), "Installing mod packages comes in a later version.");
  EXPECT_EQ(t.prepare_for_launch(t.user, "game.nds"), 1);
  EXPECT_EQ(t.set_feature_enabled(t.user, "river", "river", 1), 1);
  // Enabling a feature needs its own package id.
  EXPECT_EQ(t.set_feature_enabled(t.user, "velm", "river", 1), 0);
  EXPECT_EQ(t.set_package_enabled(t.user, "velm", 0), 1);
  // set_package_enabled gives 1 even for a package that does not exist.
  EXPECT_EQ(t.set_package_enabled(t.user, "none", 0), 1);
  EXPECT_EQ(t.set_option(t.user, "river", "river", "setting", "fast"), 1);
  SettingsFile s;
  session.options.store(s);
  // Turning the built-in package off is what makes store write smoothing_2d as "off" and
  // backup_on_launch as false.
  EXPECT_EQ(s.get("graphics", "smoothing_2d", ""), "off");
  EXPECT_EQ(s.get("saves", "backup_on_launch", ""), "false");
  EXPECT_EQ(s.get("mods", "river", ""), "fast");
  // These provider slots are left null and background preparation is off.
  for (auto slot : {(void*)t.package_option_get, (void*)t.version_count, (void*)t.remove_package,
                    (void*)t.prepared_check, (void*)t.resource_count, (void*)t.validation_count}) {
    EXPECT_EQ(slot, nullptr);
  }
  EXPECT_EQ(t.background_preparation, 0);
}

}  // namespace
