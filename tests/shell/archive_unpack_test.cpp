// The archive reader: what a pack unpacks to, and every member it refuses, each refusal
// leaving nothing outside the target folder.
#include "shell/archive_unpack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/archive_maker.h"
#include "tests/support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

using Type = ArchiveMember::Type;

// A file that cannot be opened reads as an empty string, so a comparison proves that a file exists
// only when the expected text is not empty, as it is throughout these tests.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The archive and the target folder are siblings in one scratch folder. A member that climbs one
// level with ".." would therefore land beside the archive, where Outside() finds it. SetUp makes
// the target before each test, so the unpacker is handed a folder that already exists.
class ArchiveUnpackTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(target()); }
  fs::path target() const { return dir.Path() / "unpacked"; }
  fs::path archive(const char* name = "PACK.ZIP") const { return dir.Path() / name; }
  // Everything in the scratch folder outside the target, which must be the archive alone.
  std::vector<std::string> Outside() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir.Path())) {
      // The rfind call with position 0 can match only at the start of the name, so it is a prefix
      // test that passes over both PACK.ZIP and PACK.TAR. Only direct children of the scratch
      // folder are looked at, not what lies deeper.
      if (item.path() != target() && item.path().filename().string().rfind("PACK.", 0) != 0) {
        names.push_back(item.path().filename().string());
      }
    }
    return names;
  }
  TempDirectory dir;
};

}  // namespace

TEST_F(ArchiveUnpackTest, UnpacksFoldersAndFilesPrivatelyAndNeverExecutable) {
  WriteArchive(archive().string(), {
                                       MemberOfType(Type::Folder, "ART/"),
                                       MemberFile("ART/ONE.ANS", "one", 0755),
                                       MemberFile("ART/TWO.ANS", "two"),
                                       MemberFile("./RUN.EXE", "MZ", 0777),
                                       MemberOfType(Type::Symlink, "ART/LINK.ANS", "ONE.ANS"),
                                   });
  // The bytes are kept from before the unpacking, to prove at the end that the archive was only
  // read.
  const std::string before = ReadAll(archive());
  const UnpackResult result = UnpackArchive(archive().string(), target().string());
  ASSERT_TRUE(result.ok) << result.message;
  // Only the three regular files count; the folder and the symlink do not.
  EXPECT_EQ(result.files, 3u);
  EXPECT_EQ(ReadAll(target() / "ART/ONE.ANS"), "one");
  EXPECT_EQ(ReadAll(target() / "ART/TWO.ANS"), "two");
  EXPECT_EQ(ReadAll(target() / "ART/LINK.ANS"), "one");
  // The archive asks for 0777 here and 0755 for ONE.ANS, yet both must come out as exactly 0600,
  // so the stored mode is not carried over. The folder gets 0700, since it needs the execute bit
  // to be entered.
  EXPECT_EQ(fs::status(target() / "RUN.EXE").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(target() / "ART/ONE.ANS").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(target() / "ART").permissions(), fs::perms::owner_all);
  EXPECT_EQ(ReadAll(archive()), before) << "the user's archive changed";
  EXPECT_TRUE(Outside().empty());
}

