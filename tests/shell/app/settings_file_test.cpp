#include "shell/app/settings_file.h"
#include "support/ordinary_user.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velm::SettingsFile;
using Lines = std::vector<std::string>;

// Every test goes through load() from a real file, so the split into lines is
// exercised the way the launcher uses it.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = fs::temp_directory_path() / ("settings_file_test_" + name + "_" + std::to_string(std::random_device{}()) + ".toml");
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove(path_, ec);
  }

  // Loads `bytes` as they would sit on disk.
  SettingsFile load(const std::string& bytes) {
    {
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    SettingsFile file;
    file.load(path_);
    return file;
  }

  fs::path path_;
};

// --- load / serialize ------------------------------------------------------

TEST_F(SettingsFileTest, LoadSplitsAtLfAndDropsOneCr) {
  const SettingsFile file = load("a = 1\r\n\r\n# c\r\r\n  \nlast");
  EXPECT_EQ(file.lines(), (Lines{"a = 1", "", "# c\r", "  ", "last"}));
  // CRLF comes back as LF; a second "\r" is content and survives.
  EXPECT_EQ(file.serialize(), "a = 1\n\n# c\r\n  \nlast\n");
}

TEST_F(SettingsFileTest, CrlfFileIsQueriedWithoutCarriageReturns) {
  const SettingsFile file = load("[display]\r\nfullscreen = \"off\"\r\n[graphics]\r\nresolution = 4\r\n");
  EXPECT_EQ(file.get("display", "fullscreen", "?"), "off");
  EXPECT_EQ(file.get_int("graphics", "resolution", 0), 4);
}

TEST_F(SettingsFileTest, UntouchedFileSerializesToItsOwnBytes) {
  const std::string bytes =
      "# Larkmoor settings\n"
      "\n"
      "[launcher]\n"
      "skip=false   # hand-edited\n"
      "\trom =\t\"roms\\\\velm.nds\"\n"
      "[ weird header\n"
      "not a key line\n"
      "array = [1, 2, 3]\n"
      "\xEF\xBB\xBF\xFF\x01 = raw bytes\n"
      "\n";
  EXPECT_EQ(load(bytes).serialize(), bytes);
}

// NUL and Ctrl-Z would cut the file short if it were read as text on Windows.
TEST_F(SettingsFileTest, LoadKeepsBytesVerbatim) {
  const std::string value = std::string("a") + '\0' + "\x1A" + "\xC3\xA9";
  const std::string bytes = "[s]\nk = \"" + value + "\"\nafter = 1\n";
  const SettingsFile file = load(bytes);
  EXPECT_EQ(file.get("s", "k", "?"), value);
  EXPECT_EQ(file.serialize(), bytes);
}

// Whatever keeps the file from being read leaves no lines, and load() says
// which: only an absent file may be created with the defaults.
TEST_F(SettingsFileTest, UnreadableFileLeavesNoLinesAndIsNotAbsent) {
  SettingsFile file = load("[launcher]\nskip = true\n");
  ASSERT_FALSE(file.lines().empty());
  EXPECT_TRUE(file.load(path_.string() + ".missing").absent());
  EXPECT_TRUE(file.lines().empty());
  EXPECT_EQ(file.serialize(), "");
  EXPECT_FALSE(file.get_bool("launcher", "skip", false));

  file = load("[launcher]\nskip = true\n");
  EXPECT_EQ(file.load(fs::temp_directory_path()).status, PLATFORM_READ_NOT_REGULAR);
  EXPECT_TRUE(file.lines().empty());

  const fs::path owned = path_.string() + ".owned";
  const fs::path locked = owned / "settings.toml";
  fs::create_directories(owned);
  {
    std::ofstream out(locked, std::ios::binary);
    out << "[launcher]\nskip = true\n";
  }
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  EXPECT_TRUE(lngtest::as_ordinary_user(owned, [&] {
    SettingsFile mine;
    const PlatformRead r = mine.load(locked);
    return r.status == PLATFORM_READ_FAILED && r.reason == "Permission denied" && mine.lines().empty();
  }));
  fs::remove_all(owned);
}

