/*
 * Exercises the launcher model's content features through its C-style functions: ROM patching
 * (directly and on the preparation worker), MSU-1 patched copies, PlayStation memory cards, save
 * import and clear, and background disc-preparation jobs. The ContentTest fixture writes a 4 KiB
 * ROM with a known byte pattern, makes its SHA-1 the only accepted hash, and reinitialises the
 * same model for a given console through open(). Asynchronous work is driven by calling
 * launcher_model_poll_prepare_disc in a short sleep loop until prep_busy clears, and results are
 * checked only after that. Global atomics steer the test hooks, and a swapped platform driver
 * counts file reads from the test thread.
 */
#include "launcher/model/launcher_model_content.h"
#include "launcher/model/launcher_model_display.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "../../util/patch_encoder.h"
#include "model_test_support.h"
#include "platform/platform_driver.h"
#include "util/memcard_format.h"
#include "util/sha1.h"

namespace {

using modeltest::ModelTest;
using patch_test::Bytes;

// Hashes the bytes into a 20-byte digest and returns its hex form; the hex buffer holds 40 digits
// plus a terminator for the std::string conversion.
std::string sha1_hex(const std::string& bytes) {
  uint8_t d[20];
  char hex[41];
  vesperkit_sha1_compute(bytes.data(), bytes.size(), d);
  vesperkit_sha1_hex(d, hex);
  return hex;
}

// Members are initialised in declaration order, so m exists before SetUp runs. sha1_list points
// into sha1, so sha1 must stay unchanged while config hands that pointer to the model.
class ContentTest : public ModelTest {
 protected:
  // The 'r' fill only sizes the ROM at 4096 bytes; SetUp overwrites every byte with a pattern.
  std::string rom_bytes = std::string(4096, 'r');
  std::string rom_path, sha1;
  // One-entry accepted-hash list handed to config. It is null until SetUp points it at sha1, and
  // tests overwrite entry 0 to make the ROM fail verification on the next open().
  const char* sha1_list[1] = {nullptr};
  // A member rather than a local because the model receives its address, and some tests call
  // launcher_model_init with it directly.
  RecompLauncherCConfig config{};
  std::unique_ptr<LauncherModel> m = new_model();

