// The SAUCE index over a small collection: what a walk records from folders, archives and
// archives inside archives, what a second run reads again, what bad input leaves, and that
// a stopped or failed run leaves the index as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "collection/index_run.h"
#include "collection/sauce_index.h"
#include "shell/collection_commands.h"
#include "tests/support/archive_maker.h"
#include "tests/support/environment_value.h"
#include "tests/support/run_program.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tree_paths.h"
#include "tools/collection_maker.h"

namespace {

std::string Piece(const std::string& title, const std::string& author, const std::string& group) {
  SauceFields fields;
  fields.title = title;
  fields.author = author;
  fields.group = group;
  return WithSauce("\x1b[1;31m\xdb\xdb\xdb\r\n", fields);
}

// Bytes no compressor can shrink, so cutting the archive cuts into this member.
std::string Noise(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 1996;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// A collection as collectors keep one: pack folders, a pack zip, a zip of two packs with a
// zip inside, and the bad input a walk must get past.
class CollectionTree : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("1996/PACK1/ACID.ANS", Piece("Dark Tower", "Lord Nikon", "ACiD"));
    tree_.Write("1996/PACK1/README.TXT", "no record here\r\n");
    tree_.Write("1996/PACK1/NOTES.BAK", "not a kind the viewer shows");
    SauceFields commented;
    commented.title = "Said Much";
    tree_.Write("1996/PACK1/TALK.ANS", WithSauce("art", commented, {"greets to the whole scene", "second line"}));
    SauceFields lying;  // counts 200 comment lines that are not there
    lying.title = "Lying Count";
    tree_.Write("1996/PACK1/LYING.ANS", "art\x1a" + [&] {
      lying.comments = 200;
      return MakeSauceRecord(lying);
    }());
    SauceFields badDate;
    badDate.title = "Never Seen";
    badDate.date = "19XX0101";
    tree_.Write("1996/PACK1/BADDATE.ANS", WithSauce("art", badDate));
    std::filesystem::create_directory_symlink("..", tree_.Path() / "1996/PACK1/LOOP");
    std::filesystem::create_directories(tree_.Path() / "1997");
    WriteArchive(tree_.File("1997/PACK2.ZIP"), {MemberFile("PACK2/ICE.ANS", Piece("Frozen Lake", "Xenon", "iCE"))});
    const std::string inner = collection_maker::ZipBytes({{"IN.ANS", Piece("Nested Dreams", "Deep", "Blocktronics")}});
    WriteArchive(tree_.File("ALL.ZIP"), {MemberFile("A/A.ANS", Piece("Alpha", "Ann", "Grp1")),
                                         MemberFile("B/B.ANS", Piece("Beta", "Bob", "Grp2")),
                                         MemberFile("B/INNER.ZIP", inner)});
    WriteArchive(tree_.File("DOS.ZIP"), {MemberFile("DOSPACK\\SUB\\E.ANS", Piece("Made On Dos", "E", "F"))});
    MarkZipMadeOnDos(tree_.File("DOS.ZIP"));  // its '\\' part folders
    // Whole members, then one cut off in the middle and nothing of the directory at the end.
    WriteArchive(tree_.File("cut.zip"), {MemberFile("CUT/OK.ANS", Piece("Before Cut", "C", "D")),
                                         MemberFile("CUT/BIG.ANS", Noise(200000))});
    std::string cut = ReadFileBytes(tree_.File("cut.zip"));
    tree_.Write("DAMAGED.ZIP", cut.substr(0, cut.size() - 120000));
    tree_.Remove("cut.zip");
  }

  int Index() { return RunIndex({tree_.Path().string()}, ViewerWalkRules(), indexFile_); }

  // Every row's path below the tree, with its SAUCE title.
  std::map<std::string, std::string> Rows() {
    std::string problem;
    auto index = SauceIndex::Open(indexFile_, SauceIndex::Access::ReadOnly, problem);
    EXPECT_NE(index, nullptr) << problem;
    std::map<std::string, std::string> rows;
    if (!index) return rows;
    const std::string root = tree_.Path().string();
    for (const auto& [path, stamp] : index->FileStampsUnder(root)) rows[path.substr(root.size() + 1)] = "";
    return rows;
  }

  std::vector<std::string> Found(const std::string& words) {
    const FoundFiles found = FindInIndex(words, indexFile_, 100);
    EXPECT_EQ(found.problem, "");
    std::vector<std::string> paths;
    for (const IndexHit& hit : found.hits) paths.push_back(hit.path.substr(tree_.Path().string().size() + 1));
    return paths;
  }

  ScratchDirectory tree_{"zulk-collection"};
  ScratchDirectory cache_{"zulk-cache"};
  const std::string indexFile_ = cache_.File("zulk/index.sqlite");
};

