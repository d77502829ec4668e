/*
 * POSIX behaviour of the platform file layer. Atomic writes keep permissions, follow the user's
 * links and refuse special files and locked folders. Reads sort each kind of entry into ok,
 * absent, not regular or failed, and the file also covers range reads, making files executable,
 * ASCII aliases for non-ASCII folders, the message fallback to standard error and the own-file
 * write. Checks on locked folders or unreadable files run inside as_ordinary_user, whose lambda
 * must return true. Message tests swap the driver with platform_set_driver and put the previous
 * one back before asserting; FIFO reads are bounded by alarm.
 */
#include "platform/platform.h"
#include "platform/platform_driver.h"
#include "support/ordinary_user.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The same atomic write as in the other file tests, with the path in its native form and the error
// optional.
bool write(const fs::path& path, const std::string& bytes, int* error = nullptr) {
  return platform_write_file_atomic(path.string(), bytes.data(), bytes.size(), error);
}

// Counts the entries directly inside dir, to show no temporary was left.
size_t entries(const fs::path& dir) {
  size_t n = 0;
  for (auto& e : fs::directory_iterator(dir)) n += !e.path().empty();
  return n;
}

TEST(AtomicWrite, CreatesAndReplacesWithoutLeftovers) {
  lngtest::ScratchDir dir{"atomic"};
  ASSERT_TRUE(write(dir / "a.txt", "first version, long\n"));
  ASSERT_TRUE(write(dir / "a.txt", "second\n"));
  EXPECT_EQ(lngtest::read_file(dir / "a.txt"), "second\n");
  // An empty payload still creates the file, with size 0. The two entries are a.txt and empty.
  ASSERT_TRUE(write(dir / "empty", ""));
  EXPECT_EQ(fs::file_size(dir / "empty"), 0u);
  EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(AtomicWrite, KeepsPermissionsAndWritesThroughLinks) {
  lngtest::ScratchDir dir{"atomic"};
  lngtest::write_file(dir / "target.ini", "old\n");
  ASSERT_EQ(chmod((dir / "target.ini").c_str(), 0640), 0);
  fs::create_symlink(dir / "target.ini", dir / "link.ini");
  ASSERT_TRUE(write(dir / "link.ini", "new\n"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(lngtest::read_file(dir / "target.ini"), "new\n");
  EXPECT_EQ(fs::status(dir / "target.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AtomicWrite, FailureLeavesTheOldStateAndSaysWhy) {
  lngtest::ScratchDir dir{"atomic"};
  fs::create_directories(dir / "taken");
  lngtest::write_file(dir / "taken" / "inside", "x");
  int error = 0;
  EXPECT_FALSE(write(dir / "taken", "data", &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(lngtest::read_file(dir / "taken" / "inside"), "x");
  // Only the taken folder remains, so the failed write left no temporary.
  EXPECT_EQ(entries(dir.path()), 1u);
  error = 0;
  EXPECT_FALSE(write(dir / "no-folder" / "f", "data", &error));
  // A missing parent folder reports ENOENT as the error.
  EXPECT_EQ(error, ENOENT);
}

TEST(AtomicWrite, ReadOnlyFileIsLeftAsItIs) {
  lngtest::ScratchDir dir{"atomic"};
  lngtest::write_file(dir / "settings.toml", "user's own\n");
  // Mode 0444 makes the file read-only. The write is refused with EACCES even though the folder
  // would allow a rename over it.
  ASSERT_EQ(chmod((dir / "settings.toml").c_str(), 0444), 0);
  int error = 0;
  EXPECT_FALSE(write(dir / "settings.toml", "replaced\n", &error));
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(lngtest::read_file(dir / "settings.toml"), "user's own\n");
  EXPECT_EQ(entries(dir.path()), 1u);
}

using lngtest::as_ordinary_user;

// A folder that takes no new files refuses the write even where the file
// itself is writable: writing in place could leave a torn file on a full disk.
TEST(AtomicWrite, WritableFileInLockedFolderIsNeverWrittenInPlace) {
  lngtest::ScratchDir dir{"atomic"};
  const fs::path locked = dir / "locked";
  const fs::path file = locked / "velm.sav";
  fs::create_directories(locked);
  lngtest::write_file(file, "the old save\n");
  // Mode 0555 lets the folder be read and entered but takes no new entries, so no temporary can be
  // made beside the file.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  EXPECT_TRUE(as_ordinary_user(locked, [&] {
    int error = 0;
    // The failure must carry kPlatformErrorFolderClosed rather than writing in place.
    return !write(file, "new\n", &error) && error == kPlatformErrorFolderClosed;
  }));
  // Write permission is restored before the file and folder are read back.
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(lngtest::read_file(file), "the old save\n");
  EXPECT_EQ(entries(locked), 1u);
  EXPECT_EQ(platform_error_text(kPlatformErrorFolderClosed), "its folder takes no new files");
}

// A locked folder and a read-only file: nothing can be saved, nothing changes.
TEST(AtomicWrite, ReadOnlyFileInLockedFolderFails) {
  lngtest::ScratchDir dir{"atomic"};
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  lngtest::write_file(locked / "settings.toml", "old\n");
  ASSERT_EQ(chmod((locked / "settings.toml").c_str(), 0444), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  // Replacing an existing file and creating a new one both fail in the locked folder.
  EXPECT_TRUE(as_ordinary_user(locked, [&] { return !write(locked / "settings.toml", "new\n"); }));
  EXPECT_TRUE(as_ordinary_user(locked, [&] { return !write(locked / "other.ini", "new\n"); }));
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(lngtest::read_file(locked / "settings.toml"), "old\n");
}

TEST(AtomicWrite, SpecialFilesAreNotReplaced) {
  lngtest::ScratchDir dir{"atomic"};
  // A FIFO at the name is refused with EINVAL and is still a FIFO afterwards, not replaced by a
  // regular file.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  int error = 0;
  EXPECT_FALSE(write(dir / "fifo", "x", &error));
  EXPECT_EQ(error, EINVAL);
  struct stat st {};
  ASSERT_EQ(lstat((dir / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  fs::create_directories(dir / "folder");
  EXPECT_FALSE(write(dir / "folder", "x", &error));
  // A folder at the name gives EISDIR.
  EXPECT_EQ(error, EISDIR);
}

// What a crash mid-save leaves behind goes at the next save; a temporary that
// a running writer still holds, and the user's own similar names, stay.
TEST(AtomicWrite, NextSaveRemovesWhatACrashLeft) {
  lngtest::ScratchDir dir{"atomic"};
  lngtest::write_file(dir / "settings.toml.lng-tmp-abc123", "torn");
  lngtest::write_file(dir / "settings.toml.backup", "mine");
  lngtest::write_file(dir / "keybinds.ini.lng-tmp-zzz999", "other file's leftover");
  lngtest::write_file(dir / "settings.toml.lng-tmp-held00", "in progress");
  // Holding flock on this temporary marks it as in use by a running writer, so the save must leave
  // it alone.
  int held = open((dir / "settings.toml.lng-tmp-held00").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(write(dir / "settings.toml", "saved\n"));
  // The lock is released only after the save, so the save saw it held.
  close(held);
  EXPECT_FALSE(fs::exists(dir / "settings.toml.lng-tmp-abc123"));
  EXPECT_TRUE(fs::exists(dir / "settings.toml.lng-tmp-held00"));
  EXPECT_TRUE(fs::exists(dir / "settings.toml.backup"));
  EXPECT_TRUE(fs::exists(dir / "keybinds.ini.lng-tmp-zzz999"));
}

// New files get the usual permissions from the system, not from a guess.
TEST(AtomicWrite, NewFileFollowsTheUmask) {
  lngtest::ScratchDir dir{"atomic"};
  // With umask 027 the expected mode is owner read-write and group read only. The old umask is
  // restored before asserting, so a failed check does not leave it changed.
  mode_t old = umask(027);
  bool ok = write(dir / "new.ini", "x");
  umask(old);
  ASSERT_TRUE(ok);
  EXPECT_EQ(fs::status(dir / "new.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(RegularFiles, OnlyRegularFilesOpenAndNothingBlocks) {
  lngtest::ScratchDir dir{"regular"};
  lngtest::write_file(dir / "file", "bytes");
  fs::create_symlink(dir / "file", dir / "link");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_directories(dir / "folder");
  // Both the file and a link to it open, and both read the 5 bytes.
  for (const char* name : {"file", "link"}) {
    int error = 0;
    std::FILE* f = platform_open_regular_file((dir / name).string(), &error);
    ASSERT_NE(f, nullptr) << name;
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 5u);
    std::fclose(f);
  }
  struct Case {
    std::string path;
    int error;
  };
  // /dev/zero is refused like the FIFO, with EINVAL, and the opener returns rather than waiting on
  // the FIFO.
  const Case refused[] = {{(dir / "fifo").string(), EINVAL},
                          {(dir / "folder").string(), EISDIR},
                          {"/dev/zero", EINVAL},
                          {(dir / "missing").string(), ENOENT}};
  for (const Case& c : refused) {
    int error = 0;
    EXPECT_EQ(platform_open_regular_file(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

// Every kind of thing a user file's name can hold, read with a cap of 8.
TEST(ReadFile, EachKindOfEntryGivesItsAnswer) {
  lngtest::ScratchDir dir{"read"};
  lngtest::write_file(dir / "file", "bytes");
  lngtest::write_file(dir / "empty", "");
  lngtest::write_file(dir / "eight", "12345678");
  lngtest::write_file(dir / "nine", "123456789");
  fs::create_symlink(dir / "file", dir / "link");
  fs::create_symlink(dir / "gone", dir / "dangling");
  fs::create_directories(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  struct Case {
    std::string path;
    PlatformReadStatus status;
    std::string bytes, reason;
  };
  // "file/below" asks for a path under a regular file, which counts as absent with the system's
  // "Not a directory" text.
  const Case cases[] = {
      {(dir / "file").string(), PLATFORM_READ_OK, "bytes", ""},
      {(dir / "empty").string(), PLATFORM_READ_OK, "", ""},
      {(dir / "eight").string(), PLATFORM_READ_OK, "12345678", ""},  // exactly the cap
      {(dir / "nine").string(), PLATFORM_READ_FAILED, "", "it is larger than 8 bytes"},
      {(dir / "link").string(), PLATFORM_READ_OK, "bytes", ""},
      {(dir / "missing").string(), PLATFORM_READ_ABSENT, "", "No such file or directory"},
      {(dir / "file" / "below").string(), PLATFORM_READ_ABSENT, "", "Not a directory"},
      // The user's link is there even though its target is not: keep it.
      {(dir / "dangling").string(), PLATFORM_READ_FAILED, "", "it is a link to a file that is not there"},
      {(dir / "folder").string(), PLATFORM_READ_NOT_REGULAR, "", "it is a folder"},
      {(dir / "fifo").string(), PLATFORM_READ_NOT_REGULAR, "", "it is not a regular file"},
      {"/dev/zero", PLATFORM_READ_NOT_REGULAR, "", "it is not a regular file"},  // would never end
  };
  // A read that waits for the FIFO's writer ends the test here instead of hanging it.
  alarm(60);
  for (const Case& c : cases) {
    for (bool as_vector : {false, true}) {
      std::string text = "stale";
      std::vector<uint8_t> bytes = {1, 2};
      // Each case is read both into a string and into a byte vector, each pre-filled so a failure
      // must clear it.
      PlatformRead r = as_vector ? platform_read_file(c.path, 8, &bytes) : platform_read_file(c.path, 8, &text);
      if (as_vector) text.assign(bytes.begin(), bytes.end());
      EXPECT_EQ(r.status, c.status) << c.path;
      EXPECT_EQ(r.reason, c.reason) << c.path;
      EXPECT_EQ(text, c.bytes) << c.path;
      // unreadable() holds exactly for not-regular and failed reads; absent and ok are never
      // unreadable.
      EXPECT_EQ(r.unreadable(), c.status == PLATFORM_READ_NOT_REGULAR || c.status == PLATFORM_READ_FAILED);
    }
  }
  // Cancels the alarm so it cannot fire during a later test.
  alarm(0);
}

TEST(ReadFile, AFileTheUserCannotReadIsThereButUnreadable) {
  lngtest::ScratchDir dir{"read"};
  const fs::path owned = dir / "owned";
  lngtest::write_file(owned / "settings.toml", "mine\n");
  // Mode 0 removes every permission. As the ordinary user, the whole read and the range read both
  // fail with the system's permission text and give no bytes.
  ASSERT_EQ(chmod((owned / "settings.toml").c_str(), 0), 0);
  EXPECT_TRUE(as_ordinary_user(owned, [&] {
    std::string text;
    PlatformRead r = platform_read_file((owned / "settings.toml").string(), 1024, &text);
    std::vector<uint8_t> head;
    PlatformRead h = platform_read_file_range((owned / "settings.toml").string(), 0, 4, &head);
    return r.status == PLATFORM_READ_FAILED && r.reason == "Permission denied" && text.empty() && r.unreadable() &&
           h.status == PLATFORM_READ_FAILED && head.empty();
  }));
}

TEST(ReadFile, RangesStopAtTheEndAndRefuseWhatTheWholeReadRefuses) {
  lngtest::ScratchDir dir{"read"};
  lngtest::write_file(dir / "file", "0123456789");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  struct Case {
    uint64_t offset;
    size_t count;
    std::string bytes;
  };
  // Ranges inside, up to, at and far past the end of the 10-byte file all succeed, clipped to what
  // is there: offset 8 count 4 gives "89", and count 0 gives nothing.
  const Case cases[] = {{0, 4, "0123"}, {6, 4, "6789"}, {8, 4, "89"}, {10, 4, ""}, {4000000000ull, 4, ""}, {3, 0, ""}};
  for (const Case& c : cases) {
    std::string out = "stale";
    PlatformRead r = platform_read_file_range((dir / "file").string(), c.offset, c.count, &out);
    EXPECT_TRUE(r.ok()) << c.offset << " " << r.reason;
    EXPECT_EQ(out, c.bytes) << c.offset;
  }
  alarm(60);
  std::string out;
  // A range read refuses a FIFO just as the whole read does.
  EXPECT_EQ(platform_read_file_range((dir / "fifo").string(), 0, 4, &out).status, PLATFORM_READ_NOT_REGULAR);
  alarm(0);
  EXPECT_EQ(platform_read_file_range((dir / "none").string(), 0, 4, &out).status, PLATFORM_READ_ABSENT);
}

TEST(MakeExecutable, EveryoneWhoMayReadMayRun) {
  lngtest::ScratchDir dir{"exec"};
  struct Case {
    mode_t before, after;
  };
  // Each class that may read gains execute, and write bits stay as they were: 0644 becomes 0755
  // and 0640 becomes 0750, while 0755 is unchanged.
  for (const Case& c : {Case{0644, 0755}, Case{0600, 0700}, Case{0640, 0750}, Case{0755, 0755}}) {
    lngtest::write_file(dir / "tool", "#!/bin/sh\n");
    ASSERT_EQ(chmod((dir / "tool").c_str(), c.before), 0);
    ASSERT_TRUE(platform_make_executable((dir / "tool").string(), nullptr));
    struct stat st {};
    ASSERT_EQ(stat((dir / "tool").c_str(), &st), 0);
    // The 07777 mask keeps the setuid, setgid and sticky bits in the comparison, so none may be
    // added.
    EXPECT_EQ(st.st_mode & 07777, c.after) << std::oct << c.before;
  }
  int error = 0;
  EXPECT_FALSE(platform_make_executable((dir / "missing").string(), &error));
  EXPECT_EQ(error, ENOENT);
}

// XDG_RUNTIME_DIR points at a private 0700 folder and XDG_CACHE_HOME at an ASCII one. folder has a
// path component with bytes beyond ASCII.
class ShortPath : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"shortpath"};
  fs::path runtime = dir / "run";
  fs::path folder = dir / "home" / "jos\xC3\xA9" / "Larkmoor Native";
  lngtest::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime.string()};
  lngtest::ScopedEnv cache_env{"XDG_CACHE_HOME", (dir / "cache").string()};

  void SetUp() override {
    fs::create_directories(runtime);
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    fs::create_directories(folder);
  }
  // True when every byte is below 128. Any UTF-8 multibyte character has high bytes, so it fails.
  static bool ascii(const std::string& s) {
    for (unsigned char c : s) {
      if (c > 127) return false;
    }
    return true;
  }
};

// A path that is already ASCII comes back unchanged.
TEST_F(ShortPath, AsciiPathIsItsOwnAlias) {
  std::string out;
  ASSERT_TRUE(platform_short_path(dir.path().string(), &out));
  EXPECT_EQ(out, dir.path().string());
}

TEST_F(ShortPath, NonAsciiFolderGetsOneCheckedLink) {
  std::string first, second;
  ASSERT_TRUE(platform_short_path(folder.string(), &first));
  EXPECT_TRUE(ascii(first)) << first;
  // rfind at position 0 acts as a prefix test: the alias must start with the fixed name under the
  // runtime folder.
  EXPECT_EQ(first.rfind((runtime / "larkmoor-native").string(), 0), 0u) << first;
  EXPECT_TRUE(fs::equivalent(first, folder));
  // A file written through the alias must appear in the real folder.
  lngtest::write_file(fs::path(first) / "through-alias", "x");
  EXPECT_TRUE(fs::exists(folder / "through-alias"));
  ASSERT_TRUE(platform_short_path(folder.string(), &second));
  EXPECT_EQ(first, second);  // made once, reused

  // A link of that name that points elsewhere is put right.
  fs::remove(first);
  // A link of the same name now points at another folder. The next call must aim it back at folder
  // and return the same name.
  fs::create_directory_symlink(dir.path(), first);
  ASSERT_TRUE(platform_short_path(folder.string(), &second));
  EXPECT_EQ(first, second);
  EXPECT_TRUE(fs::equivalent(second, folder));
}

TEST_F(ShortPath, NoPrivateAsciiFolderMeansNoAlias) {
  // With the runtime folder open to all and a cache path that is itself non-ASCII, no private
  // ASCII place is left for the link, so the call fails.
  ASSERT_EQ(chmod(runtime.c_str(), 0777), 0);  // others could swap the link
  lngtest::ScopedEnv cache{"XDG_CACHE_HOME", (dir / "jos\xC3\xA9-cache").string()};
  std::string out;
  EXPECT_FALSE(platform_short_path(folder.string(), &out));
  // A missing non-ASCII folder also gets no alias.
  EXPECT_FALSE(platform_short_path((dir / "missing-\xC3\xA9").string(), &out));
}

// Under test the warning never opens a box: it goes to standard error.
TEST(MessageBox, UnderTestGoesToStandardError) {
  // A static, because the fake's lambdas capture nothing.
  static bool s_box_shown = false;
  PlatformDriver fake = g_platform_native;
  fake.show_message_box = [](const std::string&, const std::string&) { return s_box_shown = true; };
  // Reports LNG_TEST_HIDDEN as "1" and every other name as empty, so the message takes the
  // under-test path.
  fake.env_get = [](const char* name) {
    return std::string(std::string(name) == "LNG_TEST_HIDDEN" ? "1" : "");
  };
  const PlatformDriver* previous = platform_set_driver(&fake);
  testing::internal::CaptureStderr();
  platform_message_box("Your settings couldn't be saved to settings.toml.");
  std::string err = testing::internal::GetCapturedStderr();
  // The previous driver goes back before the assertions, so a failed check does not leave the fake
  // installed.
  platform_set_driver(previous);
  EXPECT_FALSE(s_box_shown);
  // The output is a fixed prefix, a colon, the message and one newline.
  EXPECT_EQ(err, "Larkmoor Native: Your settings couldn't be saved to settings.toml.\n");
}

TEST(MessageBox, FallsBackToStandardErrorWhenNoBoxCanShow) {
  PlatformDriver fake = g_platform_native;
  // When no box can show and no test variable is set, the message still reaches standard error,
  // with its line break kept.
  fake.show_message_box = [](const std::string&, const std::string&) { return false; };
  fake.env_get = [](const char*) { return std::string(); };
  const PlatformDriver* previous = platform_set_driver(&fake);
  testing::internal::CaptureStderr();
  platform_message_box("line one\nline two");
  std::string err = testing::internal::GetCapturedStderr();
  platform_set_driver(previous);
  EXPECT_EQ(err, "Larkmoor Native: line one\nline two\n");
}

}  // namespace

// The launcher's own files (its cache) take their name whatever was put
// there: a link is replaced, never written through; only a folder stops it.
TEST(OwnFileWrite, ReplacesWhatWasPutAtItsName) {
  lngtest::ScratchDir dir{"own file"};
  lngtest::write_file(dir / "victim.txt", "the user's\n");
  // Each case puts something different at box.tga before the own-file write: nothing, a link to
  // the user's file, a dangling link, a FIFO, or an old regular file.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"nothing", [](const fs::path&) {}},
      {"a link to a file", [&](const fs::path& p) { fs::create_symlink(dir / "victim.txt", p); }},
      {"a dangling link", [&](const fs::path& p) { fs::create_symlink(dir / "missing.txt", p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"an old picture", [](const fs::path& p) { lngtest::write_file(p, "old"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "box.tga";
    // Clears what the previous case left, so each case starts from an empty name.
    fs::remove(file);
    c.make(file);
    int error = 0;
    ASSERT_TRUE(platform_write_own_file(file.string(), "TGA", 3, &error)) << platform_error_text(error);
    // symlink_status looks at the name itself, so a link left in place fails this even if its
    // target is a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(lngtest::read_file(file), "TGA");
  }
  // The user's file behind the link keeps its contents, and the dangling link's target is never
  // created. The write replaced the links instead of following them.
  EXPECT_EQ(lngtest::read_file(dir / "victim.txt"), "the user's\n");
  EXPECT_FALSE(fs::exists(dir / "missing.txt"));
  fs::create_directories(dir / "folder.tga");
  int error = 0;
  EXPECT_FALSE(platform_write_own_file((dir / "folder.tga").string(), "TGA", 3, &error));
  // A folder at the name is the one case that stops the write, with EISDIR.
  EXPECT_EQ(error, EISDIR);
}