// A FIFO or a device in the file's place is refused at once, not waited on.
TEST_F(SettingsFileTest, FifoAndDeviceAreRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo(path_.c_str(), 0644), 0);
  SettingsFile file;
  alarm(60);  // a read that waits for the FIFO's writer ends the test here
  EXPECT_EQ(file.load(path_).status, PLATFORM_READ_NOT_REGULAR);
  EXPECT_TRUE(file.lines().empty());
  EXPECT_EQ(file.load("/dev/zero").status, PLATFORM_READ_NOT_REGULAR);  // would never end
  alarm(0);
  EXPECT_TRUE(file.lines().empty());
}

TEST_F(SettingsFileTest, EmptyFileHasNoLines) {
  const SettingsFile file = load("");
  EXPECT_TRUE(file.lines().empty());
  EXPECT_EQ(file.serialize(), "");
}

// --- finding keys ----------------------------------------------------------

// One file with the awkward shapes a hand-edited settings.toml can take.
constexpr const char* kLookupFile =
    "top = 1\n"                          // 0: before any header: section ""
    "\xEF\xBB\xBF[bom]\n"                // 1: BOM: not a header, just a malformed line
    "bom_key = 2\n"                      // 2: still in section ""
    "[ display ]\n"                      // 3
    "\tfullscreen\t=\t\"exclusive\"\n"   // 4
    "# mode = \"commented\"\n"           // 5: comments never hold keys
    "Mode = 3\n"                         // 6
    "[[mods]]\n"                         // 7
    "fast_text = \"on\"\n"               // 8
    "[launcher]\n"                       // 9
    "rom = \"first.nds\"\n"              // 10
    "rom = \"second.nds\"\n"             // 11
    "noequals\n"                         // 12
    "[display\n"                         // 13: unclosed: still names display
    "fullscreen = \"later\"\n"           // 14: display seen again, but first key won
    "vsync = true\n"                     // 15: only in the repeated section
    "[launcher]\n"                       // 16
    "rom = \"third.nds\"\n"              // 17
    "skip = true\n";                     // 18

TEST_F(SettingsFileTest, FindLocatesFirstKeyLineOfTheSection) {
  struct Case {
    const char* section;
    const char* key;
    std::optional<size_t> index;
  };
  const Case cases[] = {
      {"", "top", 0},
      {"", "bom_key", 2},
      {"bom", "bom_key", std::nullopt},
      {"display", "fullscreen", 4},
      {"display", "mode", std::nullopt},  // only inside a comment, and Mode differs in case
      {"display", "Mode", 6},
      {"Display", "Mode", std::nullopt},
      {"mods", "fast_text", 8},
      {"[mods", "fast_text", std::nullopt},
      {"launcher", "rom", 10},
      {"launcher", "noequals", std::nullopt},
      {"display", "vsync", 15},
      {"launcher", "skip", 18},
      {"launcher", "fast_text", std::nullopt},
      {"", "rom", std::nullopt},
  };
  const SettingsFile file = load(kLookupFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "." + c.key);
    size_t index = 12345;
    EXPECT_EQ(file.find(c.section, c.key, &index), c.index.has_value());
    if (c.index) {
      EXPECT_EQ(index, *c.index);
    }
  }
}

TEST_F(SettingsFileTest, GetReadsTheKeyThatFindReports) {
  const SettingsFile file = load(kLookupFile);
  EXPECT_EQ(file.get("display", "fullscreen", "?"), "exclusive");
  EXPECT_EQ(file.get("launcher", "rom", "?"), "first.nds");
  EXPECT_EQ(file.get("mods", "fast_text", "?"), "on");
  EXPECT_EQ(file.get("launcher", "nothing", "velm.nds"), "velm.nds");
  EXPECT_EQ(file.get_int("", "bom_key", 0), 2);
  EXPECT_EQ(file.get_bool("display", "vsync", false), true);
}

