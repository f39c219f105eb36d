// From the command line's PATH to the folder the viewer works in: folders, files, archives
// (and the top folder inside them), and the problems reported before the terminal is used.
#include "shell/pack_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "console/private_folder.h"
#include "shell/folder_catalogue.h"
#include "tests/support/archive_maker.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"

namespace fs = std::filesystem;

namespace {

// FindPackPlace reports folders with links resolved, so the expected path needs the same treatment
// or a linked temporary folder would fail the comparison. canonical throws if the path does not
// exist.
std::string Real(const fs::path& path) { return fs::canonical(path).string(); }

}  // namespace

// A folder gives a place with a listing and no first file; a file gives the folder that holds it
// and its own name as the first file.
TEST(PackPlace, FoldersAndFiles) {
  TempDirectory dir;
  dir.Write("PACK/ART.ANS", "art");
  fs::create_symlink(dir.Path() / "PACK/ART.ANS", dir.Path() / "LINKED.ANS");

  PackPlaceResult found = FindPackPlace((dir.Path() / "PACK").string());
  // ASSERT rather than EXPECT, because the lines below dereference the place.
  ASSERT_TRUE(found.place) << found.problem;
  EXPECT_EQ(found.place->folder, Real(dir.Path() / "PACK"));
  EXPECT_FALSE(found.place->firstFile);
  // The folder's listing, made to see that it shows something, goes on to its menu.
  ASSERT_TRUE(found.place->listing);
  // LINKED.ANS lies one level above PACK, so the listing holds ART.ANS alone.
  ASSERT_EQ(found.place->listing->size(), 1u);
  EXPECT_EQ(found.place->listing->front().name, "ART.ANS");
  EXPECT_EQ(found.place->listing->front().size, 3u);

  found = FindPackPlace("PACK/ART.ANS");  // relative to the current folder
  ASSERT_TRUE(found.place) << found.problem;
  EXPECT_EQ(found.place->folder, Real(dir.Path() / "PACK"));
  EXPECT_EQ(found.place->firstFile, "ART.ANS");

  // Resolving the whole path would end at PACK/ART.ANS. Only the folder part may be resolved, and
  // the link's own name must be kept.
  found = FindPackPlace("LINKED.ANS");  // the folder it was named in, not the link's target's
  ASSERT_TRUE(found.place) << found.problem;
  EXPECT_EQ(found.place->folder, Real(dir.Path()));
  EXPECT_EQ(found.place->firstFile, "LINKED.ANS");
}

// Every row must give no place and a problem text that contains the row's fragment.
TEST(PackPlace, Problems) {
  TempDirectory dir;
  // Opening a FIFO for reading normally blocks until a writer comes, so the kind of file has to be
  // found out before any attempt to read it.
  mkfifo((dir.Path() / "PIPE").c_str(), 0600);
  // The bytes begin with the signature of a zip member and then break off into text, so unpacking
  // fails. The space after \x04 matters: without it the b of "broken" would be read as another hex
  // digit.
  dir.Write("BAD.ZIP", "PK\x03\x04 broken");
  dir.Write("PAPERS/letter.odt", "x");
  dir.Write("PAPERS/.hidden.ans", "x");
  // An archive of zero bytes is not reported as damaged but as having nothing to show, like a
  // folder without files.
  dir.Write("EMPTY.ZIP", "");
  fs::create_directories(dir.Path() / "NOTHING/DEEPER");
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {"MISSING", "No such file or directory"},
      {"", "no such file or folder"},
      {"PIPE", "neither a folder nor a file"},
      {"BAD.ZIP", ""},  // libarchive's words
      {"PAPERS", "nothing here the viewer can show"},
      {"NOTHING", "nothing here the viewer can show"},
      {"EMPTY.ZIP", "nothing here the viewer can show"},
  };
  for (const auto& c : cases) {
    const PackPlaceResult found = FindPackPlace(c.path);
    EXPECT_FALSE(found.place) << c.path;
    EXPECT_NE(found.problem.find(c.problem), std::string::npos) << c.path << ": " << found.problem;
    // The BAD.ZIP row has an empty fragment, which find matches in any text, so this check is what
    // demands some words there.
    EXPECT_FALSE(found.problem.empty());
  }
}

