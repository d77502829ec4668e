/*
 * Checks applying IPS, IPS32 and BPS patches: format detection, round trips through the encoders
 * of patch_encoder.h, each format's edge cases, broken patches, output caps, and the result size
 * read without applying. apply_patch wraps rom_patch_apply and checks what it leaves on failure,
 * while random_bytes and edited build source and target pairs for the round trips. The BpsBroken
 * fixture holds one valid BPS patch that its tests break one field at a time.
 */
#include "util/ips_patch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "patch_encoder.h"

namespace {

using patch_test::Bytes;
using patch_test::BpsWriter;
using patch_test::IpsWriter;

struct Result {
  bool ok = false;
  Bytes bytes;
};

Result apply_patch(const Bytes& src, const Bytes& patch) {
  // Out and len start as junk, so a failure must reset them to null and 0 rather than leave them
  // untouched.
  uint8_t* out = reinterpret_cast<uint8_t*>(0x1);  // must come back null on failure
  size_t len = 12345;
  Result r;
  r.ok = rom_patch_apply(src.data(), src.size(), patch.data(), patch.size(), &out, &len);
  if (r.ok) {
    EXPECT_NE(out, nullptr);
    r.bytes.assign(out, out + len);
    std::free(out);
  } else {
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(len, 0u);
  }
  return r;
}

Bytes random_bytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

// A target that keeps most of the source: some bytes changed, a stretch
// moved from elsewhere, a run of one value, and a longer tail.
Bytes edited(std::mt19937& rng, const Bytes& src, size_t extra) {
  Bytes t = src;
  // XOR with a value from 1 to 255 always changes the picked byte; two picks may land on the same
  // byte.
  for (int k = 0; k < 20 && !t.empty(); ++k) t[rng() % t.size()] ^= uint8_t(1 + rng() % 255);
  // Only above 400 bytes: 64 bytes from offset 300 copied to 100 and 40 bytes of 0x5A at 200 give
  // the BPS encoder a source copy and a target copy to find.
  if (t.size() > 400) {
    std::memcpy(t.data() + 100, src.data() + 300, 64);
    std::memset(t.data() + 200, 0x5A, 40);
  }
  Bytes tail = random_bytes(rng, extra);
  t.insert(t.end(), tail.begin(), tail.end());
  return t;
}

TEST(PatchDetect, MagicsAndLengths) {
  struct Case {
    const char* text;
    size_t len;
    int format;
  } cases[] = {
      {"PATCH", 5, ROM_PATCH_IPS},   {"PATC", 4, ROM_PATCH_UNKNOWN}, {"IPS32", 5, ROM_PATCH_IPS32},
      {"IPS3", 4, ROM_PATCH_UNKNOWN}, {"BPS1", 4, ROM_PATCH_BPS},     {"BPS", 3, ROM_PATCH_UNKNOWN},
      {"UPS1xx", 6, ROM_PATCH_UNKNOWN}, {"", 0, ROM_PATCH_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ips_detect_format(reinterpret_cast<const uint8_t*>(c.text), c.len), c.format) << c.text;
  }
  EXPECT_EQ(ips_detect_format(nullptr, 10), ROM_PATCH_UNKNOWN);
  EXPECT_TRUE(rom_patch_format_checksummed(ROM_PATCH_BPS));
  EXPECT_FALSE(rom_patch_format_checksummed(ROM_PATCH_IPS));
  EXPECT_FALSE(rom_patch_format_checksummed(ROM_PATCH_IPS32));
}

TEST(PatchRoundTrip, EncodedPatchesRebuildTheTarget) {
  std::mt19937 rng(1234);
  for (size_t size : {0u, 1u, 37u, 1000u, 70000u}) {
    Bytes src = random_bytes(rng, size);
    // Only size 0 has size % 3 == 0, so every other size gets a 77-byte tail past the source.
    Bytes tgt = edited(rng, src, size % 3 == 0 ? 0 : 77);
    SCOPED_TRACE(size);
    EXPECT_EQ(apply_patch(src, patch_test::ips_diff(src, tgt)).bytes, tgt);
    EXPECT_EQ(apply_patch(src, patch_test::ips_diff(src, tgt, true)).bytes, tgt);
    Result bps = apply_patch(src, patch_test::bps_diff(src, tgt));
    ASSERT_TRUE(bps.ok);
    EXPECT_EQ(bps.bytes, tgt);
  }
}

TEST(PatchRoundTrip, BpsCanShrinkAndCopyOverlapping) {
  Bytes src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // "ab" then a target copy that starts on the byte it is writing: ababab...
  Bytes tgt = {'a', 'b', 'a', 'b', 'a', 'b', 'a', 9, 10};
  // Trace: target_read writes 'ab' at 0..1; target_copy(5, 0) reads from target 0 while writing
  // 2..6, so each copied byte is one just written, giving a,b,a,b,a; source_copy(2, 8) moves the
  // source cursor from 0 to 8 and copies 9, 10. The 9-byte target is shorter than the 10-byte
  // source.
  BpsWriter w(src.size(), tgt.size());
  w.target_read({'a', 'b'}).target_copy(5, 0).source_copy(2, 8);
  EXPECT_EQ(apply_patch(src, w.finish(src, tgt)).bytes, tgt);
}

TEST(Ips, GrowsWithZeroGapAndEndsAfterLastRecord) {
  // An 80-byte ROM and a 10-byte record at 100 give 110 bytes, with the gap from 80 to 99 filled
  // by zeros.
  Bytes rom(80, 0x11);
  IpsWriter w;
  w.record(100, Bytes(10, 0xAB));
  Result with_marker = apply_patch(rom, w.finish());
  ASSERT_TRUE(with_marker.ok);
  ASSERT_EQ(with_marker.bytes.size(), 110u);
  for (size_t i = 80; i < 100; ++i) EXPECT_EQ(with_marker.bytes[i], 0) << i;
  EXPECT_EQ(with_marker.bytes[100], 0xAB);
  // Without the marker, ending exactly after a record is still complete.
  Result without = apply_patch(rom, w.bytes);
  ASSERT_TRUE(without.ok);
  EXPECT_EQ(without.bytes, with_marker.bytes);
}

TEST(Ips, RunsWriteTheFillAndEmptySourceStartsEmpty) {
  IpsWriter w;
  w.run(2, 5, 0x7E);
  // A run at offset 2 on an empty source: bytes 0 and 1 are zero-filled, then five fills follow,
  // seven bytes in all.
  Result r = apply_patch({}, w.finish());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.bytes, (Bytes{0, 0, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E}));
  // A record inside the source never shortens it.
  Result inside = apply_patch(Bytes(16, 1), IpsWriter().record(0, {9}).finish());
  EXPECT_EQ(inside.bytes.size(), 16u);
  // A run of nothing far past the end writes nothing: 16 bytes of patch once
  // gave 16 MiB of zeros.
  Result empty_run = apply_patch(Bytes(16, 1), IpsWriter().run(0xFFFFFF, 0, 0).finish());
  ASSERT_TRUE(empty_run.ok);
  EXPECT_EQ(empty_run.bytes, Bytes(16, 1));
}

