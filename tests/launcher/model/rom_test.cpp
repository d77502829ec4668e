// ROM choice, hashing and verification, the Play rule, and the sidecars.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "util/crc32.h"
#include "util/sha1.h"
#include "util/sha256.h"

namespace {

using modeltest::fs::path;

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string sha1_hex(const std::string& bytes) {
  uint8_t d[20];
  vesperkit_sha1_compute(bytes.data(), bytes.size(), d);
  char hex[41];
  vesperkit_sha1_hex(d, hex);
  return hex;
}

// The expected identity of a byte string in every form the model checks.
struct Identity {
  uint32_t crc;
  uint8_t sha256[1][32];
  std::string sha1;
  const char* sha1_list[1];

  explicit Identity(const std::string& bytes) {
    crc = vesperkit_crc32_compute(bytes.data(), bytes.size());
    vesperkit_sha256_compute(bytes.data(), bytes.size(), sha256[0]);
    sha1 = sha1_hex(bytes);
    sha1_list[0] = sha1.c_str();
  }
  // A configuration that accepts exactly these bytes by all three digests.
  RecompLauncherCConfig config() const {
    RecompLauncherCConfig c = modeltest::ds_config();
    c.check_rom_crc32 = 1;
    c.rom_crc32 = crc;
    c.rom_sha256 = sha256;
    c.rom_sha256_count = 1;
    c.rom_sha1_list = sha1_list;
    c.rom_sha1_count = 1;
    return c;
  }
};

class RomTest : public modeltest::ModelTest {
 protected:
  // A model initialised with config and no ROM.
  std::unique_ptr<LauncherModel> model_for(const RecompLauncherCConfig& config) {
    auto m = new_model();
    launcher_model_init(m.get(), nullptr, &config, nullptr);
    return m;
  }
  std::string write(const std::string& name, const std::string& bytes) {
    lngtest::write_file(cwd / name, bytes);
    return (cwd / name).string();
  }
};

struct HeaderCase {
  const char* name;
  std::string bytes;
  size_t skip;  // bytes before the hashed part
};

TEST_F(RomTest, HashedBytesFollowTheHeaderRulesAcrossChunks) {
  const size_t chunk = LAUNCHER_MODEL_ROM_CHUNK;
  std::string ines = "NES\x1a" + random_bytes(40000, 1);
  std::string tiny_ines = "NES\x1a" + std::string(12, 'x');  // 16 bytes: no room for a header
  const HeaderCase cases[] = {
      {"power of two", random_bytes(1u << 16, 2), 0},
      {"copier header", random_bytes(1024 * 3 + 512, 3), 512},
      {"only a copier header", random_bytes(512, 4), 512},
      {"iNES header", ines, 16},
      {"iNES magic at 16 bytes", tiny_ines, 0},
      {"iNES header wins over the copier rule", "NES\x1a" + random_bytes(1024 + 508, 5), 16},
      {"copier header over several chunks", random_bytes(chunk * 2 + 512, 6), 512},
      {"several chunks and a tail", random_bytes(chunk * 3 + 100, 7), 0},
      {"exactly one chunk", random_bytes(chunk, 8), 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Identity id(c.bytes.substr(c.skip));
    auto m = model_for(id.config());
    launcher_model_set_rom(m.get(), write("rom.bin", c.bytes).c_str());
    EXPECT_EQ(m->rom_sha1_hex, id.sha1);
    EXPECT_TRUE(m->crc_match);
    EXPECT_TRUE(m->sha256_match);
    EXPECT_TRUE(m->sha1_match);
    EXPECT_TRUE(launcher_model_rom_verified(m.get()));
    EXPECT_TRUE(launcher_model_can_launch(m.get()));
  }
}

TEST_F(RomTest, ShaOneIsComputedOnlyWhenConfigured) {
  const std::string bytes = random_bytes(2048, 9);
  RecompLauncherCConfig c = ds_config();
  auto m = model_for(c);
  launcher_model_set_rom(m.get(), write("a.nds", bytes).c_str());
  EXPECT_STREQ(m->rom_sha1_hex, "");
  EXPECT_FALSE(m->sha1_match);
}

struct Sha1ListCase {
  const char* name;
  std::vector<std::string> entries;  // "=" stands for the file's digest, "null" for a null entry
  bool want;
};

TEST_F(RomTest, ConfiguredShaOneEntriesMatchOnlyAsFortyHexDigits) {
  const std::string bytes = random_bytes(4096, 10);
  const std::string hex = sha1_hex(bytes);
  std::string upper = hex;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const Sha1ListCase cases[] = {
      {"exact", {hex}, true},
      {"capitals", {upper}, true},
      {"41 characters", {hex + "0"}, false},
      {"39 characters", {hex.substr(0, 39)}, false},
      {"trailing space", {hex + " "}, false},
      {"second entry", {std::string(40, '0'), hex}, true},
      {"null entry first", {"null", hex}, true},
      {"another file", {std::string(40, 'a')}, false},
  };
  const std::string file = write("game.nds", bytes);
  for (const Sha1ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> list;
    for (const std::string& e : c.entries) list.push_back(e == "null" ? nullptr : e.c_str());
    RecompLauncherCConfig config = ds_config();
    config.rom_sha1_list = list.data();
    config.rom_sha1_count = list.size();
    auto m = model_for(config);
    launcher_model_set_rom(m.get(), file.c_str());
    EXPECT_EQ(m->rom_sha1_hex, hex);  // always lower case
    EXPECT_EQ(m->sha1_match, c.want);
    EXPECT_EQ(launcher_model_rom_verified(m.get()), c.want);
    EXPECT_EQ(launcher_model_can_launch(m.get()), c.want);
  }
}

struct CriteriaCase {
  const char* name;
  bool crc, sha256, sha1;           // configured
  bool crc_ok, sha256_ok, sha1_ok;  // configured value matches the file
  bool verified, can_launch;
};

TEST_F(RomTest, VerdictAndPlayFollowEveryConfiguredCriterion) {
  const CriteriaCase cases[] = {
      {"no criteria", false, false, false, false, false, false, false, true},
      {"crc only", true, false, false, true, false, false, true, true},
      {"crc wrong", true, false, false, false, false, false, false, false},
      {"sha256 wrong, sha1 right", false, true, true, false, false, true, false, false},
      {"sha256 right, sha1 wrong", false, true, true, false, true, false, false, false},
      {"all right", true, true, true, true, true, true, true, true},
      {"crc wrong, others right", true, true, true, false, true, true, false, false},
  };
  const std::string bytes = random_bytes(8192, 11);
  const Identity good(bytes);
  const Identity bad(bytes + "x");
  const std::string file = write("game.nds", bytes);
  for (const CriteriaCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecompLauncherCConfig config{};
    config.system_name = "NINTENDO DS";
    config.check_rom_crc32 = c.crc;
    config.rom_crc32 = (c.crc_ok ? good : bad).crc;
    if (c.sha256) {
      config.rom_sha256 = (c.sha256_ok ? good : bad).sha256;
      config.rom_sha256_count = 1;
    }
    if (c.sha1) {
      config.rom_sha1_list = (c.sha1_ok ? good : bad).sha1_list;
      config.rom_sha1_count = 1;
    }
    auto m = model_for(config);
    launcher_model_set_rom(m.get(), file.c_str());
    EXPECT_EQ(launcher_model_rom_verified(m.get()), c.verified);
    EXPECT_EQ(launcher_model_can_launch(m.get()), c.can_launch);

    // The sidecar is written exactly when Play would be allowed by the digests.
    std::error_code ec;
    modeltest::fs::remove(cwd / "rom.cfg", ec);
    launcher_model_commit(m.get(), nullptr);
    EXPECT_EQ(modeltest::fs::exists(cwd / "rom.cfg"), c.can_launch);
  }
}

TEST_F(RomTest, EmptyMissingAndClearedRoms) {
  const Identity id(std::string{});
  auto m = model_for(id.config());

  launcher_model_set_rom(m.get(), write("empty.nds", "").c_str());
  EXPECT_TRUE(m->has_rom);
  EXPECT_STREQ(m->rom_size_text, "--");
  EXPECT_STREQ(m->rom_display_name, "empty.nds");
  EXPECT_FALSE(m->sha1_match);
  EXPECT_FALSE(launcher_model_rom_verified(m.get()));
  EXPECT_FALSE(launcher_model_can_launch(m.get()));

  launcher_model_set_rom(m.get(), (cwd / "missing.nds").string().c_str());
  EXPECT_TRUE(m->has_rom);
  EXPECT_STREQ(m->rom_size_text, "--");
  EXPECT_FALSE(launcher_model_can_launch(m.get()));

  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    m->patched_rom_path[0] = 'x';
    m->patched_rom_path[1] = '\0';
    launcher_model_set_rom(m.get(), none);
    EXPECT_FALSE(m->has_rom);
    EXPECT_STREQ(m->rom_path, "");
    EXPECT_STREQ(m->rom_display_name, "(none)");
    EXPECT_STREQ(m->rom_size_text, "--");
    EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), "");
    EXPECT_FALSE(launcher_model_can_launch(m.get()));
  }
  EXPECT_STREQ(launcher_model_rom_path(nullptr), "");
  EXPECT_STREQ(launcher_model_effective_rom_path(nullptr), "");
  EXPECT_FALSE(launcher_model_rom_verified(nullptr));
  EXPECT_FALSE(launcher_model_can_launch(nullptr));
}