TEST_F(CollectionTree, AWalkRecordsFoldersArchivesAndArchivesInsideArchivesPastTheBadInput) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Index(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::map<std::string, std::string> rows = Rows();
  std::vector<std::string> paths;
  for (const auto& [path, title] : rows) paths.push_back(path);
  EXPECT_EQ(paths, (std::vector<std::string>{"1996/PACK1/ACID.ANS", "1996/PACK1/BADDATE.ANS", "1996/PACK1/LYING.ANS",
                                             "1996/PACK1/README.TXT", "1996/PACK1/TALK.ANS", "1997/PACK2.ZIP/PACK2/ICE.ANS",
                                             "ALL.ZIP/A/A.ANS", "ALL.ZIP/B/B.ANS", "ALL.ZIP/B/INNER.ZIP/IN.ANS",
                                             "DAMAGED.ZIP/CUT/OK.ANS", "DOS.ZIP/DOSPACK/SUB/E.ANS"}));
  EXPECT_NE(err.find("1996/PACK1/LOOP': a link back to a folder above it; not walked again"), std::string::npos) << err;
  EXPECT_NE(err.find("DAMAGED.ZIP/CUT/BIG.ANS': damaged"), std::string::npos) << err;
  EXPECT_NE(err.find("2 problems"), std::string::npos) << err;
}

TEST_F(CollectionTree, FindMatchesTitleAuthorGroupAndCommentsByWordOrItsStart) {
  ASSERT_EQ(Index(), 0);
  struct Case {
    const char* words;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"dark tower", {"1996/PACK1/ACID.ANS"}},                // title, any case
      {"nikon", {"1996/PACK1/ACID.ANS"}},                     // author
      {"blocktr", {"ALL.ZIP/B/INNER.ZIP/IN.ANS"}},            // group, by its start
      {"frozen xenon ice", {"1997/PACK2.ZIP/PACK2/ICE.ANS"}},  // every word, in any field
      {"greets", {"1996/PACK1/TALK.ANS"}},                    // a comment line
      {"lying", {"1996/PACK1/LYING.ANS"}},                    // the record stands, its count does not
      {"never", {}},                                          // a record with a bad date is no record
      {"dark xenon", {}},
      {"\"dark", {"1996/PACK1/ACID.ANS"}},  // a quote is no query syntax, only a character
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.words), c.paths) << c.words;
}

TEST(SearchQuery, EveryWordQuotedAndMatchedByItsStart) {
  EXPECT_EQ(SearchQueryOf("  dark\ttower "), "\"dark\"* \"tower\"*");
  EXPECT_EQ(SearchQueryOf("a\"b OR"), "\"a\"\"b\"* \"OR\"*");
  EXPECT_EQ(SearchQueryOf(" \t"), "");
}

TEST_F(CollectionTree, ASecondRunReadsOnlyWhatChangedAndDropsWhatIsGone) {
  ASSERT_EQ(Index(), 0);
  tree_.Write("1996/PACK1/ACID.ANS", "\r\n" + Piece("Dark Tower Remix", "Lord Nikon", "ACiD"));  // a new size
  tree_.Remove("1996/PACK1/README.TXT");
  WriteArchive(tree_.File("1997/PACK2.ZIP"), {MemberFile("PACK2/ICE2.ANS", Piece("Thawed", "Xenon", "iCE"))});
  testing::internal::CaptureStderr();
  ASSERT_EQ(Index(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  // ACID.ANS and the new zip's member are read; DAMAGED.ZIP was given up on, so it is
  // walked again. Removed: README.TXT, ICE.ANS.
  EXPECT_NE(err.find(": 3 read, 2 removed"), std::string::npos) << err;
  EXPECT_EQ(Found("remix"), std::vector<std::string>{"1996/PACK1/ACID.ANS"});
  EXPECT_EQ(Found("thawed"), std::vector<std::string>{"1997/PACK2.ZIP/PACK2/ICE2.ANS"});
  EXPECT_EQ(Found("frozen"), std::vector<std::string>{});
  EXPECT_EQ(Rows().count("1996/PACK1/README.TXT"), 0u);
}

// The walk's rules with a Ctrl-C typed when this many more files have been looked at.
int FilesBeforeCtrlC = 0;
const char* KindWithCtrlC(std::string_view name) {
  if (--FilesBeforeCtrlC == 0) raise(SIGINT);
  return IndexKindOf(name);
}

TEST_F(CollectionTree, CtrlCLeavesTheIndexAsItWasBeforeTheRun) {
  ASSERT_EQ(Index(), 0);
  tree_.Write("1996/PACK1/ACID.ANS", "\r\n" + Piece("Changed Title", "Lord Nikon", "ACiD"));
  tree_.Write("1996/PACK1/NEW.ANS", Piece("Brand New", "N", "G"));
  WalkRules rules = ViewerWalkRules();
  rules.kindOf = KindWithCtrlC;
  FilesBeforeCtrlC = 5;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunIndex({tree_.Path().string()}, rules, indexFile_), 255);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("stopped; the index is as it was before"), std::string::npos);
  EXPECT_EQ(Found("dark tower"), std::vector<std::string>{"1996/PACK1/ACID.ANS"});
  EXPECT_EQ(Found("changed"), std::vector<std::string>{});
  EXPECT_EQ(Found("brand"), std::vector<std::string>{});
  // Before a first run there was no index, and after a stopped one there is none.
  std::filesystem::remove_all(cache_.Path() / "zulk");
  FilesBeforeCtrlC = 5;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunIndex({tree_.Path().string()}, rules, indexFile_), 255);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_empty(cache_.Path() / "zulk"));
}