TEST(PackPlace, AFolderShowsSomethingWithACatalogueAFileOfAKnownKindOrSuchAFolderBelow) {
  TempDirectory dir;
  // The lower-case name must still be recognised as the catalogue.
  dir.Write("PACK/zul.dat", "x");
  dir.Write("ART/a.ans", "x");
  dir.Write("NESTED/ONE/TWO/a.mod", "x");
  // Seven folders down is past the search limit, while NESTED finds its file two down. The rows do
  // not fix the exact limit between them.
  dir.Write("TOO_DEEP/1/2/3/4/5/6/7/a.ans", "x");
  // The art has a known kind, but its folder's name starts with a dot, so the search must not go
  // into it.
  dir.Write("HIDDEN/.art/a.ans", "x");
  dir.Write("OTHER/a.odt", "x");
  // The content is no real archive, so the folder counts by the file's name, without unpacking.
  dir.Write("ARCHIVES/more.zip", "x");
  fs::create_directories(dir.Path() / "EMPTY");
  const struct {
    const char* folder;
    bool shows;
  } cases[] = {{"PACK", true},      {"ART", true},    {"NESTED", true}, {"TOO_DEEP", false},
               {"HIDDEN", false},   {"OTHER", false}, {"EMPTY", false}, {"ARCHIVES", true}};
  for (const auto& c : cases) EXPECT_EQ(FolderShowsSomething(c.folder), c.shows) << c.folder;
}

TEST(PackPlace, ArchivesAreUnpackedAndTheirOneTopFolderEntered) {
  TempDirectory dir;
  // __MACOSX must not count as a second top folder, or PACK would not be entered.
  WriteArchive("NESTED.ZIP", {MemberFile("PACK/ART.ANS", "art"), MemberFile("__MACOSX/PACK/._ART.ANS", "fork")});
  // A file beside the only folder, or two folders as in TWO.ZIP, means there is no single top
  // folder to enter, so the place is the root of the unpacked copy.
  WriteArchive("TOP.ZIP", {MemberFile("ZUL.DAT", "x"), MemberFile("SUB/ART.ANS", "art")});
  WriteArchive("TWO.ZIP", {MemberFile("A/ART.ANS", "art"), MemberFile("B/ART.ANS", "art")});

  PackPlaceResult found = FindPackPlace("NESTED.ZIP");
  ASSERT_TRUE(found.place) << found.problem;
  EXPECT_TRUE(found.place->fromArchive);
  EXPECT_EQ(fs::path(found.place->folder).filename(), "PACK");
  EXPECT_TRUE(fs::exists(fs::path(found.place->folder) / "ART.ANS"));
  // PACK was entered, so its parent is the root of the unpacked copy. It is taken before the
  // removal so that its absence can be checked afterwards.
  const fs::path top = fs::path(found.place->folder).parent_path();
  EXPECT_EQ(fs::status(top).permissions(), fs::perms::owner_all);
  // The unpacked files outlive the result that names them, so each test here that unpacks has to
  // remove them itself.
  RemovePrivateFolder();
  EXPECT_FALSE(fs::exists(top));

  for (const char* name : {"TOP.ZIP", "TWO.ZIP"}) {
    found = FindPackPlace(name);
    ASSERT_TRUE(found.place) << found.problem;
    // The archive's own copy, a folder of its own in the private folder.
    EXPECT_EQ(fs::path(found.place->folder).filename().string().rfind(".archive-", 0), 0u) << name;
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(fs::path(found.place->folder).parent_path().filename().string().rfind("zulk-", 0), 0u) << name;
    RemovePrivateFolder();
  }
  // A folder of an archive of several top-level folders: its menu, nothing opened first.
  const PackPlaceResult folder = FindPackPlace("TWO.ZIP/B");
  ASSERT_TRUE(folder.place) << folder.problem;
  EXPECT_EQ(fs::path(folder.place->folder).filename(), "B");
  EXPECT_EQ(folder.place->firstFile, std::nullopt);
  RemovePrivateFolder();
}