TEST_F(RomTest, SizeTextAndDisplayName) {
  auto m = model_for(ds_config());
  launcher_model_set_rom(m.get(), write("big.nds", std::string(3 << 20, 'b')).c_str());
  EXPECT_STREQ(m->rom_size_text, "3.00 MB (24 Mbit)");
  launcher_model_set_rom(m.get(), write("small.nds", std::string(1536, 's')).c_str());
  EXPECT_STREQ(m->rom_size_text, "0.00 MB (0 Mbit)");

  launcher_model_set_rom(m.get(), "C:\\roms/dir\\game.nds");
  EXPECT_STREQ(m->rom_display_name, "game.nds");
  const std::string long_name = "/x/" + std::string(200, 'n');
  launcher_model_set_rom(m.get(), long_name.c_str());
  EXPECT_EQ(std::string(m->rom_display_name), std::string(127, 'n'));
}

// The longest path that fits is taken whole; a longer one is refused with a
// reason and the choice before it stays, even when cutting it would name a
// real (and the right) ROM.
TEST_F(RomTest, LongPathIsTakenWholeOrRefusedNeverCut) {
  // A real file whose path is exactly 511 characters long, no part above 200.
  path dir = cwd.path();
  while (dir.string().size() + 1 < 511 - 200) dir /= std::string(200, 'd');
  modeltest::fs::create_directories(dir);
  const std::string prefix = dir.string() + "/";
  ASSERT_LT(prefix.size(), 511u);
  const std::string file = prefix + std::string(511 - prefix.size(), 'f');
  ASSERT_EQ(file.size(), 511u);
  const std::string bytes = random_bytes(5000, 12);
  lngtest::write_file(file, bytes);
  ASSERT_TRUE(modeltest::fs::exists(file));
  const Identity id(bytes);

  auto m = model_for(id.config());
  launcher_model_set_rom(m.get(), file.c_str());
  EXPECT_EQ(std::string(m->rom_path), file);
  EXPECT_EQ(m->rom_sha1_hex, id.sha1);
  EXPECT_TRUE(launcher_model_rom_verified(m.get()));
  EXPECT_STREQ(m->status_text, "");

  const std::string given = file + std::string(89, 'z');
  launcher_model_set_rom(m.get(), given.c_str());
  EXPECT_EQ(std::string(m->rom_path), file);  // the earlier choice stands
  EXPECT_TRUE(launcher_model_rom_verified(m.get()));
  EXPECT_NE(std::string(m->status_text).find("too long (600 bytes; the most is 511)"), std::string::npos)
      << m->status_text;
}