TEST(Ips, BrokenPatchesFail) {
  Bytes rom(64, 0);
  // The good patch is the 5-byte magic, a 5-byte header with 3 data bytes, a 5-byte header with 1
  // data byte, then EOF; 5+3+2+2 stops two bytes into the first data and 5+8+2 two bytes into the
  // second header. The lone magic fails, although a patch ending right after a record passes.
  Bytes good = IpsWriter().record(4, {1, 2, 3}).record(10, {4}).finish();
  struct Case {
    const char* what;
    Bytes patch;
  } cases[] = {
      {"record data cut short", Bytes(good.begin(), good.begin() + 5 + 3 + 2 + 2)},
      {"second header cut short", Bytes(good.begin(), good.begin() + 5 + 8 + 2)},
      {"run cut short", [] { Bytes b = IpsWriter().run(0, 4, 1).bytes; b.pop_back(); return b; }()},
      {"only the magic", Bytes{'P', 'A', 'T', 'C', 'H'}},
      {"not a patch", Bytes{'N', 'O', 'P', 'E', '!', 0, 0, 0, 0, 1, 0}},
      {"IPS32 offset past the cap", IpsWriter(true).record(0xFFFFFFF0u, {1}).finish()},
  };
  for (const Case& c : cases) EXPECT_FALSE(apply_patch(rom, c.patch).ok) << c.what;
}

TEST(Ips, Ips32ReachesPastSixteenMegabytesAndUsesItsOwnMarker) {
  // "EOF" is an ordinary offset for IPS32; only "EEOF" ends it.
  IpsWriter w(true);
  // The record at 0x454F46 is data under IPS32, and the one at 0x01000001 lies past 16 MiB, so the
  // output is 0x01000002 bytes.
  w.record(0x454F46, {7}).record(0x01000001, {8});
  Result r = apply_patch({}, w.finish());
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.bytes.size(), 0x01000002u);
  EXPECT_EQ(r.bytes[0x454F46], 7);
  EXPECT_EQ(r.bytes[0x01000001], 8);
}