  void SetUp() override {
    ModelTest::SetUp();
    // Each byte is i*7 truncated to char, e.g. byte 40 is 280 mod 256 = 24. Because 7 is odd, any
    // 256 consecutive bytes are distinct, so a patch changes a known value.
    for (size_t i = 0; i < rom_bytes.size(); ++i) rom_bytes[i] = char(i * 7);
    rom_path = (cwd / "game.sfc").string();
    lngtest::write_file(rom_path, rom_bytes);
    sha1 = sha1_hex(rom_bytes);
    sha1_list[0] = sha1.c_str();
  }
  // Resets config before each init so no field from an earlier open carries over. The patches flag
  // turns on both the ROM-patch and the MSU-1 offers. Calling it again mid-test reinitialises the
  // same model object.
  void open(const char* system, bool patches) {
    config = RecompLauncherCConfig{};
    config.system_name = system;
    config.rom_sha1_list = sha1_list;
    config.rom_sha1_count = 1;
    config.offer_rom_patch = patches;
    config.offer_msu1 = patches;
    // cache is a member because config keeps only its char pointer.
    cache = (cwd / "cache").string();
    std::filesystem::create_directories(cache);
    config.patch_cache_dir = cache.c_str();
    // No settings record is passed here; tests that restore a kept record call launcher_model_init
    // themselves.
    launcher_model_init(m.get(), nullptr, &config, rom_path.c_str());
  }
  // Writes the patch bytes beside the ROM and returns the path so it can be handed to the model.
  std::string write_patch(const char* name, const Bytes& patch) {
    std::string p = (cwd / name).string();
    lngtest::write_file(p, std::string(patch.begin(), patch.end()));
    return p;
  }
  std::string cache;
};

// The DS configuration offers neither patches nor MSU-1, and each content action is expected to
// refuse and leave its setting at 0.
TEST_F(ContentTest, DsConfigurationHasNoneOfTheFeatures) {
  open("NINTENDO DS", false);
  launcher_model_set_rom_patch(m.get(), "x.ips");
  EXPECT_EQ(m->settings.rom_patch_enabled, 0);
  launcher_model_toggle_rom_patch(m.get());
  EXPECT_EQ(m->settings.rom_patch_enabled, 0);
  // With no patch enabled, preparing counts as success and the plain ROM stays the effective path.
  EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 1);
  EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), m->rom_path);
  EXPECT_EQ(launcher_model_memcard_available(m.get()), 0);
  EXPECT_EQ(launcher_model_new_memcard(m.get(), 0, lngtest::utf8(cwd / "c.mcr").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(cwd / "c.mcr"));
  EXPECT_EQ(launcher_model_import_sram(m.get(), "s.sav", rom_path.c_str()), 0);
  launcher_model_toggle_msu1(m.get());
  EXPECT_EQ(m->settings.msu1_enabled, 0);
  EXPECT_EQ(launcher_model_start_rebuild(m.get(), 0), 1);  // a job starts, but the DS has no hook
  // Poll until the worker clears prep_busy; the status text is meaningful only after that.
  while (m->prep_busy) {
    launcher_model_poll_prepare_disc(m.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_STREQ(m->status_text, "No rebuild callback.");
}

TEST_F(ContentTest, BpsPatchIsPreparedIntoTheCacheAndVerified) {
  open("SUPER NINTENDO", true);
  ASSERT_TRUE(launcher_model_rom_verified(m.get()));
  Bytes src(rom_bytes.begin(), rom_bytes.end()), tgt = src;
  // Flip one byte and append one, so the target differs in content and in length (4097 bytes).
  tgt[10] ^= 0xFF;
  tgt.push_back(42);
  std::string patch = write_patch("fix.bps", patch_test::bps_diff(src, tgt));
  launcher_model_set_rom_patch(m.get(), patch.c_str());
  ASSERT_EQ(launcher_model_prepare_rom_patch(m.get()), 1) << m->content.patch_message;
  EXPECT_STREQ(m->content.patch_message, "Patch prepared and checksum-verified.");
  std::string cached = launcher_model_effective_rom_path(m.get());
  // The cache name joins the source hash and the patch file's hash with a dash and keeps the ROM's
  // extension, so a different ROM or patch gives a different file.
  EXPECT_EQ(cached, cache + "/" + sha1 + "-" + sha1_hex(lngtest::read_file(patch)) + ".sfc");
  std::string got = lngtest::read_file(cached);
  EXPECT_EQ(Bytes(got.begin(), got.end()), tgt);
  EXPECT_EQ(lngtest::read_file(rom_path), rom_bytes);  // the user's ROM is untouched
  // patched_sha1 is expected to be the hash of the bytes actually written to the cache.
  EXPECT_EQ(std::string(m->content.patched_sha1), sha1_hex(got));
}

// IPS carries no checksum, so the message must not claim verification.
TEST_F(ContentTest, IpsPatchIsNotCalledChecksumVerified) {
  open("SUPER NINTENDO", true);
  std::string patch = write_patch("fix.ips", patch_test::IpsWriter().record(0, {1, 2}).finish());
  launcher_model_set_rom_patch(m.get(), patch.c_str());
  ASSERT_EQ(launcher_model_prepare_rom_patch(m.get()), 1);
  EXPECT_STREQ(m->content.patch_message, "Patch prepared.");
}

TEST_F(ContentTest, PatchFailuresKeepThePlainRomAndSayWhy) {
  open("SUPER NINTENDO", true);
  // Toggling on with no patch selected leaves it off and says what is missing.
  launcher_model_toggle_rom_patch(m.get());
  EXPECT_STREQ(m->content.patch_message, "Select a patch file first.");
  struct Case {
    const char* what;
    Bytes patch;
    const char* message;
  } cases[] = {
      {"truncated IPS", [] { Bytes b = patch_test::IpsWriter().record(0, {1, 2, 3}).bytes; b.pop_back(); return b; }(),
       "Patch rejected: wrong source, invalid data, or checksum failure."},
      {"BPS for another ROM", patch_test::bps_diff(Bytes(10, 1), Bytes(12, 2)),
       "Patch rejected: wrong source, invalid data, or checksum failure."},
  };
  // Every case reuses p.bin, overwriting the last patch. The first case takes the writer's bytes
  // without finish() and drops the last byte. The second is a diff from a 10-byte source that does
  // not match this ROM. Each failed prepare must keep the plain ROM as the effective path.
  for (const Case& c : cases) {
    launcher_model_set_rom_patch(m.get(), write_patch("p.bin", c.patch).c_str());
    EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 0) << c.what;
    EXPECT_STREQ(m->content.patch_message, c.message) << c.what;
    EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), m->rom_path) << c.what;
  }
  // A patch path that does not exist gives the read-failure message rather than the rejection
  // message.
  launcher_model_set_rom_patch(m.get(), lngtest::utf8(cwd / "missing.ips").c_str());
  EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 0);
  EXPECT_STREQ(m->content.patch_message, "Could not read the source ROM or patch file.");
  // Replacing the only accepted hash and reopening leaves this ROM unverified, and the patch is
  // refused for that reason.
  sha1_list[0] = "0000000000000000000000000000000000000000";
  open("SUPER NINTENDO", true);
  launcher_model_set_rom_patch(m.get(), write_patch("q.ips", patch_test::IpsWriter().record(0, {1}).finish()).c_str());
  EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 0);
  EXPECT_STREQ(m->content.patch_message, "The source ROM must verify before applying a patch.");
}

