// Linux file rules of the atomic write: permissions and symbolic links.
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The path is passed in its native form and no error is collected; only success matters here.
bool write(const fs::path& path, const std::string& bytes) {
  return platform_write_file_atomic(path.string(), bytes.data(), bytes.size(), nullptr);
}

TEST(AtomicWrite, KeepsPermissionsAndWritesThroughLinks) {
  lngtest::ScratchDir dir{"atomic"};
  lngtest::write_file(dir / "target.ini", "old\n");
  // Mode 0640 is owner read-write and group read. The check below expects the target to keep
  // exactly this after the write through the link.
  ASSERT_EQ(chmod((dir / "target.ini").c_str(), 0640), 0);
  fs::create_symlink(dir / "target.ini", dir / "link.ini");
  ASSERT_TRUE(write(dir / "link.ini", "new\n"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(lngtest::read_file(dir / "target.ini"), "new\n");
  EXPECT_EQ(fs::status(dir / "target.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