TEST(Ips, NullArgumentsFail) {
  Bytes patch = IpsWriter().record(0, {1}).finish();
  uint8_t* out = nullptr;
  size_t len = 0;
  // A null source fails with a nonzero length and passes with length 0, where the result buffer
  // still has to be freed; a null out pointer fails too.
  EXPECT_FALSE(ips_apply(nullptr, 4, patch.data(), patch.size(), &out, &len));
  EXPECT_FALSE(ips_apply(nullptr, 0, patch.data(), patch.size(), nullptr, &len));
  EXPECT_FALSE(bps_apply(nullptr, 0, patch.data(), patch.size(), &out, nullptr));
  EXPECT_TRUE(ips_apply(nullptr, 0, patch.data(), patch.size(), &out, &len));
  std::free(out);
}

// Source of 8 bytes and a 7-byte target that keeps the first four; good() is a source read of 4
// then a target read of 1, 2, 3.
class BpsBroken : public ::testing::Test {
 protected:
  Bytes src = Bytes{10, 20, 30, 40, 50, 60, 70, 80};
  Bytes tgt = Bytes{10, 20, 30, 40, 1, 2, 3};

  BpsWriter base() const { return BpsWriter(src.size(), tgt.size()); }
  Bytes good() const { return base().source_read(4).target_read({1, 2, 3}).finish(src, tgt); }
};

TEST_F(BpsBroken, TheGoodPatchApplies) { EXPECT_EQ(apply_patch(src, good()).bytes, tgt); }

TEST_F(BpsBroken, ChangedLastByteFailsThePatchChecksum) {
  Bytes p = good();
  // The last byte belongs to the patch CRC, which finish writes after everything it covers.
  p.back() ^= 1;
  EXPECT_FALSE(apply_patch(src, p).ok);
}

TEST_F(BpsBroken, WrongSourceFails) {
  Bytes longer = src;
  longer.push_back(0);
  EXPECT_FALSE(apply_patch(longer, good()).ok);  // size no longer matches
  Bytes changed = src;
  changed[0] ^= 1;
  EXPECT_FALSE(apply_patch(changed, good()).ok);  // source CRC
}

// Each case breaks one bound: 8 bytes read into a 7-byte target; 10 read from an 8-byte source;
// source copies that start at -1 or run from 6 to 10 of 8; a target copy that starts on the byte
// being written, or 3 before target 0; an action left once the target is full; a target read or
// metadata longer than the body; a target one over ROM_PATCH_MAX_OUTPUT; eleven bytes with the
// high bit clear, which never end a number.
TEST_F(BpsBroken, EveryBoundHolds) {
  uint32_t src_crc = vesperkit_crc32_compute(src.data(), src.size());
  uint32_t tgt_crc = vesperkit_crc32_compute(tgt.data(), tgt.size());
  struct Case {
    const char* what;
    Bytes patch;
  } cases[] = {
      {"target CRC", base().source_read(4).target_read({1, 2, 3}).finish(src_crc, tgt_crc ^ 1)},
      {"action past the target", base().source_read(8).finish(src_crc, tgt_crc)},
      {"source read past the source",
       BpsWriter(src.size(), 12).source_read(10).target_read({1, 2}).finish(src_crc, tgt_crc)},
      {"source copy before the start", base().source_copy(4, -1).target_read({1, 2, 3}).finish(src_crc, tgt_crc)},
      {"source copy past the end", base().source_copy(4, 6).target_read({1, 2, 3}).finish(src_crc, tgt_crc)},
      {"target copy of unwritten bytes", base().target_read({10}).target_copy(6, 1).finish(src_crc, tgt_crc)},
      {"target copy before the start", base().target_read({10}).target_copy(6, -3).finish(src_crc, tgt_crc)},
      {"actions left after the target",
       base().source_read(4).target_read({1, 2, 3}).source_read(1).finish(src_crc, tgt_crc)},
      {"target read past the body", [&] {
         BpsWriter w = base();
         w.source_read(4);
         // A 40-byte target read with only the 12-byte footer left to supply its data.
         patch_test::put_number(w.body, (40 - 1) << 2 | 1);
         return w.finish(src_crc, tgt_crc);
       }()},
      {"metadata past the body", [&] {
         Bytes b = {'B', 'P', 'S', '1'};
         patch_test::put_number(b, src.size());
         patch_test::put_number(b, tgt.size());
         patch_test::put_number(b, 1000);
         BpsWriter w(0, 0);
         // Replaces the whole body so the header promises 1000 bytes of metadata that never
         // follow.
         w.body = b;
         return w.finish(src_crc, tgt_crc);
       }()},
      {"target over the cap", BpsWriter(src.size(), ROM_PATCH_MAX_OUTPUT + 1).source_read(1).finish(src_crc, 0)},
      {"number of eleven bytes", [&] {
         BpsWriter w = base();
         w.body.insert(w.body.end(), 11, 0x00);
         return w.finish(src_crc, tgt_crc);
       }()},
  };
  for (const Case& c : cases) EXPECT_FALSE(apply_patch(src, c.patch).ok) << c.what;
}