// From the window the patch is applied on the preparation worker. Started by
// PLAY, a success lets PLAY go on once, and a failure shows the Mods view,
// where the patch row says why.
TEST_F(ContentTest, PatchAppliedOnTheWorker) {
  // Flip byte 3 with 0x5A. Length is unchanged, so the prepared file must equal tgt exactly.
  Bytes src(rom_bytes.begin(), rom_bytes.end()), tgt = src;
  tgt[3] ^= 0x5A;
  struct Case {
    const char* what;
    Bytes patch;
    bool ready;
    const char* message;
  } cases[] = {
      {"good BPS", patch_test::bps_diff(src, tgt), true, "Patch prepared and checksum-verified."},
      {"BPS for another ROM", patch_test::bps_diff(Bytes(10, 1), Bytes(12, 2)), false,
       "Patch rejected: wrong source, invalid data, or checksum failure."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reopen for each case so the second case starts from a fresh init, at view 0.
    open("SUPER NINTENDO", true);
    launcher_model_set_view(m.get(), 0);
    launcher_model_set_rom_patch(m.get(), write_patch("w.bps", c.patch).c_str());
    // A chosen but unapplied patch is reported as waiting.
    EXPECT_EQ(launcher_model_rom_patch_waiting(m.get()), 1);
    // Starting the job sets prep_busy and blocks launching until polling sees the worker finish.
    ASSERT_EQ(launcher_model_start_rom_patch(m.get(), 1), 1);
    EXPECT_TRUE(m->prep_busy);
    EXPECT_FALSE(launcher_model_can_launch(m.get()));
    // The in-progress message ends in a UTF-8 ellipsis.
    EXPECT_STREQ(m->content.patch_message, "Applying the patch\xe2\x80\xa6");
    while (m->prep_busy) {
      launcher_model_poll_prepare_disc(m.get());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_STREQ(m->content.patch_message, c.message);
    EXPECT_EQ(launcher_model_rom_patch_ready(m.get()), c.ready ? 1 : 0);
    // The go-on-with-PLAY flag is consumed on the first take, so a second call returns 0.
    EXPECT_EQ(launcher_model_take_patch_play(m.get()), c.ready ? 1 : 0);
    EXPECT_EQ(launcher_model_take_patch_play(m.get()), 0);  // once
    // A failed patch switches to view 4, which the comment above calls the Mods view; a success
    // leaves view 0.
    EXPECT_EQ(m->view, c.ready ? 0 : 4);
    if (c.ready) {
      const std::string made = lngtest::read_file(launcher_model_effective_rom_path(m.get()));
      EXPECT_EQ(Bytes(made.begin(), made.end()), tgt);
      EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 1);  // PLAY again: the result is used as it is
      EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), m->patched_rom_path);
    } else {
      EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), m->rom_path);
    }
  }
  // Nothing starts for a ROM that does not verify; the row says why.
  sha1_list[0] = "0000000000000000000000000000000000000000";
  // Reopening with the mismatching hash makes the start refuse before any worker job begins.
  open("SUPER NINTENDO", true);
  launcher_model_set_rom_patch(m.get(), write_patch("w.bps", cases[0].patch).c_str());
  EXPECT_EQ(launcher_model_start_rom_patch(m.get(), 1), 0);
  EXPECT_FALSE(m->prep_busy);
  EXPECT_STREQ(m->content.patch_message, "The source ROM must verify before applying a patch.");
}