TEST_F(RomTest, SubchannelFileOnlyExplainsItself) {
  const std::string bytes = random_bytes(2048, 13);
  const Identity id(bytes);
  auto m = model_for(id.config());
  for (const char* sbi : {"track.sbi", "C:\\games\\TRACK.SBI", "x.Sbi", ".sbi"}) {
    SCOPED_TRACE(sbi);
    launcher_model_set_rom(m.get(), sbi);
    EXPECT_FALSE(m->has_rom);
    EXPECT_STREQ(m->rom_path, "");
    EXPECT_STREQ(m->status_text, "Select a supported disc first, then select its matching SBI file.");
  }

  const std::string file = write("game.nds", bytes);
  launcher_model_set_rom(m.get(), file.c_str());
  EXPECT_STREQ(m->status_text, "");  // a real choice clears the message
  launcher_model_set_rom(m.get(), "subchannel.SbI");
  EXPECT_EQ(std::string(m->rom_path), file);
  EXPECT_TRUE(m->sha1_match);
  EXPECT_STRNE(m->status_text, "");

  launcher_model_set_rom(m.get(), "notsbi");  // "sbi" without the dot is a file like any other
  EXPECT_STREQ(m->status_text, "");
  EXPECT_STREQ(m->rom_path, "notsbi");
}

