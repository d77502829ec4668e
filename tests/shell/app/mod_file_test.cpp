// Mod files: the parser over text, which names can become ids, and the scan
// of a mods folder holding good, odd and hostile files.
#include "shell/app/mod_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lngtest::write_file;
using Names = std::vector<std::string>;

TEST(ModText, ReadsTheModAndItsChoices) {
  // Leading comment lines up to the first blank line are trimmed, stripped of CR and joined by one
  // space into the description. A # inside quotes stays in the name, while one after the closing
  // quote starts a comment. [option] and [[option]] each open a new choice, in which the later
  // name replaces fast and the escaped quote becomes a plain one.
  const char* text =
      "# Lets the river run faster.\r\n"
      "#   Works in every town.  \n"
      "\n"
      "# a later comment is not part of the description\n"
      "[mod]\n"
      "name = \"Fast river  # not a comment\"   # a comment\n"
      "enabled = true\n"
      "setting = \"fast\"\n"
      "unknown = 1\n"
      "[option]\n"
      "name = \"slow\"\n"
      "[[option]]\n"
      "name = fast\n"
      "name = \"fast\\\"er\"\n"
      "[other]\n"
      "name = \"ignored\"\n";
  velm::ModFile m = velm::parse_mod_text("river", text, nullptr);
  EXPECT_EQ(m.id, "river");
  EXPECT_EQ(m.name, "Fast river  # not a comment");
  EXPECT_EQ(m.description, "Lets the river run faster. Works in every town.");
  EXPECT_TRUE(m.enabled);
  EXPECT_EQ(m.setting, "fast");
  EXPECT_EQ(m.options, (Names{"slow", "fast\"er"}));
}

TEST(ModText, DefaultsAndEdgeLines) {
  struct Case {
    const char* text;
    const char* name;
    const char* description;
    bool enabled;
    Names options;
  };
  // A bare # line leaves the description empty even with text after it. A name outside [mod] is
  // ignored, so the id stays. A key without = leaves enabled false. A nameless [option] still adds
  // an empty choice. Spaces inside the header brackets are allowed, and an unclosed quote keeps
  // the rest of the line.
  const Case cases[] = {
      {"", "m", "", false, {}},
      {"#\n# after a lone hash\n[mod]\nname=x", "x", "", false, {}},
      {"# one\n#two\nname = outside\n", "m", "one two", false, {}},
      {"[mod]\nenabled = \"true\"\n", "m", "", true, {}},   // quotes are taken off first
      {"[mod]\nenabled = True\n", "m", "", false, {}},      // only exactly true
      {"[mod]\nenabled\n[option]\n[option]\nname=b", "m", "", false, {"", "b"}},
      {"[ mod ]\nname = \"%s%n{}##x\"\n", "%s%n{}##x", "", false, {}},
      {"[mod]\nname = \"unclosed # still the value\n", "\"unclosed # still the value", "", false, {}},
  };
  for (const Case& c : cases) {
    velm::ModFile m = velm::parse_mod_text("m", c.text, nullptr);
    EXPECT_EQ(m.name, c.name) << c.text;
    EXPECT_EQ(m.description, c.description) << c.text;
    EXPECT_EQ(m.enabled, c.enabled) << c.text;
    EXPECT_EQ(m.options, c.options) << c.text;
  }
}

TEST(ModText, ChoicesNamedOnOrOffAreLeftOutWithANote) {
  std::vector<std::string> notes;
  // Of three choices, off and on are dropped and each leaves one note; low is kept.
  velm::ModFile m =
      velm::parse_mod_text("m", "[option]\nname = \"off\"\n[option]\nname = low\n[option]\nname = on\n", &notes);
  EXPECT_EQ(m.options, (Names{"low"}));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("\"off\""), std::string::npos) << notes[0];
}

TEST(ModId, OnlyBareKeysAndNotTheGamesOwn) {
  // An empty result means the id is accepted. velm is refused only in that exact spelling, so VELM
  // and velm2 pass.
  for (const char* ok : {"a", "Fast_river-2", "VELM", "velm2"}) EXPECT_EQ(velm::mod_id_problem(ok), "") << ok;
  for (const char* bad : {"", "velm", "a b", "a=b", "a#b", "[a", "a.b", "a\nb", "a\"b", "caf\xC3\xA9", "a\tb"}) {
    EXPECT_NE(velm::mod_id_problem(bad), "") << bad;
  }
}

class ModFolder : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"mods"};
  fs::path mods = dir / "mods";
  void SetUp() override { fs::create_directories(mods); }
};

