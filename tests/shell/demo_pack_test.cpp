// The bundled pack and its catalogue tool: ZUL.DAT is what mkzuldat makes of ZUL.txt, the
// pack loads with its items in order, and the tool refuses lists the viewer cannot take.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/platform.h"
#include "shell/catalogue.h"
#include "shell/menu_screen.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"

namespace {

// Runs the built mkzuldat through the shell in a scratch folder and compares the files it leaves,
// byte for byte, with expected records. RunTool sends both output streams to tool.out in the
// current folder, so a test reads that file before the next run replaces it. The tests of the pack
// itself step into the demo folder, because LoadCatalogue and CountInfoFiles take no path, and
// step back into the scratch folder before they check anything that could end the test.
class DemoPackTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    source_ = SourceDirectory().string();
    mkzuldat_ = (BuildDirectory() / "tools" / "mkzuldat").string();
    // A failed ASSERT in SetUp keeps the test body from running, so a missing pack or tool is
    // reported once, by name.
    ASSERT_TRUE(std::filesystem::exists(Demo() / "ZUL.txt")) << source_ << " holds no demo pack";
    ASSERT_TRUE(std::filesystem::exists(mkzuldat_)) << mkzuldat_ << " is not built";
  }
  // Runs mkzuldat with `arguments`, its output to a file; returns its exit status.
  int RunTool(const std::string& arguments) {
    // Only the tool's path is quoted here. The arguments reach the shell as they are, so a caller
    // quotes a path that may hold blanks.
    std::string command = "'" + mkzuldat_ + "' " + arguments + " >tool.out 2>&1";
    int status = std::system(command.c_str());
    // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one when the shell did not
    // exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::path Demo() const { return std::filesystem::path(source_) / "demo"; }

  TempDirectory dir;
  std::string source_, mkzuldat_;
};

}  // namespace

TEST_F(DemoPackTest, CommittedCatalogueIsUpToDateWithItsList) {
  // The new catalogue goes to the scratch folder, so the committed one is compared and not
  // overwritten.
  ASSERT_EQ(RunTool("'" + (Demo() / "ZUL.txt").string() + "' ZUL.DAT"), 0) << ReadFileBytes("tool.out");
  EXPECT_EQ(ReadFileBytes("ZUL.DAT"), ReadFileBytes(Demo() / "ZUL.DAT"))
      << "demo/ZUL.DAT is stale: run tools/make_demo_pack.sh";
}

TEST_F(DemoPackTest, PackLoadsWithEveryKindInOrder) {
  std::filesystem::current_path(Demo());
  LoadCatalogue();
  std::filesystem::current_path(dir.Path());
  const struct {
    const char* name;
    EntryKind kind;
  } expected[] = {
      {"ZULK.ANS", EntryKind::AnsiArt},     {"SKYLINE.ANS", EntryKind::AnsiArt},   {"PACK.NFO", EntryKind::TextFile},
      {"ZULKSND.VOC", EntryKind::VocSound}, {"ZULKTUNE.MOD", EntryKind::ModMusic}, {"FLYER.PCX", EntryKind::Picture},
      {"HELLO.EXE", EntryKind::Program},
  };
  // Must stop the test on a mismatch: the loop below uses the catalogue's count to index the
  // expected table.
  ASSERT_EQ(Catalogue.EntryCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < Catalogue.EntryCount(); ++i) {
    // The catalogue counts from 1 and the table from 0, so i = 0 compares item 1 with ZULK.ANS.
    const CatalogueItem& entry = Catalogue[i + 1];
    EXPECT_EQ(entry.fileName, expected[i].name);
    EXPECT_EQ(ClassifyEntry(entry.fileName), expected[i].kind) << expected[i].name;
    EXPECT_EQ(entry.kind, expected[i].kind) << expected[i].name;
    // Twelve is a full 8.3 name, such as ZULKTUNE.MOD: 8 + 1 + 3. The limits of 42 and 20 below
    // are the widths of the menu's two description columns.
    EXPECT_LE(entry.fileName.size(), 12u) << expected[i].name;
    EXPECT_GT(entry.description1.size(), 0u) << expected[i].name;
    EXPECT_LE(entry.description1.size(), 42u) << expected[i].name;
    EXPECT_LE(entry.description2.size(), 20u) << expected[i].name;
  }
}