// A patch is held to the console's largest ROM: a result past it and a
// patch file larger than any patch for it are refused, the ROM untouched.
TEST_F(ContentTest, PatchesAreHeldToTheConsolesLargestRom) {
  open("SUPER NINTENDO", true);
  // An IPS record at 16 MiB - 1 asks for a result just past 16 MiB.
  Bytes grows = {'P', 'A', 'T', 'C', 'H', 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0xAA, 0xBB, 'E', 'O', 'F'};
  // IPS offsets are 3 bytes and sizes 2, so the record covers 0xFFFFFF to 0xFFFFFF + 2 = 16777217
  // bytes, one past 16 MiB.
  std::string patch = write_patch("grows.ips", grows);
  launcher_model_set_rom_patch(m.get(), patch.c_str());
  EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 0);
  EXPECT_STREQ(m->content.patch_message,
               "The patch would make a ROM larger than any for this console, so it was not applied.");
  // "PATCH" followed by 19 << 20 = 19922944 zero bytes is refused for its size, and the message
  // says it was not read.
  lngtest::write_file(cwd / "huge.ips", "PATCH" + std::string(19u << 20, '\0'));
  launcher_model_set_rom_patch(m.get(), lngtest::utf8(cwd / "huge.ips").c_str());
  EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 0);
  EXPECT_STREQ(m->content.patch_message,
               "The patch file is larger than any patch for this console, so it was not read.");
  // Neither refusal may touch the user's ROM.
  EXPECT_EQ(lngtest::read_file(rom_path), rom_bytes);
}

// The PlayStation configuration offers memory cards but no patches.
TEST_F(ContentTest, MemoryCardsOnThePlayStation) {
  open("PLAYSTATION", false);
  ASSERT_EQ(launcher_model_memcard_available(m.get()), 1);
  std::string card = (cwd / "card1.mcr").string();
  // A new card in slot 0 is a formatted 131072-byte (128 KiB) image with no blocks used, and its
  // slot is switched on.
  ASSERT_EQ(launcher_model_new_memcard(m.get(), 0, card.c_str()), 1);
  EXPECT_EQ(m->content.content_message_card, LAUNCHER_CARD_SAVES);  // shown under the cards only
  EXPECT_EQ(std::filesystem::file_size(card), 131072u);
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 0);
  EXPECT_EQ(m->settings.memcard_enabled[0], 1);
  launcher_model_toggle_memcard(m.get(), 0);
  EXPECT_EQ(m->settings.memcard_enabled[0], 0);
  // Slot 1 has no card, reported as -1 rather than 0.
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 1), -1);
  // Slot index 2 is refused.
  EXPECT_EQ(launcher_model_new_memcard(m.get(), 2, card.c_str()), 0);

  // A card with saves on it is never formatted over.
  const std::string saves(131072, 'S');
  // Same size as a card, but the contents stand for saves, so creating a card over it must fail
  // and leave the bytes as they were.
  lngtest::write_file(card, saves);
  EXPECT_EQ(launcher_model_new_memcard(m.get(), 1, card.c_str()), 0);
  EXPECT_STREQ(m->content.content_message, "That file already exists; choose a new name for the card.");
  EXPECT_EQ(lngtest::read_file(card), saves);
  // A name containing a newline is refused as well.
  EXPECT_EQ(launcher_model_new_memcard(m.get(), 1, lngtest::utf8(cwd / "a\nb.mcr").c_str()), 0);
}

