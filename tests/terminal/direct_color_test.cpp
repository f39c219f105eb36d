// The direct-colour entry kept in the user's cache folder: compiled once, read again by the
// next start, and never written through a link planted where it goes.
#include "terminal/direct_color.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "terminal/terminal_type.h"
#include "tests/support/environment_value.h"
#include "tests/support/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

constexpr char kBase[] = "xterm-256color";

ino_t InodeOf(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A cache folder of the test's own.
class DirectColorEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/tic", X_OK) != 0 || TerminalTypeCapabilities(kBase).empty()) {
      GTEST_SKIP() << "no tic or no " << kBase << " entry";
    }
  }
  ScratchDirectory home;
  EnvironmentValue cache{"XDG_CACHE_HOME", (home.Path() / "cache").c_str()};
  fs::path scratch = home.Path() / "scratch";
};

TEST_F(DirectColorEntry, KeptInTheCacheFolderAndReadAgainUntilItsSourceChanges) {

  const std::optional<std::string> first = DirectColorEntryFolder(kBase, scratch);
  ASSERT_TRUE(first);
  EXPECT_EQ(fs::path(*first).parent_path(), home.Path() / "cache/zulk");
  const fs::path compiled = fs::path(*first) / "z" / kDirectColorTypeName;
  ASSERT_TRUE(fs::is_regular_file(compiled));
  EXPECT_EQ(fs::status(*first).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  EXPECT_FALSE(fs::exists(scratch));
  const ino_t made = InodeOf(compiled);

  // The next start reads it as it is: no tic.
  EXPECT_EQ(DirectColorEntryFolder(kBase, scratch), first);
  EXPECT_EQ(InodeOf(compiled), made);

  // One whose kept source is not this one (damaged, or another's) is made again.
  std::ofstream(fs::path(*first) / "direct.src", std::ios::app) << "# changed\n";
  EXPECT_EQ(DirectColorEntryFolder(kBase, scratch), first);
  EXPECT_NE(InodeOf(compiled), made);
  EXPECT_EQ(std::distance(fs::directory_iterator(home.Path() / "cache/zulk"), fs::directory_iterator()), 1);

  EXPECT_FALSE(DirectColorEntryFolder("no-such-terminal-type", scratch));
}

TEST_F(DirectColorEntry, APlantedLinkIsNotFollowed) {
  const fs::path elsewhere = home.Path() / "elsewhere";
  fs::create_directories(elsewhere);
  // Where the entry goes, learnt from a first run, then a link there in its place.
  const std::optional<std::string> kept = DirectColorEntryFolder(kBase, scratch);
  ASSERT_TRUE(kept);
  fs::remove_all(*kept);
  fs::create_directory_symlink(elsewhere, *kept);
  EXPECT_EQ(DirectColorEntryFolder(kBase, scratch), scratch.string()) << "compiled for this run only";
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_TRUE(fs::is_symlink(*kept));

  // The cache folder itself a link: not written into either.
  fs::remove_all(home.Path() / "cache");
  fs::create_directories(home.Path() / "cache");
  fs::create_directory_symlink(elsewhere, home.Path() / "cache/zulk");
  fs::remove_all(scratch);
  EXPECT_EQ(DirectColorEntryFolder(kBase, scratch), scratch.string());
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
