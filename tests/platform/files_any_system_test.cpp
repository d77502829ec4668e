// File services that behave the same on every system (the Windows build runs
// these under Wine): atomic replacement, names past ASCII, regular files only.
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Sends bytes through the atomic replacement with the path given as UTF-8, so non-ASCII and long
// paths reach the platform layer the same way on each system. error receives the platform's code
// on failure.
bool write(const fs::path& path, const std::string& bytes, int* error = nullptr) {
  return platform_write_file_atomic(lngtest::utf8(path), bytes.data(), bytes.size(), error);
}

// Counts the entries directly inside dir, without recursing. Tests compare it with what they made,
// to show that no temporary was left beside a file.
size_t entries(const fs::path& dir) {
  size_t n = 0;
  for (auto& e : fs::directory_iterator(dir)) n += !e.path().empty();
  return n;
}

TEST(AnySystemFiles, ReplacesWithoutLeftoversAndRefusesAFolder) {
  lngtest::ScratchDir dir{"atomic"};
  // The second, shorter write must leave only its own bytes, with no tail of the longer first
  // version.
  ASSERT_TRUE(write(dir / "a.txt", "first version, long\n"));
  ASSERT_TRUE(write(dir / "a.txt", "second\n"));
  EXPECT_EQ(lngtest::read_file(dir / "a.txt"), "second\n");
  fs::create_directories(dir / "taken");
  lngtest::write_file(dir / "taken" / "inside", "x");
  int error = 0;
  // A folder at the target name is refused with a nonzero error, and the file inside it stays as
  // it was.
  EXPECT_FALSE(write(dir / "taken", "data", &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(lngtest::read_file(dir / "taken" / "inside"), "x");
  error = 0;
  // A missing parent folder also fails with an error; the folder is not created.
  EXPECT_FALSE(write(dir / "no-folder" / "f", "data", &error));
  EXPECT_NE(error, 0);
  // Only a.txt and the taken folder remain, so neither failure left a temporary.
  EXPECT_EQ(entries(dir.path()), 2u);
}

// A save that was killed mid-write leaves its temporary beside the file: the
// next save of that file removes it, and nothing of another file's.
TEST(AnySystemFiles, NextSaveRemovesWhatAKilledSaveLeft) {
  lngtest::ScratchDir dir{"atomic"};
  // A temporary's name is the target's full name, then .lng-tmp- and a suffix. Only the one that
  // matches settings.toml is for this save to remove.
  lngtest::write_file(dir / "settings.toml.lng-tmp-4242-0", "torn");
  lngtest::write_file(dir / "keybinds.ini.lng-tmp-4242-1", "another file's");
  ASSERT_TRUE(write(dir / "settings.toml", "saved\n"));
  EXPECT_FALSE(fs::exists(dir / "settings.toml.lng-tmp-4242-0"));
  EXPECT_TRUE(fs::exists(dir / "keybinds.ini.lng-tmp-4242-1"));
  EXPECT_EQ(lngtest::read_file(dir / "settings.toml"), "saved\n");
  // What remains is settings.toml and the other file's temporary.
  EXPECT_EQ(entries(dir.path()), 2u);
}

// A new file takes a free name whole, and never one that is taken: the file
// there (or a folder) stays as it was, and the error says "taken" only then.
TEST(AnySystemFiles, NewFilesNeverTakeANameThatIsThere) {
  lngtest::ScratchDir dir{"new-file"};
  lngtest::write_file(dir / "kept.sav", "the user's");
  fs::create_directories(dir / "folder.sav");
  // Each case gives whether the new-file write succeeds and, when it fails, whether
  // platform_error_exists must report the name as taken.
  const struct {
    const char* name;
    bool written, taken;
  } cases[] = {{"free.sav", true, false}, {"kept.sav", false, true}, {"folder.sav", false, true},
               {"no-folder/f.sav", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = "new bytes";
    int error = 0;
    EXPECT_EQ(platform_write_file_new(lngtest::utf8(dir / c.name), bytes.data(), bytes.size(), &error), c.written);
    if (!c.written) {
      EXPECT_EQ(platform_error_exists(error), c.taken) << error;
    }
  }
  EXPECT_EQ(lngtest::read_file(dir / "free.sav"), "new bytes");
  EXPECT_EQ(lngtest::read_file(dir / "kept.sav"), "the user's");
  // free.sav, kept.sav and folder.sav remain; no-folder was never created.
  EXPECT_EQ(entries(dir.path()), 3u);  // no temporary left behind
}

// In a folder whose files take new names, every file's leftover temporary
// goes, and nothing else.
TEST(AnySystemFiles, AFoldersStaleTemporariesAreSwept) {
  lngtest::ScratchDir dir{"sweep"};
  // Two temporaries with different suffix forms, a real backup and an unrelated user file. The
  // sweep must remove exactly the first two.
  lngtest::write_file(dir / "velm-1.sav.lng-tmp-4242-0", "torn");
  lngtest::write_file(dir / "velm-2.sav.lng-tmp-abcdef", "torn too");
  lngtest::write_file(dir / "velm-2.sav", "a backup");
  lngtest::write_file(dir / "notes.txt", "the user's");
  // Sweeps the whole folder, unlike the cleanup inside one save, so leftovers of files not being
  // written now also go.
  platform_remove_stale_temps(lngtest::utf8(dir.path()));
  EXPECT_EQ(entries(dir.path()), 2u);
  EXPECT_EQ(lngtest::read_file(dir / "velm-2.sav"), "a backup");
  EXPECT_EQ(lngtest::read_file(dir / "notes.txt"), "the user's");
}

TEST(AnySystemFiles, NonAsciiNamesAreTheNamesWrittenAndRead) {
  lngtest::ScratchDir dir{"atomic"};
  // A name with bytes beyond ASCII, written twice so that both creation and replacement go through
  // it.
  const std::string name = "caf\xc3\xa9 \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.toml";
  // path_of turns the UTF-8 string into a native path, so the name found on disk can be compared
  // byte for byte at the end.
  fs::path path = dir.path() / lngtest::path_of(name);
  ASSERT_TRUE(write(path, "one\n"));
  ASSERT_TRUE(write(path, "two\n"));
  EXPECT_EQ(lngtest::read_file(path), "two\n");
  EXPECT_EQ(entries(dir.path()), 1u);
  // The single entry's filename, read back as UTF-8, must equal the original bytes.
  EXPECT_EQ(lngtest::utf8(fs::directory_iterator(dir.path())->path().filename()), name);
  // Both openers must accept the name. platform_stream_size gives 4, the length of "two\n".
  std::FILE* f = platform_open_regular_file(lngtest::utf8(path), nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(platform_stream_size(f), 4);
  std::fclose(f);
  f = platform_fopen(lngtest::utf8(path), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST(AnySystemFiles, OnlyRegularFilesOpenAndTheirIdentityHolds) {
  lngtest::ScratchDir dir{"regular"};
  lngtest::write_file(dir / "file.bin", "12345");
  int error = 0;
  // The regular-file opener refuses a folder and a missing name alike, each with a nonzero error.
  EXPECT_EQ(platform_open_regular_file(lngtest::utf8(dir.path()), &error), nullptr);
  EXPECT_NE(error, 0);
  error = 0;
  EXPECT_EQ(platform_open_regular_file(lngtest::utf8(dir / "missing"), &error), nullptr);
  EXPECT_NE(error, 0);
  std::FILE* f = platform_open_regular_file(lngtest::utf8(dir / "file.bin"), &error);
  ASSERT_NE(f, nullptr);
  // Opening the same unchanged file twice must give equal volume, index and mtime. size matches
  // the 5 bytes of "12345".
  PlatformFileId a, b;
  ASSERT_TRUE(platform_file_identity(f, &a));
  std::fclose(f);
  EXPECT_EQ(a.size, 5u);
  f = platform_open_regular_file(lngtest::utf8(dir / "file.bin"), &error);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(platform_file_identity(f, &b));
  std::fclose(f);
  EXPECT_EQ(a.volume, b.volume);
  EXPECT_EQ(a.index, b.index);
  EXPECT_EQ(a.mtime_ns, b.mtime_ns);
}

// What the reads answer on every system; links, FIFOs and permissions are
// the POSIX tests' (files_test.cpp).
TEST(AnySystemFiles, ReadsTellAbsentFromThereButUnreadable) {
  lngtest::ScratchDir dir{"read"};
  lngtest::write_file(dir / "file.ini", "12345678");
  fs::create_directories(dir / "folder.ini");
  struct Case {
    fs::path path;
    size_t cap;
    PlatformReadStatus status;
    std::string bytes;
  };
  // The cap is inclusive: an 8-byte file reads whole with cap 8 and fails with cap 7. A missing
  // file and a missing folder both count as absent, and a folder counts as not regular.
  const Case cases[] = {
      {dir / "file.ini", 8, PLATFORM_READ_OK, "12345678"},
      {dir / "file.ini", 7, PLATFORM_READ_FAILED, ""},
      {dir / "missing.ini", 8, PLATFORM_READ_ABSENT, ""},
      {dir / "no-folder" / "file.ini", 8, PLATFORM_READ_ABSENT, ""},
      {dir / "folder.ini", 8, PLATFORM_READ_NOT_REGULAR, ""},
  };
  for (const Case& c : cases) {
    // out starts as "stale" to show that every status overwrites it, and that failures leave it
    // empty.
    std::string out = "stale";
    PlatformRead r = platform_read_file(lngtest::utf8(c.path), c.cap, &out);
    EXPECT_EQ(r.status, c.status) << lngtest::utf8(c.path) << " " << r.reason;
    EXPECT_EQ(out, c.bytes);
    // A reason is given exactly when the read is not ok.
    EXPECT_EQ(r.ok(), r.reason.empty()) << r.reason;
  }
  std::string out;
  EXPECT_EQ(platform_read_file(lngtest::utf8(dir / "file.ini"), 7, &out).reason, "it is larger than 7 bytes");
  EXPECT_EQ(platform_read_file(lngtest::utf8(dir / "folder.ini"), 7, &out).reason, "it is a folder");
  // Offset 6 and count 4 on an 8-byte file leave only bytes 6 and 7, "78". A range running past
  // the end is cut short rather than failing.
  ASSERT_TRUE(platform_read_file_range(lngtest::utf8(dir / "file.ini"), 6, 4, &out).ok());
  EXPECT_EQ(out, "78");
}

// Memory that a library takes over is filled in place: one block of the
// file's size, handed over as it is; nothing is left when the read fails.
TEST(AnySystemFiles, ReadIntoTheCallersMemoryWithoutACopy) {
  // Statics, because the allocator and release are captureless lambdas passed as plain function
  // pointers.
  static int s_blocks = 0;
  static size_t s_last_size = 0;
  auto allocate = [](size_t n) -> void* {
    ++s_blocks;
    s_last_size = n;
    return std::malloc(n);
  };
  auto release = [](void* p) {
    --s_blocks;
    std::free(p);
  };
  lngtest::ScratchDir dir{"read"};
  const std::string font(300000, 'F');
  lngtest::write_file(dir / "font.ttf", font);
  void* data = nullptr;
  size_t size = 0;
  // The cap of 1 << 20 bytes is above the 300000-byte file, so the read succeeds.
  PlatformRead r = platform_read_file_into(lngtest::utf8(dir / "font.ttf"), 1 << 20, allocate, release, &data, &size);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(s_blocks, 1);
  EXPECT_EQ(s_last_size, font.size() + 1);  // the file's size and the byte that shows its end
  ASSERT_EQ(size, font.size());
  EXPECT_EQ(std::string(static_cast<char*>(data), size), font);
  release(data);
  // A 1000-byte cap is below the file's size. The read fails, data and size are reset, and
  // s_blocks is back at 0, so nothing the call allocated is kept.
  r = platform_read_file_into(lngtest::utf8(dir / "font.ttf"), 1000, allocate, release, &data, &size);
  EXPECT_EQ(r.status, PLATFORM_READ_FAILED);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(s_blocks, 0);
}

// Large reads (whose memory is backed with pages before the copy) give every
// byte, in both forms, on each side of the size where that starts.
TEST(AnySystemFiles, LargeReadsGiveEveryByte) {
  lngtest::ScratchDir dir{"read-large"};
  // Lengths just below, at and past 256 KiB, plus an odd size past 1 MiB, cover both sides of
  // where the paged read starts.
  for (size_t length : {size_t(256 * 1024 - 2), size_t(256 * 1024 - 1), size_t(256 * 1024), size_t((1 << 20) + 3)}) {
    std::string bytes(length, '\0');
    // Mixes the index with a term that changes every 4093 bytes, so a chunk copied to the wrong
    // offset differs instead of repeating the same bytes.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
    lngtest::write_file(dir / "big.bin", bytes);
    std::string text;
    std::vector<uint8_t> vec;
    // The cap of 4 << 20 bytes is above every length. Each length is read into both a string and a
    // byte vector.
    ASSERT_TRUE(platform_read_file(lngtest::utf8(dir / "big.bin"), 4 << 20, &text).ok()) << length;
    ASSERT_TRUE(platform_read_file(lngtest::utf8(dir / "big.bin"), 4 << 20, &vec).ok()) << length;
    EXPECT_TRUE(text == bytes) << length;
    EXPECT_TRUE(std::string(vec.begin(), vec.end()) == bytes) << length;
  }
}

TEST(AnySystemFiles, UserCacheFolderFollowsTheSystemsRules) {
  lngtest::ScratchDir dir{"cache-rules"};
  // Each case lists variables to set, or to clear when the value is null, and the folder expected.
  // The ScopedEnv objects in env hold them for that case's check.
  for (const LngtestCacheCase& c : lngtest_cache_cases(lngtest::utf8(dir.path()))) {
    std::vector<std::unique_ptr<lngtest::ScopedEnv>> env;
    for (const auto& [name, value] : c.env) {
      env.push_back(std::make_unique<lngtest::ScopedEnv>(name, value ? value->c_str() : nullptr));
    }
    EXPECT_EQ(platform_user_cache_folder(), c.folder) << c.what;
  }
}

// A folder deeper than the old 260-character limit: written, replaced, read
// and made new there like anywhere else.
TEST(AnySystemFiles, PathsPastTwoHundredSixtyCharactersWork) {
  lngtest::ScratchDir dir{"long path"};
  // Long folder names are appended until the path reaches 300 characters, past the 260 asserted
  // below.
  fs::path deep = dir.path();
  while (lngtest::utf8(deep).size() < 300) deep /= "a folder with a long name";
  fs::create_directories(deep);
  const fs::path file = deep / "settings.toml";
  ASSERT_GT(lngtest::utf8(file).size(), 260u);
  ASSERT_TRUE(write(file, "first\n"));
  ASSERT_TRUE(write(file, "second\n"));
  std::string text;
  ASSERT_TRUE(platform_read_file(lngtest::utf8(file), 1024, &text).ok());
  EXPECT_EQ(text, "second\n");
  int error = 0;
  EXPECT_TRUE(platform_write_file_new(lngtest::utf8(deep / "velm-1.sav"), "s", 1, &error));
  fs::create_directories(deep / "mods");
  std::vector<PlatformFolderEntry> listed;
  ASSERT_TRUE(platform_list_folder(lngtest::utf8(deep), &listed, &error)) << platform_error_text(error);
  std::vector<std::string> names;
  for (const PlatformFolderEntry& e : listed) {
    // A folder gets "/" and anything not a regular file gets "?", so "mods/?" is a folder that is
    // not a regular file.
    names.push_back(e.name + (e.folder ? "/" : "") + (e.regular_file ? "" : "?"));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"mods/?", "settings.toml", "velm-1.sav"}));
}

TEST(AnySystemFiles, ListingAFolderSaysWhatEachEntryIs) {
  lngtest::ScratchDir dir{"listing"};
  lngtest::write_file(dir / "a.sav", "a");
  fs::create_directories(dir / "sub.sav");
  std::vector<PlatformFolderEntry> listed;
  int error = 0;
  ASSERT_TRUE(platform_list_folder(lngtest::utf8(dir.path()), &listed, &error));
  ASSERT_EQ(listed.size(), 2u);
  for (const PlatformFolderEntry& e : listed) {
    // Each flag is set only for its own entry, so the regular file and the folder never share a
    // flag.
    EXPECT_EQ(e.regular_file, e.name == "a.sav") << e.name;
    EXPECT_EQ(e.folder, e.name == "sub.sav") << e.name;
  }
  // Listing a missing folder fails with a nonzero error.
  EXPECT_FALSE(platform_list_folder(lngtest::utf8(dir / "missing"), &listed, &error));
  EXPECT_NE(error, 0);
}

}  // namespace