// '\\' parts folders where a DOS or Windows tool made the zip, and is a character of a name
// where a Unix one did; the depth limit counts the folders either way.
TEST_F(ArchiveUnpackTest, BackslashesAreFolderSeparatorsInZipsMadeOnDosOnly) {
  // The three numbers in a limit are bytes, members and depth, and the depth includes the file
  // name itself. With a depth of 3, A\B\C.ANS has three parts and passes, while A\B\C\D.ANS has
  // four and is refused. From a Unix zip the same four-part name is a single part, so it passes
  // even with a depth of 1.
  const struct {
    const char* what;
    std::vector<ArchiveMember> members;
    bool dos;
    UnpackLimits limits;
    std::vector<std::string> files;  // what stands in the target folder afterwards
    const char* refusal;             // or why it is refused
  } cases[] = {
      {"DOS", {MemberFile("PACK\\SUB\\A.ANS", "a"), MemberFile("PACK/SUB\\B.ANS", "b")}, true, {}, {"PACK/SUB/A.ANS", "PACK/SUB/B.ANS"}, nullptr},
      {"Unix", {MemberFile("PACK/we\\ird.ans", "w"), MemberFile("odd\\name.ans", "o")}, false, {}, {"PACK/we\\ird.ans", "odd\\name.ans"}, nullptr},
      {"DOS dot-dot", {MemberFile("..\\x", "escaped")}, true, {}, {}, "climbs out"},
      {"Unix dot-dot is a name", {MemberFile("..\\x", "kept")}, false, {}, {"..\\x"}, nullptr},
      {"DOS depth within", {MemberFile("A\\B\\C.ANS", "c")}, true, {1000, 10, 3}, {"A/B/C.ANS"}, nullptr},
      {"DOS depth over", {MemberFile("A\\B\\C\\D.ANS", "d")}, true, {1000, 10, 3}, {}, "too deep"},
      {"Unix depth is one level", {MemberFile("A\\B\\C\\D.ANS", "d")}, false, {1000, 10, 1}, {"A\\B\\C\\D.ANS"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an empty target, so a file left by an earlier row cannot satisfy the
    // checks of a later one.
    fs::remove_all(target());
    fs::create_directory(target());
    WriteArchive(archive().string(), c.members);
    // The mark goes on after the zip is written, because it is applied to the finished file found
    // by its path.
    if (c.dos) MarkZipMadeOnDos(archive().string());
    const UnpackResult result = UnpackArchive(archive().string(), target().string(), c.limits);
    if (c.refusal != nullptr) {
      EXPECT_FALSE(result.ok);
      EXPECT_NE(result.message.find(c.refusal), std::string::npos) << result.message;
      continue;
    }
    ASSERT_TRUE(result.ok) << result.message;
    for (const std::string& file : c.files) EXPECT_TRUE(fs::is_regular_file(target() / file)) << file;
    EXPECT_EQ(result.files, c.files.size());
  }
}

TEST_F(ArchiveUnpackTest, RefusesUnsafeMembersAndBombs) {
  // The process id keeps test runs going on at the same time from seeing each other's file at this
  // fixed place.
  const std::string absolute = "/tmp/zulk-unpack-test-absolute-" + std::to_string(getpid());
  // Each row should fail for its own reason only. The link SUB points to ".", which stays inside,
  // so that refusal must come from the file written through it. The two files of 600 bytes each
  // fit under 1000 but make 1200 together, which shows that the size limit covers the whole
  // archive. Four members break a limit of 3 in the same way.
  const struct {
    const char* what;
    std::vector<ArchiveMember> members;
    ArchiveFormat format;
    UnpackLimits limits;
    const char* message;  // a part of the refusal
  } cases[] = {
      {"dot-dot path",
       {MemberFile("A.ANS", "a"), MemberFile("../x", "escaped")},
       {},
       {},
       "\"../x\" climbs out with \"..\""},
      {"dot-dot inside a path", {MemberFile("ART/../../x", "escaped")}, {}, {}, "climbs out"},
      {"absolute path", {MemberFile(absolute, "escaped")}, {}, {}, "has an absolute path"},
      {"symlink out by ..", {MemberOfType(Type::Symlink, "OUT", "../x")}, {}, {}, "link pointing outside"},
      {"symlink out absolute", {MemberOfType(Type::Symlink, "OUT", "/etc/passwd")}, {}, {}, "link pointing outside"},
      {"file written through a link",
       {MemberOfType(Type::Symlink, "SUB", "."), MemberFile("SUB/x", "through")},
       {},
       {},
       "passes through a link"},
      {"hard link out", {MemberOfType(Type::HardLink, "H", "../x")}, {"pax"}, {}, "hard link pointing outside"},
      {"character device", {MemberOfType(Type::CharDevice, "NULL")}, {"pax"}, {}, "device or special file"},
      {"fifo", {MemberOfType(Type::Fifo, "PIPE")}, {"pax"}, {}, "device or special file"},
      {"over the size limit",
       {MemberFile("A.ANS", std::string(600, 'a')), MemberFile("B.ANS", std::string(600, 'b'))},
       {},
       {1000, 10, 32},
       "unpacks to more than 1000 bytes"},
      {"over the member limit",
       {MemberFile("A", "a"), MemberFile("B", "b"), MemberFile("C", "c"), MemberFile("D", "d")},
       {},
       {1000, 3, 32},
       "more than 3 members"},
      {"too deep", {MemberFile("A/B/C/D.ANS", "d")}, {}, {1000, 10, 3}, "too deep"},
      {"encrypted",
       {MemberFile("SECRET.ANS", "hidden art")},
       {"zip", nullptr, "zip:encryption=zipcrypt", "pass"},
       {},
       "encrypted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both names begin with "PACK.", which Outside() needs in order to pass over the archive.
    const fs::path path = archive(c.format.format == std::string("pax") ? "PACK.TAR" : "PACK.ZIP");
    WriteArchive(path.string(), c.members, c.format);
    const UnpackResult result = UnpackArchive(path.string(), target().string(), c.limits);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_TRUE(Outside().empty());
    // The absolute path lies outside the scratch folder, where Outside() cannot see it, so it
    // needs a check of its own.
    EXPECT_FALSE(fs::exists(absolute));
    // Members ahead of the refused one may already have been written, so the target is made anew
    // for the next row.
    fs::remove_all(target());
    fs::create_directory(target());
    fs::remove(path);
  }
}

TEST_F(ArchiveUnpackTest, DamagedAndTruncatedArchivesAreRefused) {
  // The bytes open with a zip's local header signature, so the name and the first four bytes look
  // right and only the rest is wrong. The temporary stream closes at the end of the statement,
  // which puts the bytes in the file before it is unpacked.
  std::ofstream(archive(), std::ios::binary) << "PK\x03\x04 this is no zip at all";
  UnpackResult result = UnpackArchive(archive().string(), target().string());
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.message.empty());

  // Storing without compression matters here: the file is then longer than 5000 bytes, and the cut
  // at 2000 falls inside the member's data. Compressed, 5000 equal letters would shrink below 2000
  // bytes and the cut would remove nothing.
  WriteArchive(archive().string(), {MemberFile("A.ANS", std::string(5000, 'a'))},
               {"zip", nullptr, "zip:compression=store"});
  const std::string whole = ReadAll(archive());
  std::ofstream(archive(), std::ios::binary | std::ios::trunc) << whole.substr(0, 2000);
  result = UnpackArchive(archive().string(), target().string());
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.message.empty());

  result = UnpackArchive((dir.Path() / "MISSING.ZIP").string(), target().string());
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("cannot be read"), std::string::npos) << result.message;
}