// --- value text ------------------------------------------------------------

TEST_F(SettingsFileTest, GetExtractsValueText) {
  struct Case {
    const char* after_equals;  // everything after "k =" on the line
    const char* value;
  };
  const Case cases[] = {
      {" 3", "3"},
      {"3", "3"},
      {" \t true \t", "true"},
      {" \"borderless\"   # window mode", "borderless"},
      {" plain text # comment", "plain text"},
      {" \"a#b\" # c", "a#b"},
      {" \"a#b\"#c", "a#b"},
      {" #only a comment", ""},
      {"", ""},
      {" \"\"", ""},
      {" \" spaced \" ", " spaced "},
      {" \"C:\\\\Games\\\\velm.nds\"", "C:\\Games\\velm.nds"},
      {" \"say \\\"hi\\\"\"", "say \"hi\""},
      {" \"say \\\"#1\\\"\" # c", "say \"#1\""},
      {" \"a\\nb\"", "anb"},                // no escape sequences: backslash keeps the next char
      {" \"a\\\"", "a\\"},                  // backslash before the closing quote is kept
      {" \"", "\""},                        // a lone quote is too short to unquote
      {" \"open # not a comment", "\"open # not a comment"},
      {" 'single' # c", "'single'"},
      {" \"x\" trailing", "\"x\" trailing"},
      {" a = b", "a = b"},                  // only the first "=" separates the key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("k =") + c.after_equals);
    const SettingsFile file = load(std::string("[s]\nk =") + c.after_equals + "\n");
    EXPECT_EQ(file.get("s", "k", "FALLBACK"), c.value);
  }
}