TEST_F(ModFolder, MissingFolderHasNoMods) {
  // A folder that does not exist gives two empty lists rather than an error entry.
  velm::ModScan scan = velm::scan_mod_folder(dir / "nothing");
  EXPECT_TRUE(scan.mods.empty());
  EXPECT_TRUE(scan.skipped.empty());
}

TEST_F(ModFolder, KeepsGoodFilesInOrderAndSkipsTheRestByName) {
  write_file(mods / "zeta.toml", "[mod]\nname = Zeta\n");
  write_file(mods / "Alpha.toml", "");
  write_file(mods / "alpha.toml", "");  // another id: case matters
  // Names not ending in lowercase .toml appear in neither list.
  write_file(mods / "notes.txt", "");
  write_file(mods / "upper.TOML", "");
  write_file(mods / "a b.toml", "");
  write_file(mods / "x=y.toml", "");
  write_file(mods / "#x.toml", "");
  write_file(mods / "[x.toml", "");
  write_file(mods / "new\nline.toml", "");
  write_file(mods / "two.dots.toml", "");
  write_file(mods / "velm.toml", "[mod]\nname = Thief\n");
  // One byte over kModFileMaxBytes is skipped. edge is the six-byte header line plus max minus six
  // filler bytes, exactly the limit, and is kept.
  write_file(mods / "huge.toml", std::string(velm::kModFileMaxBytes + 1, '#'));
  write_file(mods / "edge.toml", "[mod]\n" + std::string(velm::kModFileMaxBytes - 6, '#'));
  fs::create_directories(mods / "folder.toml");
  ASSERT_EQ(mkfifo((mods / "pipe.toml").c_str(), 0600), 0);  // would block a read
  // A link to a regular file is read through and keeps its own name as id; a link to nothing is
  // skipped.
  fs::create_symlink(mods / "zeta.toml", mods / "link.toml");
  fs::create_symlink(mods / "gone", mods / "dangling.toml");

  velm::ModScan scan = velm::scan_mod_folder(mods);
  Names ids;
  for (const velm::ModFile& m : scan.mods) ids.push_back(m.id);
  // Ids sort by byte value, so Alpha precedes alpha; velm.toml is skipped for its reserved id.
  EXPECT_EQ(ids, (Names{"Alpha", "alpha", "edge", "link", "zeta"}));
  EXPECT_EQ(scan.mods.back().name, "Zeta");

  Names skipped;
  for (const velm::SkippedMod& s : scan.skipped) {
    skipped.push_back(s.file);
    EXPECT_FALSE(s.reason.empty()) << s.file;
  }
  // Skipped files come in byte order too, and the newline in a file name is shown as ?.
  EXPECT_EQ(skipped, (Names{"#x.toml", "[x.toml", "a b.toml", "dangling.toml", "folder.toml", "huge.toml",
                            "new?line.toml", "pipe.toml", "two.dots.toml", "velm.toml", "x=y.toml"}));
}