// Case is ignored and the end of the name decides, so A.ZIP.ANS is no archive. A bare "zip" has no
// extension, and .gz counts only after .tar.
TEST(ArchiveNames, ByExtension) {
  for (const char* name :
       {"PACK.ZIP", "pack.zip", "a.LZH", "a.lha", "a.7z", "a.rar", "a.tar.gz", "a.TGZ", "a.tar.xz"}) {
    EXPECT_TRUE(IsArchiveName(name)) << name;
  }
  for (const char* name : {"ART.ANS", "zip", "A.ZIP.ANS", "NOTES.NFO", "a.gz"}) {
    EXPECT_FALSE(IsArchiveName(name)) << name;
  }
}

// The progress a long unpack shows: told after each member and each 64 KiB of a large one,
// never going back, ending at what was unpacked.
TEST_F(ArchiveUnpackTest, TellsItsProgressAsItGoes) {
  const std::string large(300 * 1024, 'x');
  WriteArchive(archive().string(), {MemberOfType(Type::Folder, "ART/"), MemberFile("ART/ONE.ANS", "one"),
                                    MemberFile("ART/LARGE.ANS", large), MemberFile("TWO.ANS", "two")});
  std::vector<std::pair<std::size_t, std::uint64_t>> told;
  const UnpackResult result =
      UnpackArchive(archive().string(), target().string(), {},
                    [&](std::size_t files, std::uint64_t bytes) { told.emplace_back(files, bytes); });
  ASSERT_TRUE(result.ok) << result.message;
  // Four members give at least four reports, and 307200 / 65536 gives 4 more for the large file,
  // so at least eight are expected.
  ASSERT_GE(told.size(), 4u + large.size() / (64 * 1024));
  for (std::size_t i = 1; i < told.size(); ++i) {
    EXPECT_GE(told[i].first, told[i - 1].first);
    EXPECT_GE(told[i].second, told[i - 1].second);
  }
  // The folder is a member but not a file, hence 3. The bytes are 307200 for the large file plus 3
  // each for "one" and "two".
  EXPECT_EQ(told.back(), std::make_pair(std::size_t{3}, std::uint64_t{large.size() + 6}));
}
