/*
 * Tests how raw save bytes become the summary the Saves page shows: which of the two block copies
 * is read, how names decode through the code table, how players and bells are counted, and how
 * bells are grouped with commas. Images are built by lngtools::make_save_file from SaveBlockSpec
 * values made with savetest::block, each case changing a field; the last tests read files in a
 * scratch folder through read_save_bytes and the saved-time helpers.
 */
#include "saves_support.h"
#include "shell/saves/save_summary.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using lngtools::kSaveBlockSize;
using lngtools::kSaveFileSize;
using lngtools::SaveBlockSpec;
using savetest::block;
using savetest::codes;

// Both copies hold the same block; with slots 0 and 2 named, players is 2, the first slot's name
// and bells are shown, and who() joins them with the bells grouped in threes; saved stays 0 when
// only bytes are summarized.
TEST(SaveSummary, ReadsTheFirstCopy) {
  SaveBlockSpec b = block("Pine", "Ana", 1234567);
  b.players[2] = codes("Bo");
  velm::SaveSummary s = velm::summarize_save(lngtools::make_save_file(b, b));
  EXPECT_TRUE(s.valid);
  EXPECT_EQ(s.town, "Pine");
  EXPECT_EQ(s.player, "Ana");
  EXPECT_EQ(s.players, 2);
  EXPECT_EQ(s.bells, 1234567u);
  EXPECT_EQ(s.saved, 0);
  EXPECT_EQ(velm::saves::who(s), "Ana of Pine, 1,234,567 bells");
}

// The first copy is used when it passes its checksum and has a town, otherwise the second, whose
// bells then follow (20). A single good block is enough, but a damaged first copy needs a whole
// second block: one byte short of two blocks gives nothing. Invalid results count no players.
TEST(SaveSummary, DamagedCopiesAndShortBuffers) {
  SaveBlockSpec first = block("Pine", "Ana", 10);
  SaveBlockSpec second = block("Oak", "Cy", 20);
  SaveBlockSpec bad_first = first, bad_second = second;
  bad_first.bad_checksum = true;
  bad_second.bad_checksum = true;
  SaveBlockSpec no_town = first;
  no_town.town.clear();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool valid;
    const char* town;
  };
  // One block on its own, not a whole two-copy file.
  std::vector<uint8_t> one_block = lngtools::make_save_block(first, 7);
  const Case cases[] = {
      {"zeros", std::vector<uint8_t>(kSaveFileSize, 0), false, ""},
      {"both good", lngtools::make_save_file(first, second), true, "Pine"},
      {"first damaged", lngtools::make_save_file(bad_first, second), true, "Oak"},
      {"first without a town", lngtools::make_save_file(no_town, second), true, "Oak"},
      {"both damaged", lngtools::make_save_file(bad_first, bad_second), false, ""},
      {"one block in memory", one_block, true, "Pine"},
      {"first damaged, second cut", lngtools::make_save_file(bad_first, second, 2 * kSaveBlockSize - 1), false, ""},
      {"shorter than a block", std::vector<uint8_t>(one_block.begin(), one_block.end() - 1), false, ""},
      {"empty", {}, false, ""},
  };
  for (const Case& c : cases) {
    velm::SaveSummary s = velm::summarize_save(c.bytes);
    EXPECT_EQ(s.valid, c.valid) << c.name;
    EXPECT_EQ(s.town, c.town) << c.name;
    if (!c.valid) {
      EXPECT_EQ(s.players, 0) << c.name;
    }
  }
  EXPECT_EQ(velm::summarize_save(lngtools::make_save_file(bad_first, second)).bells, 20u);
}

// An empty first slot gives no player name and hides the bells (0 though the block holds 500),
// while players counts only the named slots 1 and 3; a name made only of space codes counts as
// empty, so the count stays 2.
TEST(SaveSummary, PlayerSlots) {
  SaveBlockSpec b = block("Pine", "", 500);
  b.players[1] = codes("Bo");
  b.players[3] = codes("Di");
  velm::SaveSummary s = velm::summarize_save(lngtools::make_save_file(b, b));
  EXPECT_TRUE(s.valid);
  EXPECT_EQ(s.player, "");  // the first slot is empty
  EXPECT_EQ(s.bells, 0u);   // so its wallet is not shown
  EXPECT_EQ(s.players, 2);
  b.players[0] = {0x85, 0x85};  // only spaces: an empty name
  EXPECT_EQ(velm::summarize_save(lngtools::make_save_file(b, b)).players, 2);
}