// The page asks for a card's count every frame: the file is read once, and
// again only when it changes on disk; a file of another size (a huge one
// froze the window) is never read.
const PlatformDriver* s_native_driver = nullptr;
// Counts card opens made with a refusal out-pointer.
int s_card_reads = 0;
// Replaces the native open_regular_file, counting .mcr opens before forwarding to the driver that
// was installed before it.
std::FILE* counting_open(const std::string& path, int* error, PlatformRead* refusal) {
  if (refusal && path.ends_with(".mcr")) ++s_card_reads;  // a read, not a look at the file's identity
  return s_native_driver->open_regular_file(path, error, refusal);
}

TEST_F(ContentTest, AMemoryCardIsReadOnlyWhenItChanges) {
  open("PLAYSTATION", false);
  const std::string card = (cwd / "card1.mcr").string();
  ASSERT_EQ(launcher_model_new_memcard(m.get(), 0, card.c_str()), 1);
  // Copy the native driver table and replace one entry. platform_set_driver returns the previous
  // driver, which counting_open forwards to and the test restores at the end.
  PlatformDriver counting = g_platform_native;
  counting.open_regular_file = counting_open;
  s_native_driver = platform_set_driver(&counting);
  // Reset after installing so opens from creating the card are not counted.
  s_card_reads = 0;
  // Fifty calls stand for frames. Only the first should open the file, because it is unchanged
  // since then.
  for (int frame = 0; frame < 50; ++frame) EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 0);
  EXPECT_EQ(s_card_reads, 1);

  // A freshly formatted image with one byte set, which the existing comment calls a save's first
  // block, so one block should count as used.
  std::vector<uint8_t> image(VESPERKIT_MEMCARD_SIZE);
  vesperkit_memcard_format_image(image.data());
  image[1 * 128] = 0x51;  // one save's first block
  lngtest::write_file(card, std::string(image.begin(), image.end()));
  // Push the modification time 5 s ahead so the change is seen even if the rewrite lands within
  // the same timestamp tick as the earlier write.
  std::filesystem::last_write_time(card, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 1);
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 1);
  // Two reads in total: one for the change, none for the repeated query.
  EXPECT_EQ(s_card_reads, 2);

  // A 64 MiB file, not a card's size.
  lngtest::write_file(card, std::string(64u << 20, 'x'));  // not a card's size
  for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), -1);
  // The count stays at 2, so the wrong size is caught without opening the file for a read.
  EXPECT_EQ(s_card_reads, 2);
  // Restore the native driver so later tests read files normally.
  platform_set_driver(s_native_driver);
}