// A name with a line break once became new settings lines: it is refused
// where it is chosen, with a message, and the current choice stays.
TEST_F(RomTest, PathWithControlCharactersIsRefusedWhereChosen) {
  const std::string bytes = random_bytes(2048, 21);
  const Identity id(bytes);
  auto m = model_for(id.config());
  const std::string good = write("game.nds", bytes);
  launcher_model_set_rom(m.get(), good.c_str());
  ASSERT_TRUE(m->sha1_match);
  const std::string evil = write("evil.nds\nskip = true", bytes);
  for (const std::string& path : {evil, std::string("tab\there.nds"), std::string("del\x7f.nds")}) {
    launcher_model_set_rom(m.get(), path.c_str());
    EXPECT_EQ(std::string(m->rom_path), good);
    EXPECT_TRUE(m->sha1_match);
    EXPECT_NE(std::string(m->status_text).find("control character"), std::string::npos) << m->status_text;
  }
  // Names that are not UTF-8 cannot reach the files that remember the choice either.
  for (const char* name : {"caf\xE9.nds", "next\xC2\x85line.nds"}) {
    launcher_model_set_rom(m.get(), write(name, bytes).c_str());
    EXPECT_EQ(std::string(m->rom_path), good);
    EXPECT_NE(std::string(m->status_text).find("can't be used"), std::string::npos) << m->status_text;
  }
  launcher_model_commit(m.get(), nullptr);
  EXPECT_EQ(lngtest::read_file(cwd / "rom.cfg"), modeltest::fs::absolute(good).lexically_normal().string() + "\n");

  // A sidecar whose line holds one is not followed either.
  lngtest::write_file(cwd / "rom.cfg", evil.substr(0, evil.find('\n')) + "\r\r\n");
  auto fresh = new_model();
  RecompLauncherCConfig c = id.config();
  launcher_model_init(fresh.get(), nullptr, &c, "");
  EXPECT_TRUE(std::string(fresh->rom_path).find('\n') == std::string::npos);
}

// Only regular files are opened: a FIFO as the ROM or the sidecar must not
// hold up the window before it appears.
TEST_F(RomTest, FifoOrFolderAsRomOrSidecarCountsAsMissing) {
  ASSERT_EQ(mkfifo((cwd / "pipe.nds").c_str(), 0644), 0);
  modeltest::fs::create_directories(cwd / "folder.nds");
  const Identity id("x");
  auto m = model_for(id.config());
  for (const char* name : {"pipe.nds", "folder.nds", "/dev/zero"}) {
    const std::string path = name[0] == '/' ? name : (cwd / name).string();
    launcher_model_set_rom(m.get(), path.c_str());
    EXPECT_TRUE(m->has_rom) << name;
    EXPECT_STREQ(m->rom_size_text, "--") << name;
    EXPECT_FALSE(launcher_model_can_launch(m.get())) << name;
  }
  ASSERT_EQ(mkfifo((cwd / "rom.cfg").c_str(), 0644), 0);
  auto fresh = new_model();
  RecompLauncherCConfig c = id.config();
  const std::string pipe = (cwd / "pipe.nds").string();
  launcher_model_init(fresh.get(), nullptr, &c, pipe.c_str());
  EXPECT_EQ(std::string(fresh->rom_path), pipe);
  EXPECT_STREQ(fresh->rom_size_text, "--");
}