// decode_save_text and the summary's player name agree for each sequence: decoding stops at a 0
// code or at the end of the codes given, drops trailing spaces but keeps leading ones, and writes
// '?' for codes with no table entry.
TEST(SaveSummary, NamesDecodeThroughTheTable) {
  struct Case {
    std::vector<uint8_t> codes;
    const char* text;
  };
  const Case cases[] = {
      {{0x01, 0x1B, 0x35, 0x3E}, "Aa09"},
      {{0x0D, 0x1B, 0x2C, 0x23, 0x21, 0x29, 0x26, 0x1E}, "Marigold"},  // 8 codes, no terminator
      {{0x01, 0x28, 0x1B, 0x85, 0x86, 0x85}, "Ana"},                    // trailing spaces go
      {{0x85, 0x01}, " A"},                                             // leading ones stay
      {{0x3F, 0x40, 0x65, 0x9C, 0xBA, 0xC7, 0xDF}, "ƒⓢβ@\u2001-♪"},
      {{0xAF, 0xB9, 0xC0}, "‹›¦"},  // stand-ins the window's fonts can draw
      {{0x8D, 0xA2, 0xB4, 0xD1}, "´´••"},
      {{0x01, 0xE0, 0xFF}, "A??"},  // codes without an entry
      {{0x01, 0x00, 0x02}, "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velm::decode_save_text(c.codes.data(), c.codes.size()), c.text);
    SaveBlockSpec b = block("Pine", "", 1);
    b.players[0] = c.codes;
    EXPECT_EQ(velm::summarize_save(lngtools::make_save_file(b, b)).player, c.text);
  }
}

// Every nonzero code in every name byte keeps the block valid and leaves a town, except the two
// codes the check allows to give an empty one.
TEST(SaveSummary, EveryCodeOfEveryNameIsBounded) {
  // Each code 0..255 in every name field: nothing reads outside the table.
  for (int code = 1; code < 256; ++code) {
    SaveBlockSpec b;
    b.town.assign(8, static_cast<uint8_t>(code));
    for (auto& p : b.players) p.assign(8, static_cast<uint8_t>(code));
    velm::SaveSummary s = velm::summarize_save(lngtools::make_save_file(b, b));
    EXPECT_TRUE(s.valid) << code;
    EXPECT_FALSE(s.town.empty() && code != 0x85 && code != 0x86) << code;
  }
}

// with_commas groups digits in threes from the right up to the largest 32-bit unsigned value;
// numbers under 1000 get no comma.
TEST(SaveSummary, CommaGroups) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"},
      {1234567, "1,234,567"}, {4294967295u, "4,294,967,295"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(velm::with_commas(n), text);
}

// read_save_bytes returns only the first kSaveFileSize bytes of a longer file, and nothing for a
// shorter file even with a valid block, a missing file, a folder, or a FIFO, which it refuses
// without blocking.
TEST(SaveFile, ReadsTheFirst256KiBOfRegularFilesOnly) {
  lngtest::ScratchDir dir{"save read"};
  std::vector<uint8_t> bytes = savetest::save("Pine", "Ana", 5, kSaveFileSize + 1000);
  savetest::write_file(dir / "long.dsv", savetest::text(bytes));
  std::vector<uint8_t> head = velm::read_save_bytes(dir / "long.dsv");
  ASSERT_EQ(head.size(), kSaveFileSize);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));

  // A valid block, but a velm.sav that short is never a save.
  savetest::write_file(dir / "short.sav", savetest::text(savetest::save("Pine", "Ana", 5, kSaveBlockSize)));
  EXPECT_TRUE(velm::read_save_bytes(dir / "short.sav").empty());
  EXPECT_TRUE(velm::read_save_bytes(dir / "missing.sav").empty());
  fs::create_directories(dir / "folder.sav");
  EXPECT_TRUE(velm::read_save_bytes(dir / "folder.sav").empty());
  // Opening a FIFO would wait for a writer that never comes.
  ASSERT_EQ(mkfifo((dir / "fifo.sav").c_str(), 0600), 0);
  EXPECT_TRUE(velm::read_save_bytes(dir / "fifo.sav").empty());
}

// Times are set and read in Unix seconds, so a value set reads back unchanged; a missing file
// reads as 0.
TEST(SaveFile, ModificationTimeInUnixSeconds) {
  lngtest::ScratchDir dir{"save time"};
  savetest::write_file(dir / "velm.sav", "x");
  ASSERT_TRUE(velm::set_file_saved_time(dir / "velm.sav", 1700000000));
  EXPECT_EQ(velm::file_saved_time(dir / "velm.sav"), 1700000000);
  EXPECT_EQ(velm::file_saved_time(dir / "missing.sav"), 0);
}

}  // namespace