TEST_F(DemoPackTest, InfoFilesAndProgramItem) {
  std::filesystem::current_path(Demo());
  EXPECT_GE(CountInfoFiles(), 3);
  std::filesystem::current_path(dir.Path());
  struct stat info {};
  ASSERT_EQ(::stat((Demo() / "HELLO.EXE").c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "HELLO.EXE must be executable";
  // rfind from position 0 can match only at the start, so this is a test for a prefix.
  EXPECT_EQ(ReadFileBytes(Demo() / "HELLO.EXE").rfind("#!/bin/sh\n", 0), 0u);
}

TEST_F(DemoPackTest, ToolConvertsToCodePage437AndRoundTrips) {
  dir.Write("list.txt",
            "# a comment\n"
            "file: ART.ANS\r\n"
            "desc1:  ░▒▓█ two blanks, one kept\n"
            "\n"
            "file: QUIET.NFO\n"
            "desc2: only the second\n");
  ASSERT_EQ(RunTool("list.txt out.dat"), 0) << ReadFileBytes("tool.out");
  const std::string bytes = ReadFileBytes("out.dat");
  // A record is 768 bytes, three strings of 256 that each start with a length byte. Two items and
  // the terminator make 2304.
  ASSERT_EQ(bytes.size(), 3u * 768u);
  // Length 7, then seven letters. The literal is split because the A would otherwise be read as
  // another hex digit of the escape.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x07"
                                            "ART.ANS"));
  // The length 0x1a is 26 and counts CP437 bytes: each shade takes one here, against three in
  // UTF-8. The first blank after the colon is the separator; the second belongs to the text.
  EXPECT_EQ(bytes.substr(256, 6), std::string("\x1a \xb0\xb1\xb2\xdb"));
  EXPECT_EQ(bytes[768 + 256], '\0') << "a missing desc1 is empty";
  EXPECT_EQ(bytes.substr(2 * 768, 14), std::string("\x0d"
                                                   "ENDFILEMARKER"));

  // The dump gives back UTF-8 and skips the terminator. The list's comment and carriage return are
  // gone, and absent descriptions come out as empty fields.
  ASSERT_EQ(RunTool("--dump out.dat"), 0);
  EXPECT_EQ(ReadFileBytes("tool.out"),
            "# entry 1\nfile: ART.ANS\ndesc1:  ░▒▓█ two blanks, one kept\ndesc2: \n"
            "# entry 2\nfile: QUIET.NFO\ndesc1: \ndesc2: only the second\n");
}

TEST_F(DemoPackTest, ToolRefusesWhatTheViewerCannotTake) {
  std::string fourteen;
  for (int i = 1; i <= 14; ++i) {
    fourteen += "file: ITEM" + std::to_string(i) + ".ANS\n";
  }
  // The last row's 256 letters are one more than a length byte can count.
  const struct {
    const char* what;
    std::string list;
  } cases[] = {
      {"14 entries", fourteen},
      {"the terminator's name", "file: ENDFILEMARKER\n"},
      {"a character without a CP437 code", "file: A.ANS\ndesc1: snow \xe2\x98\x83\n"},
      {"broken UTF-8", "file: A.ANS\ndesc1: \xc3\n"},
      {"a description before any file", "desc1: orphan\n"},
      {"an unknown field", "file: A.ANS\ncolour: red\n"},
      {"an over-long line", "file: A.ANS\ndesc1: " + std::string(256, 'x') + "\n"},
  };
  for (const auto& c : cases) {
    dir.Write("bad.txt", c.list);
    // Without this, a file left by one row would make the later rows fail too.
    std::filesystem::remove("bad.dat");
    EXPECT_NE(RunTool("bad.txt bad.dat"), 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists("bad.dat")) << c.what << ": nothing is written";
  }
}