TEST_F(ContentTest, SaveImportKeepsABackupAndClearKeepsOne) {
  open("GAME BOY", false);
  std::string save = (cwd / "game.sav").string(), incoming = (cwd / "other.sav").string();
  lngtest::write_file(save, "old save");
  lngtest::write_file(incoming, "new save");
  // Importing replaces the save with the incoming bytes and keeps the old contents in save +
  // ".bak".
  ASSERT_EQ(launcher_model_import_sram(m.get(), save.c_str(), incoming.c_str()), 1);
  EXPECT_EQ(lngtest::read_file(save), "new save");
  EXPECT_EQ(lngtest::read_file(save + ".bak"), "old save");
  // Clearing deletes the save, and the backup now holds the save that was just cleared.
  ASSERT_EQ(launcher_model_clear_sram(m.get(), save.c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(save));
  EXPECT_EQ(lngtest::read_file(save + ".bak"), "new save");
  // An unreadable save is never replaced.
  std::filesystem::create_directories(save);
  EXPECT_EQ(launcher_model_import_sram(m.get(), save.c_str(), incoming.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(save));
}

// The MSU-1 copy is named from the ROM's stem plus ".msu1" and its extension, and it is written
// beside the ROM.
TEST_F(ContentTest, Msu1PatchWritesACopyBesideTheRom) {
  open("SUPER NINTENDO", true);
  std::string patch = write_patch("msu.ips", patch_test::IpsWriter().record(0, {9}).finish());
  ASSERT_EQ(launcher_model_apply_msu1_patch(m.get(), patch.c_str()), 1);
  std::string copy = lngtest::read_file(cwd / "game.msu1.sfc");
  ASSERT_EQ(copy.size(), rom_bytes.size());
  // The single IPS record at offset 0 writes 9, and the size stays that of the ROM.
  EXPECT_EQ(copy[0], 9);
  EXPECT_EQ(lngtest::read_file(rom_path), rom_bytes);
}

TEST_F(ContentTest, Msu1OfferStandsUntilTheCopyExistsOrItIsSkipped) {
  open("SUPER NINTENDO", true);
  const std::string copy = (cwd / "game.msu1.sfc").string();
  // The copy's path is known before the copy exists.
  EXPECT_EQ(launcher_model_msu1_patched_path(m.get()), copy);
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 0);  // MSU-1 music is off
  launcher_model_toggle_msu1(m.get());
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 1);

  // A patch that cannot be read writes nothing, says so, and keeps the offer.
  EXPECT_EQ(launcher_model_apply_msu1_patch(m.get(), (cwd / "missing.ips").string().c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(copy));
  // The failure message is not empty; its exact text is not checked.
  EXPECT_STRNE(m->content.content_message, "");
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 1);

  std::string patch = write_patch("msu.ips", patch_test::IpsWriter().record(0, {9}).finish());
  ASSERT_EQ(launcher_model_apply_msu1_patch(m.get(), patch.c_str()), 1);
  EXPECT_STREQ(m->content.content_message, "MSU-1 patched ROM written beside the ROM.");
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 0);  // the copy exists now

  // Deleting the copy brings the offer back until it is skipped.
  std::filesystem::remove(copy);
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 1);
  launcher_model_skip_msu1_patch(m.get());
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 0);

  // The copy itself chosen as the game is never offered a patch of its own.
  lngtest::write_file(copy, rom_bytes);
  // Initialising with the copy itself as the ROM path must not offer a further patch.
  launcher_model_init(m.get(), nullptr, &config, copy.c_str());
  launcher_model_toggle_msu1(m.get());
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 0);

  open("NINTENDO DS", false);
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 0);
  // A null model is answered with 0.
  EXPECT_EQ(launcher_model_msu1_patch_offered(nullptr), 0);
}