TEST(PackPlace, AnArchiveInsideAnArchiveGetsACopyOfItsOwn) {
  TempDirectory dir;
  WriteArchive("INNER.ZIP", {MemberFile("IN.ANS", "inner art")});
  const std::string inner = ReadFileBytes("INNER.ZIP");
  // The inner archive goes in as the plain bytes of a member, so reaching IN.ANS takes two
  // unpacks, one inside the other.
  WriteArchive("ALL.ZIP", {MemberFile("A/A.ANS", "a"), MemberFile("B/INNER.ZIP", inner)});
  const PackPlaceResult found = FindPackPlace("ALL.ZIP/B/INNER.ZIP/IN.ANS");
  ASSERT_TRUE(found.place) << found.problem;
  EXPECT_EQ(found.place->firstFile, "IN.ANS");
  EXPECT_EQ(ReadFileBytes(fs::path(found.place->folder) / "IN.ANS"), "inner art");
  std::string problem;
  // PathOnDisk turns a path through an archive into the real path of the unpacked file. Asking for
  // a file of the outer archive after the inner one was opened shows that the outer contents can
  // still be reached.
  const std::optional<std::string> onDisk = PathOnDisk(fs::absolute("ALL.ZIP/A/A.ANS").string(), problem);
  ASSERT_TRUE(onDisk) << problem;
  EXPECT_EQ(ReadFileBytes(*onDisk), "a");
  // IN.ANS lies at the top of INNER.ZIP, so the place is that archive's copy itself and its parent
  // is the private folder.
  const fs::path privateFolder = fs::path(found.place->folder).parent_path();
  RemovePrivateFolder();
  EXPECT_FALSE(fs::exists(privateFolder));
}

TEST(PackPlace, AFileInsideAnArchiveIsSelectedInItsFolder) {
  TempDirectory dir;
  WriteArchive("NESTED.ZIP", {MemberFile("PACK/ART.ANS", "art"), MemberFile("PACK/SUB/DEEP.ANS", "deep")});
  const struct {
    const char* path;
    const char* folder;  // the last part of the place's folder, or nullptr for a problem
    // The expected first file, or, where folder is nullptr, a fragment of the problem text.
    const char* file;
  } cases[] = {
      {"NESTED.ZIP/PACK/ART.ANS", "PACK", "ART.ANS"},
      {"NESTED.ZIP/ART.ANS", "PACK", "ART.ANS"},  // the one top folder may be left out
      {"NESTED.ZIP/PACK/SUB/DEEP.ANS", "SUB", "DEEP.ANS"},
      {"NESTED.ZIP/NONE.ANS", nullptr, "has no file or folder 'NONE.ANS'"},
      {"NESTED.ZIP/PACK/../../x", nullptr, "has no file"},
      {"MISSING.ZIP/ART.ANS", nullptr, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const PackPlaceResult found = FindPackPlace(c.path);
    // A path that climbs out with .. must end here as a missing file, not reach something outside
    // the archive.
    if (c.folder == nullptr) {
      EXPECT_FALSE(found.place);
      EXPECT_NE(found.problem.find(c.file), std::string::npos) << found.problem;
    } else {
      ASSERT_TRUE(found.place) << found.problem;
      EXPECT_EQ(fs::path(found.place->folder).filename(), c.folder);
      EXPECT_EQ(found.place->firstFile, c.file);
      EXPECT_TRUE(found.place->fromArchive);
    }
    // Removing after each row makes the next one unpack afresh. It also runs after MISSING.ZIP,
    // where nothing was unpacked, so it has to cope without a private folder.
    RemovePrivateFolder();
  }
}