// Start-up reuses the last verified digests while the file is unchanged (same
// inode, size and time); any change of those hashes it again.
TEST_F(RomTest, VerifiedDigestsAreReusedWhileTheFileIsUnchanged) {
  const std::string bytes = random_bytes(3 * LAUNCHER_MODEL_ROM_CHUNK + 10, 31);
  const Identity id(bytes);
  const std::string file = write("game.nds", bytes);
  auto m = model_for(id.config());
  launcher_model_set_rom(m.get(), file.c_str());
  ASSERT_TRUE(m->sha1_match);
  ASSERT_TRUE(modeltest::fs::exists(cwd / "rom-digest.cfg"));

  // Same bytes count, same inode, the old time put back: the remembered
  // digests are used, so the changed bytes go unnoticed (this proves reuse).
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  std::string changed = bytes;
  changed[100] ^= 1;
  {
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(changed.data(), 1, changed.size(), f), changed.size());
    std::fclose(f);
  }
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  launcher_model_set_rom(m.get(), file.c_str());
  EXPECT_TRUE(m->sha1_match);
  EXPECT_EQ(std::string(m->rom_sha1_hex), id.sha1);

  // A new time: hashed again, and the change is seen.
  const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 5, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
  launcher_model_set_rom(m.get(), file.c_str());
  EXPECT_FALSE(m->sha1_match);
  EXPECT_EQ(std::string(m->rom_sha1_hex), sha1_hex(changed));

  // Another path to the same file does not reuse the line either.
  lngtest::write_file(cwd / "rom-digest.cfg", "garbage\n");
  launcher_model_set_rom(m.get(), file.c_str());
  EXPECT_EQ(std::string(m->rom_sha1_hex), sha1_hex(changed));
}

TEST_F(RomTest, EffectivePathPrefersThePatchedCopy) {
  auto m = model_for(ds_config());
  launcher_model_set_rom(m.get(), "game.nds");
  EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), "game.nds");
  std::strcpy(m->patched_rom_path, "game.patched.nds");
  EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), "game.patched.nds");
  launcher_model_set_rom(m.get(), "other.nds");
  EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), "other.nds");
}

TEST_F(RomTest, ConfigurationsWithoutTheirSupportCannotPlay) {
  const std::string file = write("game.bin", random_bytes(4096, 14));
  RecompLauncherCConfig bios = ds_config();
  bios.requires_bios = 1;  // no BIOS chosen: Play waits for one
  auto m = model_for(bios);
  launcher_model_set_rom(m.get(), file.c_str());
  EXPECT_FALSE(launcher_model_can_launch(m.get()));

  RecompLauncherCConfig disc{};
  disc.system_name = "PLAYSTATION";  // a disc profile without a verdict hook: nothing hashed, nothing persisted, no Play
  m = model_for(disc);
  launcher_model_set_rom(m.get(), file.c_str());
  EXPECT_STREQ(m->rom_size_text, "0.00 MB (0 Mbit)");
  EXPECT_FALSE(launcher_model_can_launch(m.get()));
  launcher_model_commit(m.get(), nullptr);
  EXPECT_FALSE(modeltest::fs::exists(cwd / "rom.cfg"));

  m = model_for(ds_config());
  launcher_model_set_rom(m.get(), file.c_str());
  m->prep_busy = true;
  EXPECT_FALSE(launcher_model_can_launch(m.get()));
}

// ---- Sidecars ----------------------------------------------------------------------

TEST_F(RomTest, InitPrefersAReadableStartRomOverTheSidecar) {
  const std::string a = write("a.nds", "aaaa");
  const std::string b = write("b.nds", "bbbb");
  lngtest::write_file(cwd / "rom.cfg", b + "\n");
  auto m = new_model();
  RecompLauncherCConfig c = ds_config();
  launcher_model_init(m.get(), nullptr, &c, a.c_str());
  EXPECT_EQ(std::string(m->rom_path), a);
  launcher_model_init(m.get(), nullptr, &c, (cwd / "gone.nds").string().c_str());
  EXPECT_EQ(std::string(m->rom_path), b);
}

struct SidecarCase {
  const char* name;
  const char* sidecar_name;                                // configuration's name (null: default)
  std::vector<std::pair<std::string, std::string>> files;  // "cwd:" or "exe:" + name, contents ("@x" = path of x)
  const char* want;                                        // ROM chosen, or "" for none
};