TEST_F(CollectionTree, AFullDiskLeavesTheIndexAsItWas) {
  ASSERT_EQ(Index(), 0);
  for (int n = 0; n < 3000; ++n) tree_.Write("BIG/P" + std::to_string(n) + ".ANS", Piece("Filler Piece", "F", "G"));
  const pid_t child = fork();
  if (child == 0) {
    // Files may not grow past their size now: the index's log cannot take the new rows.
    signal(SIGXFSZ, SIG_IGN);
    struct stat status {};
    stat(indexFile_.c_str(), &status);
    const rlimit limit{static_cast<rlim_t>(status.st_size), static_cast<rlim_t>(status.st_size)};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(Index());
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Found("filler"), std::vector<std::string>{});
  EXPECT_EQ(Found("dark tower"), std::vector<std::string>{"1996/PACK1/ACID.ANS"});
}

TEST_F(CollectionTree, ALockedOrDamagedIndexIsToldAndNotTouched) {
  ASSERT_EQ(Index(), 0);
  {
    std::string problem;
    auto other = SauceIndex::Open(indexFile_, SauceIndex::Access::Write, problem);  // another run
    ASSERT_NE(other, nullptr) << problem;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Index(), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is in use by another run of 'zulk --index'"),
              std::string::npos);
  }
  cache_.Write("zulk/index.sqlite", std::string(8192, 'j'));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Index(), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("is damaged (file is not a database); remove it"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes(indexFile_), std::string(8192, 'j'));
  const FoundFiles found = FindInIndex("dark", indexFile_, 10);
  EXPECT_NE(found.problem.find("is damaged"), std::string::npos) << found.problem;
}

TEST_F(CollectionTree, AnUnreadableFolderIsToldAndTheWalkGoesOn) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  std::filesystem::permissions(tree_.Path() / "1997", std::filesystem::perms::none);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Index(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  std::filesystem::permissions(tree_.Path() / "1997", std::filesystem::perms::owner_all);
  EXPECT_NE(err.find("1997': cannot be read: Permission denied"), std::string::npos) << err;
  EXPECT_EQ(Found("dark tower"), std::vector<std::string>{"1996/PACK1/ACID.ANS"});
}

TEST(SauceIndexPlace, TheCacheFolderOfXdgOrHome) {
  {
    const EnvironmentValue cache("XDG_CACHE_HOME", "/c");
    EXPECT_EQ(DefaultIndexPath(), "/c/zulk/index.sqlite");
  }
  const EnvironmentValue cache("XDG_CACHE_HOME", "relative");  // not absolute: ignored, as XDG says
  const EnvironmentValue home("HOME", "/h");
  EXPECT_EQ(DefaultIndexPath(), "/h/.cache/zulk/index.sqlite");
}

// The viewer itself, as a script would run it.
TEST_F(CollectionTree, TheViewerIndexesAndListsHitsAndMakesNoIndexWithoutIndex) {
  const EnvironmentValue cache("XDG_CACHE_HOME", cache_.Path().c_str());
  const std::string zulk = (BuildDirectory() / "zulk").string();
  const ScratchDirectory work("zulk-work");
  std::filesystem::current_path(work.Path());
  Outcome outcome = RunProgram(zulk, {"--find", "--list", "dark"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "zulk: index '" + indexFile_ + "': there is no index yet; make one with 'zulk --index PATH'\n");
  EXPECT_FALSE(std::filesystem::exists(cache_.Path() / "zulk"));

  // A mistyped operand, even beside a good one: nothing made or written.
  outcome = RunProgram(zulk, {"--index", tree_.Path().string(), "no-such-folder"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "zulk: 'no-such-folder': no such file or folder; nothing indexed\n");
  EXPECT_FALSE(std::filesystem::exists(cache_.Path() / "zulk"));

  outcome = RunProgram(zulk, {"--index", tree_.Path().string()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  outcome = RunProgram(zulk, {"--find", "--list", "lord", "tower"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, tree_.File("1996/PACK1/ACID.ANS") + "\tDark Tower\tLord Nikon\tACiD\n");
  outcome = RunProgram(zulk, {"--find", "--list", "nowhere"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  // One file stays when the run is over: WAL's side files go with the last connection.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(cache_.Path() / "zulk")) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"index.sqlite"});
  std::filesystem::current_path(tree_.Path());
}

}  // namespace