TEST_F(BpsBroken, EmptyTargetNeedsAnEmptyActionList) {
  // A zero-size target with no actions applies to an empty result; one extra source read makes it
  // fail.
  BpsWriter empty(src.size(), 0);
  Result ok = apply_patch(src, empty.finish(src, {}));
  ASSERT_TRUE(ok.ok);
  EXPECT_TRUE(ok.bytes.empty());
  BpsWriter extra(src.size(), 0);
  extra.source_read(1);
  EXPECT_FALSE(apply_patch(src, extra.finish(src, {})).ok);
}

TEST_F(BpsBroken, ShortPatchFails) {
  Bytes p = good();
  // The good patch is 24 bytes: magic 4, three one-byte numbers, 1 byte of source read, 4 of
  // target read, then the 12-byte footer; 18 cuts the footer in half.
  EXPECT_FALSE(apply_patch(src, Bytes(p.begin(), p.begin() + 18)).ok);
}

}  // namespace

namespace {

TEST(PatchCap, NoResultPastTheCap) {
  Bytes rom(100, 3);
  uint8_t* out = nullptr;
  size_t len = 0;
  // Cap 1000: a 4-byte record at 996 ends exactly at 1000 and passes, at 997 it ends at 1001 and
  // fails; the 1001-byte BPS target fails under cap 1000 and passes under 1001.
  Bytes at_cap = IpsWriter().record(1000 - 4, {1, 2, 3, 4}).finish();
  Bytes past_cap = IpsWriter().record(1000 - 3, {1, 2, 3, 4}).finish();
  ASSERT_TRUE(rom_patch_apply_capped(rom.data(), rom.size(), at_cap.data(), at_cap.size(), 1000, &out, &len));
  EXPECT_EQ(len, 1000u);
  std::free(out);
  EXPECT_FALSE(rom_patch_apply_capped(rom.data(), rom.size(), past_cap.data(), past_cap.size(), 1000, &out, &len));
  Bytes tgt(1001, 0);
  Bytes bps = BpsWriter(rom.size(), tgt.size()).target_read(Bytes(1001, 0)).finish(rom, tgt);
  EXPECT_FALSE(rom_patch_apply_capped(rom.data(), rom.size(), bps.data(), bps.size(), 1000, &out, &len));
  EXPECT_TRUE(rom_patch_apply_capped(rom.data(), rom.size(), bps.data(), bps.size(), 1001, &out, &len));
  std::free(out);
}

}  // namespace

namespace {

// The size a patch asks for, read without applying it: how a patch that is
// too large for a console is told from a broken one.
TEST(PatchResultSize, ReadFromThePatchAlone) {
  const Bytes src(100, 1), tgt(300, 2);
  const Bytes bps = patch_test::bps_diff(src, tgt);
  EXPECT_EQ(rom_patch_result_size(bps.data(), bps.size(), src.size()), 300u);
  // The furthest write is 500 plus 3 bytes, so 503; the run at 10 lies inside the source and the
  // empty run at 0xFFFFFF adds nothing.
  const Bytes ips = patch_test::IpsWriter().record(500, {1, 2, 3}).run(10, 4, 9).run(0xFFFFFF, 0, 0).finish();
  EXPECT_EQ(rom_patch_result_size(ips.data(), ips.size(), src.size()), 503u);
  const Bytes inside = patch_test::IpsWriter().record(5, {1}).finish();
  EXPECT_EQ(rom_patch_result_size(inside.data(), inside.size(), src.size()), 100u);
  Bytes cut = ips;
  // Twelve bytes stop inside the first record's data; both this and a bad magic read as 0.
  cut.resize(12);
  EXPECT_EQ(rom_patch_result_size(cut.data(), cut.size(), src.size()), 0u);
  const Bytes junk = {'J', 'U', 'N', 'K', '!'};
  EXPECT_EQ(rom_patch_result_size(junk.data(), junk.size(), src.size()), 0u);
}

}  // namespace
