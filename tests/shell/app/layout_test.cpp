/*
 * Checks how find_layout_for derives each path of a Layout from the executable's location and the
 * setup-test switch, and how is_ascii and ascii_path treat non-ASCII folders. A kit entry beside
 * the executable selects the installed layout under that folder. Without one, the paths lie in a
 * fixed tree under /velm, or in scratch folders of that tree when the switch is on. The executable
 * itself is never created, so only its location can matter.
 */
#include "shell/app/layout.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class LayoutTest : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"layout"};
  fs::path exe = dir / "LarkmoorNative";
};

TEST_F(LayoutTest, KitFolderSelectsReleaseLayoutWhateverTheSwitch) {
  fs::create_directories(dir / "kit");
  // Both switch values must give the same installed layout, with setup enabled and tools read from
  // the kit folder.
  for (bool setup_test : {false, true}) {
    velm::Layout l = velm::find_layout_for(exe, setup_test);
    EXPECT_EQ(l.root, dir.path());
    EXPECT_TRUE(l.installed);
    EXPECT_TRUE(l.setup_enabled);
    EXPECT_EQ(l.game_dir, dir / "game");
    EXPECT_EQ(l.game_exe, dir.path() / "game" / "cobalt_runner");
    EXPECT_EQ(l.build_tool, dir / "LarkmoorBuild");
    EXPECT_EQ(l.seeds_dir, dir.path() / "kit" / "seeds");
    EXPECT_EQ(l.recompiler, dir.path() / "kit" / "cobalt_recompile");
    EXPECT_EQ(l.cobalt_dir, dir.path() / "kit" / "cobalt");
    EXPECT_EQ(l.vesperkit_dir, dir.path() / "kit" / "vesperkit");
    EXPECT_EQ(l.pack_dir, dir / "pack");
    EXPECT_EQ(l.build_dir, dir / "build");
  }
}

// Any entry named kit counts, even an empty regular file.
TEST_F(LayoutTest, AFileNamedKitCountsToo) {
  lngtest::write_file(dir / "kit", "");
  EXPECT_TRUE(velm::find_layout_for(exe, false).installed);
}

// With no kit and the switch off, the paths are fixed absolutes and the folders only an
// installation has stay empty.
TEST_F(LayoutTest, DeveloperLayoutHasEverythingOff) {
  velm::Layout l = velm::find_layout_for(exe, false);
  EXPECT_FALSE(l.installed);
  EXPECT_FALSE(l.setup_enabled);
  EXPECT_EQ(l.root, "/velm/velmrecomp");
  EXPECT_EQ(l.game_exe, "/velm/cobalt/runner/build-velm/cobalt_runner");
  EXPECT_TRUE(l.build_tool.empty());
  EXPECT_TRUE(l.game_dir.empty());
  EXPECT_TRUE(l.pack_dir.empty());
}

// The switch alone enables setup without making the layout installed: the build tool comes from
// beside the executable, while game, pack and build move under generated/setup-test.
TEST_F(LayoutTest, SetupTestUsesScratchFoldersAndToolBesideTheExecutable) {
  velm::Layout l = velm::find_layout_for(exe, true);
  fs::path test = fs::path("/velm/velmrecomp") / "generated" / "setup-test";
  EXPECT_FALSE(l.installed);
  EXPECT_TRUE(l.setup_enabled);
  EXPECT_EQ(l.build_tool, dir / "LarkmoorBuild");
  EXPECT_EQ(l.game_dir, test / "game");
  EXPECT_EQ(l.game_exe, test / "game" / "cobalt_runner");
  EXPECT_EQ(l.pack_dir, test / "pack");
  EXPECT_EQ(l.build_dir, test / "build");
  EXPECT_EQ(l.seeds_dir, fs::path("/velm/velmrecomp") / "generated" / "ingest" / "seeds");
  EXPECT_EQ(l.recompiler, "/velm/cobalt/recompiler/build/cobalt_recompile");
}

TEST(AsciiPath, NonAsciiStaysWithoutShortNames) {
  // Linux has no short aliases: the caller must refuse such a root itself.
  fs::path odd = "/tmp/Spi\xC3\xA9l/game";
  // The path comes back byte for byte; a path with spaces still counts as ASCII.
  EXPECT_EQ(velm::ascii_path(odd), odd);
  EXPECT_FALSE(velm::is_ascii(odd.string()));
  EXPECT_TRUE(velm::is_ascii("/tmp/plain path/x"));
}

}  // namespace

// A non-ASCII installation folder is reached through an ASCII alias, so the
// tools that cannot take other letters still can be given its paths.
TEST(LayoutAlias, NonAsciiFolderGetsAnAsciiRoot) {
  lngtest::ScratchDir dir{"layout-alias"};
  fs::path runtime = dir / "run";
  fs::create_directories(runtime);
  // The folder gets exactly owner read, write and execute before XDG_RUNTIME_DIR is pointed at it.
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  lngtest::ScopedEnv env("XDG_RUNTIME_DIR", runtime.string());
  fs::path install = dir / "jos\xC3\xA9" / "Larkmoor Native";
  fs::create_directories(install / "kit");
  velm::Layout l = velm::find_layout_for(install / "LarkmoorNative", false);
  ASSERT_TRUE(l.installed);
  EXPECT_TRUE(velm::is_ascii(l.root.string())) << l.root;
  // The root may be spelled differently, but it must reach the same folder as the install path.
  EXPECT_TRUE(fs::equivalent(l.root, install));
  EXPECT_EQ(l.game_exe, l.root / "game" / "cobalt_runner");
}