// What Play starts follows the answer to the offer, and the answer lives in
// the settings record, so it holds at the next start (a model made anew from
// the record the host kept).
TEST_F(ContentTest, PlayStartsTheMsu1CopyOnlyWhenTheOfferWasTaken) {
  open("SUPER NINTENDO", true);
  const std::string copy = (cwd / "game.msu1.sfc").string();
  launcher_model_toggle_msu1(m.get());
  // Music on but no copy yet, so Play starts the plain ROM.
  EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), rom_path.c_str());

  std::string patch = write_patch("msu.ips", patch_test::IpsWriter().record(0, {9}).finish());
  ASSERT_EQ(launcher_model_apply_msu1_patch(m.get(), patch.c_str()), 1);
  // Once the copy is written, the effective path switches to it.
  EXPECT_EQ(launcher_model_effective_rom_path(m.get()), copy);
  // Snapshot of the settings as the host would keep them between starts.
  RecompLauncherCSettings kept = m->settings;

  struct Step {
    const char* what;
    int choice;          // the answer in the record the next start gets
    bool copy_exists;
    const char* plays;   // "rom" or "copy"
  };
  const Step steps[] = {
      {"patched, restarted", LAUNCHER_MSU1_PATCHED, true, "copy"},
      {"patched, copy deleted since", LAUNCHER_MSU1_PATCHED, false, "rom"},
      {"skipped, restarted", LAUNCHER_MSU1_UNPATCHED, true, "rom"},
      {"copy made before the answer was kept", LAUNCHER_MSU1_NOT_ASKED, true, "copy"},
  };
  // Each step rebuilds the copy as the step requires and reinitialises from kept, with only
  // msu1_patch_choice changed. The last step shows an existing copy is used even when no answer
  // was recorded.
  for (const Step& step : steps) {
    std::filesystem::remove(copy);
    if (step.copy_exists) lngtest::write_file(copy, rom_bytes);
    kept.msu1_patch_choice = step.choice;
    launcher_model_init(m.get(), &kept, &config, rom_path.c_str());
    const std::string want = std::string(step.plays) == "copy" ? copy : rom_path;
    EXPECT_EQ(launcher_model_effective_rom_path(m.get()), want) << step.what;
  }

  // Skip is remembered in the record; switching the music on again asks again.
  std::filesystem::remove(copy);
  // Start from an unasked record with no copy, so the offer stands.
  kept.msu1_patch_choice = LAUNCHER_MSU1_NOT_ASKED;
  launcher_model_init(m.get(), &kept, &config, rom_path.c_str());
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 1);
  launcher_model_skip_msu1_patch(m.get());
  EXPECT_EQ(m->settings.msu1_patch_choice, LAUNCHER_MSU1_UNPATCHED);
  kept = m->settings;
  launcher_model_init(m.get(), &kept, &config, rom_path.c_str());
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 0);
  launcher_model_toggle_msu1(m.get());
  // Switching the music off and on again clears the skip, so the offer returns.
  launcher_model_toggle_msu1(m.get());
  EXPECT_EQ(launcher_model_msu1_patch_offered(m.get()), 1);

  // With the music off Play never takes the copy.
  lngtest::write_file(copy, rom_bytes);
  // Turning the music off makes Play use the plain ROM even though the copy exists.
  launcher_model_toggle_msu1(m.get());
  EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), rom_path.c_str());
}

// ---- preparation jobs -------------------------------------------------------

std::atomic<bool> s_release{false};