TEST_F(SettingsFileTest, GetIntAcceptsOnlyWholeInt32) {
  struct Case {
    const char* value;
    std::optional<int> parsed;
  };
  const Case cases[] = {
      {"3", 3},
      {"-7", -7},
      {"+5", 5},
      {"007", 7},
      {"\"4\"", 4},  // quotes are removed before parsing
      {"2147483647 # max", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"3x", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"1_000", std::nullopt},
      {"\" 3\"", std::nullopt},
      {"true", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const SettingsFile file = load(std::string("[s]\nk = ") + c.value + "\n");
    EXPECT_EQ(file.get_int("s", "k", -99), c.parsed.value_or(-99));
  }
  EXPECT_EQ(load("").get_int("s", "k", 30), 30);
}

TEST_F(SettingsFileTest, GetBoolAcceptsOnlyExactWords) {
  struct Case {
    const char* value;
    std::optional<bool> parsed;
  };
  const Case cases[] = {
      {"true", true},
      {"false", false},
      {"false   # off for now", false},
      {"\"true\"", true},
      {"True", std::nullopt},
      {"FALSE", std::nullopt},
      {"1", std::nullopt},
      {"0", std::nullopt},
      {"yes", std::nullopt},
      {"truex", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const SettingsFile file = load(std::string("[s]\nk = ") + c.value + "\n");
    for (const bool fallback : {false, true}) {
      EXPECT_EQ(file.get_bool("s", "k", fallback), c.parsed.value_or(fallback)) << "fallback " << fallback;
    }
  }
}

TEST(SettingsFileText, QuotesAndEscapesOnlyBackslashAndQuote) {
  EXPECT_EQ(SettingsFile::text(""), "\"\"");
  EXPECT_EQ(SettingsFile::text("off"), "\"off\"");
  EXPECT_EQ(SettingsFile::text("C:\\Games\\velm.nds"), "\"C:\\\\Games\\\\velm.nds\"");
  EXPECT_EQ(SettingsFile::text("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(SettingsFile::text("a\nb\t#'"), "\"a\nb\t#'\"");
}

TEST_F(SettingsFileTest, WindowsPathRoundTripsThroughTextAndGet) {
  const std::string on_disk = "rom = \"D:\\\\Larkmoor Native\\\\roms\\\\velm.nds\"";
  SettingsFile file = load("[launcher]\n" + on_disk + "\n");
  const std::string path = file.get("launcher", "rom", "");
  EXPECT_EQ(path, "D:\\Larkmoor Native\\roms\\velm.nds");

  file.set("launcher", "rom", SettingsFile::text(path));
  EXPECT_EQ(file.lines()[1], on_disk);
}

TEST_F(SettingsFileTest, AnySingleLineTextSurvivesSetAndGet) {
  const char* const texts[] = {"", "plain", "a#b", "\"", "ends with \\", "\\\\server\\share",
                               "mixed \\\" and # and \\#", " padded ", "'single'", "= sign"};
  SettingsFile file = load("[mods]\nkeep = \"me\" # note\n");
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    file.set("mods", "keep", SettingsFile::text(t));
    file.set("mods", "fresh", SettingsFile::text(t));
    EXPECT_EQ(file.get("mods", "keep", "?"), t);
    EXPECT_EQ(file.get("mods", "fresh", "?"), t);
  }
  EXPECT_EQ(file.lines().size(), 3u);
  EXPECT_NE(file.lines()[1].find("# note"), std::string::npos);
}

// --- replacing values --------------------------------------------------------

TEST_F(SettingsFileTest, SetReplacesValueAndKeepsCommentColumn) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      // Shorter: the comment stays where it was.
      {"fullscreen = \"borderless\"   # window mode", "fullscreen", "\"off\"", "fullscreen = \"off\"          # window mode"},
      // Exactly as wide as the old value and its padding, or wider: one space.
      {"fullscreen = \"borderless\"   # window mode", "fullscreen", "\"abcdefghijklm\"", "fullscreen = \"abcdefghijklm\" # window mode"},
      {"fullscreen = \"borderless\"   # window mode", "fullscreen", "\"borderless-exclusive\"",
       "fullscreen = \"borderless-exclusive\" # window mode"},
      // A "#" inside the old quoted value is not its comment.
      {"rom = \"a#b.nds\" # last used", "rom", "\"c.nds\"", "rom = \"c.nds\"   # last used"},
      {"k = # empty for now", "k", "1", "k = 1 # empty for now"},
      // No comment: nothing is appended, the spacing before the value is kept.
      {"skip=false", "skip", "true", "skip=true"},
      {"  skip   =    false   ", "skip", "true", "  skip   =    true"},
      {"skip =\tfalse", "skip", "true", "skip =true"},  // a tab is part of the old value
      // An unclosed quote swallowed the "#", so there is no comment to keep.
      {"rom = \"open # x", "rom", "\"shut\"", "rom = \"shut\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SettingsFile file = load(std::string("[s]\n") + c.line + "\n# after\n");
    file.set("s", c.key, c.value);
    EXPECT_EQ(file.lines(), (Lines{"[s]", c.expected, "# after"}));
  }
}

TEST_F(SettingsFileTest, SetChangesOnlyTheLineThatGetReads) {
  SettingsFile file = load(
      "[launcher]\n"
      "skip = true\n"
      "[display]\n"
      "skip = true\n"
      "[launcher]\n"
      "skip = true\n");
  file.set("launcher", "skip", "false");
  EXPECT_EQ(file.serialize(),
            "[launcher]\n"
            "skip = false\n"
            "[display]\n"
            "skip = true\n"
            "[launcher]\n"
            "skip = true\n");
  EXPECT_FALSE(file.get_bool("launcher", "skip", true));
}

TEST_F(SettingsFileTest, SetReachesKeyInRepeatedSection) {
  SettingsFile file = load("[graphics]\nresolution = 3\n[saves]\n[graphics]\nhd_letters = true # HD\n");
  file.set("graphics", "hd_letters", "false");
  EXPECT_EQ(file.lines(), (Lines{"[graphics]", "resolution = 3", "[saves]", "[graphics]", "hd_letters = false # HD"}));
}

// --- inserting keys --------------------------------------------------------

TEST_F(SettingsFileTest, NewSectionIsAppendedAfterOneBlankLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"", "[saves]\nkeep_backups = 10\n"},
      {"[launcher]\nskip = true\n", "[launcher]\nskip = true\n\n[saves]\nkeep_backups = 10\n"},
      {"[launcher]\nskip = true\n\n", "[launcher]\nskip = true\n\n[saves]\nkeep_backups = 10\n"},
      {"[launcher]\n \t\n", "[launcher]\n \t\n[saves]\nkeep_backups = 10\n"},  // whitespace-only is blank
      {"# only a comment\n", "# only a comment\n\n[saves]\nkeep_backups = 10\n"},
      // A key of that name elsewhere is not the section.
      {"keep_backups = 5\n[other]\nkeep_backups = 6\n",
       "keep_backups = 5\n[other]\nkeep_backups = 6\n\n[saves]\nkeep_backups = 10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    SettingsFile file = load(c.before);
    file.set("saves", "keep_backups", "10");
    EXPECT_EQ(file.serialize(), c.after);
    EXPECT_EQ(file.get_int("saves", "keep_backups", 0), 10);
  }
}

TEST_F(SettingsFileTest, NewKeyGoesAfterSectionsLastKeyLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      // Blank lines and comments after the last key stay below the new key.
      {"[discord]\npresence = true\n# names\nshow_names = true\n\n# next up\n[saves]\nkeep_backups = 30\n",
       "[discord]\npresence = true\n# names\nshow_names = true\nshow_bells = false\n\n# next up\n[saves]\nkeep_backups = 30\n"},
      // A section with no keys gets it right under its header.
      {"[discord]\n# nothing yet\n\n[saves]\n", "[discord]\nshow_bells = false\n# nothing yet\n\n[saves]\n"},
      // Repeated section: the last block wins, even an empty one.
      {"[discord]\na = 1\n[saves]\n[discord]\nb = 2\n\n", "[discord]\na = 1\n[saves]\n[discord]\nb = 2\nshow_bells = false\n\n"},
      {"[discord]\na = 1\n[saves]\nc = 3\n[ discord ]\n# c\n",
       "[discord]\na = 1\n[saves]\nc = 3\n[ discord ]\nshow_bells = false\n# c\n"},
      // A malformed line inside the section still counts as content.
      {"[discord]\nbroken line\n\n", "[discord]\nbroken line\nshow_bells = false\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    SettingsFile file = load(c.before);
    file.set("discord", "show_bells", "false");
    EXPECT_EQ(file.serialize(), c.after);
  }
}

TEST_F(SettingsFileTest, DoubledBracketHeaderIsTheModsSection) {
  SettingsFile file = load("[[mods]]\nfast_text = \"on\"\n\n[launcher]\nskip = false\n");
  file.set("mods", "big_font", SettingsFile::text("off"));
  file.set("mods", "fast_text", SettingsFile::text("2x"));
  EXPECT_EQ(file.lines(), (Lines{"[[mods]]", "fast_text = \"2x\"", "big_font = \"off\"", "", "[launcher]", "skip = false"}));
}

TEST_F(SettingsFileTest, BomBeforeFirstHeaderHidesThatSection) {
  SettingsFile file = load("\xEF\xBB\xBF[launcher]\nskip = true\n");
  EXPECT_FALSE(file.get_bool("launcher", "skip", false));
  EXPECT_TRUE(file.get_bool("", "skip", false));

  file.set("launcher", "skip", "false");
  EXPECT_EQ(file.serialize(), "\xEF\xBB\xBF[launcher]\nskip = true\n\n[launcher]\nskip = false\n");
  EXPECT_FALSE(file.get_bool("launcher", "skip", true));
}

TEST_F(SettingsFileTest, SettingAKeyTwiceLeavesOneLine) {
  SettingsFile file = load("");
  file.set("graphics", "resolution", "2");
  file.set("graphics", "resolution", "4");
  file.set("graphics", "texture_smoothing", "1");
  EXPECT_EQ(file.serialize(), "[graphics]\nresolution = 4\ntexture_smoothing = 1\n");
}

}  // namespace