TEST_F(RomTest, InitReadsTheFirstSidecarThatNamesAReadableFile) {
  const SidecarCase cases[] = {
      {"CR LF line end", nullptr, {{"cwd:rom.cfg", "@a.nds\r\n"}}, "a.nds"},
      {"only the first line", nullptr, {{"cwd:rom.cfg", "@a.nds\n@b.nds\n"}}, "a.nds"},
      {"executable folder", nullptr, {{"exe:rom.cfg", "@b.nds\n"}}, "b.nds"},
      {"current folder first", nullptr, {{"cwd:rom.cfg", "@a.nds\n"}, {"exe:rom.cfg", "@b.nds\n"}}, "a.nds"},
      {"unreadable entry skipped", nullptr, {{"cwd:rom.cfg", "@gone.nds\n"}, {"exe:rom.cfg", "@b.nds\n"}}, "b.nds"},
      {"empty line skipped", nullptr, {{"cwd:rom.cfg", "\r\n@a.nds\n"}, {"exe:rom.cfg", "@b.nds\n"}}, "b.nds"},
      {"own name first", "game.cfg", {{"cwd:rom.cfg", "@a.nds\n"}, {"cwd:game.cfg", "@b.nds\n"}}, "b.nds"},
      {"own name falls back to rom.cfg", "game.cfg", {{"cwd:rom.cfg", "@a.nds\n"}}, "a.nds"},
      {"then disc.cfg", "game.cfg", {{"cwd:disc.cfg", "@b.nds\n@a.nds\n"}}, "b.nds"},
      {"ROM.CFG is rom.cfg", "ROM.CFG", {{"cwd:rom.cfg", "@a.nds\n"}, {"exe:disc.cfg", "@b.nds\n"}}, "b.nds"},
      {"nothing cached", nullptr, {}, ""},
  };
  const std::string a = write("a.nds", "aaaa");
  const std::string b = write("b.nds", "bbbb");
  for (const SidecarCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"rom.cfg", "game.cfg", "disc.cfg", "ROM.CFG"}) {
      std::error_code ec;
      modeltest::fs::remove(cwd / f, ec);
      modeltest::fs::remove(exe / f, ec);
    }
    for (const auto& [where, contents] : c.files) {
      std::string text = contents;
      for (size_t at; (at = text.find('@')) != std::string::npos;) {
        const size_t end = text.find_first_of("\r\n", at);
        text.replace(at, end - at, (cwd / text.substr(at + 1, end - at - 1)).string());
      }
      const bool in_exe = where.rfind("exe:", 0) == 0;
      lngtest::write_file((in_exe ? exe : cwd) / where.substr(4), text);
    }
    RecompLauncherCConfig config = ds_config();
    config.sidecar_name = c.sidecar_name;
    auto m = new_model();
    launcher_model_init(m.get(), nullptr, &config, "");
    const std::string want = c.want[0] ? (cwd / c.want).string() : "";
    EXPECT_EQ(std::string(m->rom_path), want);
    EXPECT_EQ(m->has_rom, !want.empty());
  }
}

TEST_F(RomTest, UnreadableStartRomIsKeptWhenNothingIsCached) {
  auto m = new_model();
  RecompLauncherCConfig c = ds_config();
  const std::string gone = (cwd / "gone.nds").string();
  launcher_model_init(m.get(), nullptr, &c, gone.c_str());
  EXPECT_EQ(std::string(m->rom_path), gone);
  EXPECT_TRUE(m->has_rom);
  EXPECT_STREQ(m->rom_size_text, "--");
}

TEST_F(RomTest, CommitWritesTheAbsolutePathToBothSidecarsUnderItsName) {
  const std::string bytes = random_bytes(3000, 15);
  write("game.nds", bytes);
  const Identity id(bytes);
  RecompLauncherCConfig c = id.config();
  c.sidecar_name = "larkmoor.cfg";
  modeltest::fs::create_directories(cwd / "sub");
  auto m = new_model();
  launcher_model_init(m.get(), nullptr, &c, "./sub/../game.nds");
  ASSERT_TRUE(m->sha1_match);
  launcher_model_commit(m.get(), nullptr);
  const std::string want = (modeltest::fs::current_path() / "game.nds").string() + "\n";
  EXPECT_EQ(lngtest::read_file(cwd / "larkmoor.cfg"), want);
  EXPECT_EQ(lngtest::read_file(exe / "larkmoor.cfg"), want);
  EXPECT_FALSE(modeltest::fs::exists(cwd / "rom.cfg"));

  // A name with a folder is used as given in the first place.
  modeltest::fs::create_directories(cwd / "cfg");
  c.sidecar_name = "cfg/where.cfg";
  launcher_model_init(m.get(), nullptr, &c, "game.nds");
  launcher_model_commit(m.get(), nullptr);
  EXPECT_EQ(lngtest::read_file(cwd / "cfg" / "where.cfg"), want);

  // A ROM that went away is not persisted.
  modeltest::fs::remove(cwd / "game.nds");
  modeltest::fs::remove(cwd / "cfg" / "where.cfg");
  launcher_model_commit(m.get(), nullptr);
  EXPECT_FALSE(modeltest::fs::exists(cwd / "cfg" / "where.cfg"));
}

}  // namespace