// Reports half progress, then blocks on s_release so the test can observe a running job. Input
// "bad" fails with a reason; any other input returns input + ".prepared". The 256 and 512 limits
// are the error and output buffer sizes this hook assumes.
int32_t slow_disc(void*, const char* input, int32_t, char* output, char* error, RecompLauncherCProgress progress,
                  void* job) {
  progress(job, 0.5f, "Halfway");
  while (!s_release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (std::string(input) == "bad") {
    std::snprintf(error, 256, "%s", "no track 2");
    return 0;
  }
  std::snprintf(output, 512, "%s.prepared", input);
  return 1;
}

TEST_F(ContentTest, PreparationJobReportsProgressAndItsResult) {
  // Static so the hook table outlives the test body, since the model keeps only the pointer to it.
  static RecompLauncherCPrepareHooks hooks{};
  hooks.prepare_disc = slow_disc;
  open("PLAYSTATION", false);
  m->content.prepare_hooks = &hooks;
  // Reset before starting so the hook blocks until released.
  s_release = false;
  std::string disc = (cwd / "disc1.cue").string();
  ASSERT_EQ(launcher_model_start_prepare_disc(m.get(), disc.c_str()), 1);
  EXPECT_TRUE(m->prep_busy);
  EXPECT_FALSE(launcher_model_can_launch(m.get()));
  EXPECT_EQ(launcher_model_start_rebuild(m.get(), 0), 0);  // one job at a time
  // Poll until the hook's 0.5 progress reaches the model, then check that its message came along
  // with it.
  while (m->content.prep_fraction < 0.5f) {
    launcher_model_poll_prepare_disc(m.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_STREQ(m->content.prep_message, "Halfway");
  // Releasing lets the hook return, and polling then picks up its result.
  s_release = true;
  while (m->prep_busy) {
    launcher_model_poll_prepare_disc(m.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_STREQ(m->status_text, "Disc ready.");
  EXPECT_EQ(launcher_model_status_is_good_news(m.get()), 1);  // drawn as good news, not as a warning
  EXPECT_EQ(std::string(m->rom_path), disc + ".prepared");
  // A failure carries the host's reason.
  s_release = false;
  // The same hook fails for "bad", and the status text appends the hook's error in parentheses.
  ASSERT_EQ(launcher_model_start_prepare_disc(m.get(), "bad"), 1);
  s_release = true;
  while (m->prep_busy) {
    launcher_model_poll_prepare_disc(m.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_STREQ(m->status_text, "Disc prepare failed. (no track 2)");
  EXPECT_EQ(launcher_model_status_is_good_news(m.get()), 0);
}

// A hook that stops when asked (or, when deaf, only when released).
std::atomic<bool> s_deaf{false};
std::atomic<bool> s_hook_ended{false};
int32_t stoppable_disc(void*, const char*, int32_t, char* output, char*, RecompLauncherCProgress progress, void* job) {
  progress(job, 0.2f, "Working");
  // Leaves the loop when released, or, unless deaf, when the job is cancelled.
  while (!s_release.load() && (s_deaf.load() || !recomp_launcher_prepare_cancelled(job)))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  progress(job, 0.9f, "Still working");
  std::snprintf(output, 512, "%s", "made.iso");
  s_hook_ended = true;
  return 1;
}

TEST_F(ContentTest, ClosingStopsTheJobOrLeavesItBehind) {
  static RecompLauncherCPrepareHooks hooks{};
  hooks.prepare_disc = stoppable_disc;
  open("PLAYSTATION", false);
  m->content.prepare_hooks = &hooks;
  // Copy of the ROM path so later checks can confirm that no result replaced it.
  const std::string rom = m->rom_path;

  // Asked to stop, the job stops; what it made is not used.
  s_release = false;
  s_deaf = false;
  ASSERT_EQ(launcher_model_start_prepare_disc(m.get(), "a.cue"), 1);
  EXPECT_EQ(launcher_model_prepare_stopping(m.get()), 0);
  // Cancelling marks the job as stopping before the worker has ended.
  launcher_model_prepare_cancel(m.get());
  EXPECT_EQ(launcher_model_prepare_stopping(m.get()), 1);
  while (m->prep_busy) {
    launcher_model_poll_prepare_disc(m.get());
    // While busy the message says it is stopping; once polling sees the end, it says stopped.
    EXPECT_STREQ(m->content.prep_message, m->prep_busy ? "Stopping\xe2\x80\xa6" : "Stopped.");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(m->rom_path, rom);
  EXPECT_STREQ(m->status_text, "Stopped.");

  // A job that does not listen is left behind when the window ends: the
  // model is free at once, and no other job starts until that one has ended.
  s_deaf = true;
  s_hook_ended = false;
  ASSERT_EQ(launcher_model_start_prepare_disc(m.get(), "b.cue"), 1);
  launcher_model_prepare_cancel(m.get());
  // Finishing returns without waiting for the deaf hook and leaves the model not busy.
  launcher_model_prepare_finish(m.get());
  EXPECT_FALSE(m->prep_busy);
  // A new job is refused while the abandoned one still runs.
  EXPECT_EQ(launcher_model_start_prepare_disc(m.get(), "c.cue"), 0);
  s_release = true;
  while (!s_hook_ended.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  launcher_model_poll_prepare_disc(m.get());
  EXPECT_EQ(m->rom_path, rom);  // the job left behind never reports to the model
  int started = 0;
  for (int i = 0; i < 1000 && started == 0; ++i) {  // the worker's last step follows the hook's return
    started = launcher_model_start_prepare_disc(m.get(), "c.cue");
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(started, 1);
  while (m->prep_busy) {
    launcher_model_poll_prepare_disc(m.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_STREQ(m->status_text, "Disc ready.");
}

}  // namespace