// What a mod file says reaches settings.toml, a record of the window's
// interface and the screen: a text that cannot go there whole and as it is
// refuses the file, named with what was wrong, instead of being cut or passed on.
TEST_F(ModFolder, TextsThatCannotBeKeptAsTheyAreSkipTheFile) {
  // Choice and mod names fit 127 bytes and fail at 128, and a description fits 511 and fails at
  // 512. Control bytes are reported as U+ code points. A no-break space is refused in names but
  // accepted in the description of prose.toml.
  const std::string fits(127, 'c'), too_long(128, 'c');
  struct Case {
    const char* file;
    std::string text;
    const char* reason;  // "" for a mod that is offered
  } cases[] = {
      {"chime.toml", "[mod]\nenabled = true\n[option]\nname = \"lo\x01ud\"\n",
       "a choice name holds a control character (U+0001)"},
      {"bytes.toml", "[mod]\nenabled = true\n[option]\nname = \"caf\xE9\"\n", "a choice name is not valid UTF-8"},
      {"nbsp.toml", "[option]\nname = \"very\xC2\xA0loud\"\n", "a choice name holds a no-break space (U+00A0)"},
      {"longest.toml", "[option]\nname = \"" + fits + "\"\n", ""},
      {"longer.toml", "[option]\nname = \"" + too_long + "\"\n", "a choice name is 128 bytes long; at most 127 fit"},
      {"named.toml", "[mod]\nname = \"Fast\xE2\x80\xA8river\"\n", "its name holds a line or paragraph separator"},
      {"longname.toml", "[mod]\nname = \"" + too_long + "\"\n", "its name is 128 bytes long; at most 127 fit"},
      {"nbspname.toml", "[mod]\nname = \"Fast\xC2\xA0river\"\n", "its name holds a no-break space"},
      {"said.toml", "# Runs \x1b[1mfast\x1b[0m.\n[mod]\n", "its description holds a control character (U+001B)"},
      {"prose.toml", "# Runs \xC2\xA0" "fast \xE2\x80\x94 very.\n[mod]\n", ""},
      {"wordy.toml", "# " + std::string(512, 'w') + "\n", "its description is 512 bytes long; at most 511 fit"},
  };
  for (const Case& c : cases) write_file(mods / c.file, c.text);
  const std::string long_id(96, 'i');
  // Ids are limited to 95 bytes: the 96-byte file is skipped and the 95-byte one is offered.
  write_file(mods / (long_id + ".toml"), "");
  write_file(mods / (std::string(95, 'i') + ".toml"), "");

  velm::ModScan scan = velm::scan_mod_folder(mods);
  for (const Case& c : cases) {
    // Drops the five bytes of .toml, so chime.toml gives chime.
    const std::string id = std::string(c.file).substr(0, std::strlen(c.file) - 5);
    bool offered = false;
    for (const velm::ModFile& m : scan.mods) offered |= m.id == id;
    const velm::SkippedMod* skipped = nullptr;
    for (const velm::SkippedMod& s : scan.skipped) {
      if (s.file == c.file) skipped = &s;
    }
    if (!*c.reason) {
      EXPECT_TRUE(offered) << c.file;
      // The streamed reason is evaluated only when the check fails, that is only when skipped is
      // non-null.
      EXPECT_EQ(skipped, nullptr) << c.file << ": " << skipped->reason;
      continue;
    }
    EXPECT_FALSE(offered) << c.file;
    ASSERT_NE(skipped, nullptr) << c.file;
    // A reason only has to contain the expected text.
    EXPECT_NE(skipped->reason.find(c.reason), std::string::npos) << c.file << ": " << skipped->reason;
  }
  // An id is a key of the window's records too.
  bool long_skipped = false;
  for (const velm::SkippedMod& s : scan.skipped) long_skipped |= s.file == long_id + ".toml";
  EXPECT_TRUE(long_skipped);
  EXPECT_EQ(velm::mod_id_problem(long_id), "its name is 96 bytes long; at most 95 fit");
  EXPECT_EQ(velm::mod_id_problem(std::string(95, 'i')), "");
}

// A choice named "on" or "off" is left out of an offered mod, and the list
// of files the Mods page shows says so.
TEST_F(ModFolder, LeftOutChoicesAreListedWithTheSkippedFiles) {
  // The file is offered with only max and also listed once among the skipped with offered set.
  // rfind at position 0 checks that its reason starts with the left-out choice.
  write_file(mods / "loud.toml", "[mod]\nname = \"Loud\"\n[option]\nname = \"on\"\n[option]\nname = \"max\"\n");
  velm::ModScan scan = velm::scan_mod_folder(mods);
  ASSERT_EQ(scan.mods.size(), 1u);
  EXPECT_EQ(scan.mods[0].options, (std::vector<std::string>{"max"}));
  ASSERT_EQ(scan.skipped.size(), 1u);
  EXPECT_EQ(scan.skipped[0].file, "loud.toml");
  EXPECT_TRUE(scan.skipped[0].offered);
  EXPECT_EQ(scan.skipped[0].reason.rfind("the choice \"on\" is left out", 0), 0u) << scan.skipped[0].reason;
}

TEST_F(ModFolder, ReadFailsOnlyForFilesThatAreNoMods) {
  velm::ModFile m;
  std::string why;
  // Only an unreadable file fails, and then why receives a reason.
  EXPECT_FALSE(velm::read_mod_file(mods / "absent.toml", &m, &why));
  EXPECT_FALSE(why.empty());
  // Garbage lines are ignored and the unclosed [mod header still names the section, so the read
  // succeeds with the unclosed quote kept in the name.
  write_file(mods / "ok.toml", "garbage \x01\x02 = = [\n[mod\nname=\"x");
  EXPECT_TRUE(velm::read_mod_file(mods / "ok.toml", &m, nullptr));
  EXPECT_EQ(m.id, "ok");
  EXPECT_EQ(m.name, "\"x");
}

}  // namespace
