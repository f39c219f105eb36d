// The catalogue loader's limits and stops, the records the codec reads for it, and the
// classification of entry names.
#include "shell/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/platform.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "shell/main_body.h"
#include "tests/shell/catalogue_builder.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

// Runs the loader and the data file check against real files in a temporary directory, and reads
// the outcome from the global Catalogue, the virtual screen and the code that HaltCodeOf returns.
// HaltCodeOf turns a program stop into a number, so a test can go on after it. SetUp fills the
// table with 20 stale items, a count no load produces, so a load that failed to replace them is
// noticed. Tests that loop over several files call SetUp again by hand to get that state back.
class CatalogueTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Catalogue.Fill(
        std::vector<CatalogueItem>(20, CatalogueItem{"LEFT.OVER", "", "", EntryKind::AnsiArt}));  // no load gives 20
  }
  TempDirectory dir;
};

// Negative, so it cannot be confused with the exit codes 0 and 2 that the stops below use.
constexpr int kLoaded = -1;  // HaltCodeOf: LoadCatalogue returned

}  // namespace

TEST_F(CatalogueTest, LoadsUpToThirteenEntriesAndStoresTheTerminator) {
  dir.Write("ZUL.DAT", CatalogueBytes().Entries(13).Terminator().Bytes());
  ASSERT_EQ(HaltCodeOf(LoadCatalogue), kLoaded);
  EXPECT_EQ(Catalogue.EntryCount(), 13);
  // The table counts from 1, while the codec's records count from 0: records[13] below is the
  // fourteenth record, the terminator, which EntryCount leaves out.
  EXPECT_EQ(Catalogue[1].fileName, "ITEM01.ANS");
  EXPECT_EQ(Catalogue[13].fileName, "ITEM13.ANS");
  EXPECT_EQ(Catalogue[13].description1, "Description one of 13");
  EXPECT_EQ(Catalogue[13].description2, "two of 13");
  EXPECT_EQ(Catalogue[13].kind, EntryKind::AnsiArt);

  const CatalogueReading reading = ReadCatalogueRecords(CatalogueBytes().Entries(13).Terminator().Bytes());
  ASSERT_EQ(reading.records.size(), 14u);
  EXPECT_EQ(reading.records[13].fileName.View(), "ENDFILEMARKER");
}

TEST_F(CatalogueTest, StopsAndLimits) {
  const struct {
    const char* what;
    CatalogueBytes file;
    // Too many entries end the program with 0, while a file that runs out before its terminator
    // ends it with DiskRead.
    int haltCode;    // kLoaded, or the exit code
    int entryCount;  // when loaded
  } cases[] = {
      {"14 entries: too many, though the table has room", CatalogueBytes().Entries(14).Terminator(), 0, 0},
      {"19 entries", CatalogueBytes().Entries(19).Terminator(), 0, 0},
      {"25 entries", CatalogueBytes().Entries(25).Terminator(), 0, 0},
      // Reading stops after the 20th record, so the partial 21st is never read.
      {"20 entries, then a partial record", CatalogueBytes().Entries(20).Raw("partial"), 0, 0},
      {"13 entries without a terminator", CatalogueBytes().Entries(13), DosError::DiskRead, 0},
      {"ends inside a record", CatalogueBytes().Entries(2).Raw(std::string(700, 'x')), DosError::DiskRead, 0},
      {"empty file", CatalogueBytes(), DosError::DiskRead, 0},
      {"lower-case marker is an entry",
       CatalogueBytes().Entry("A.ANS").Entry("endfilemarker").Entry("B.ANS").Terminator(), kLoaded, 3},
      {"marker with a blank is an entry", CatalogueBytes().Entry("ENDFILEMARKER ").Terminator(), kLoaded, 1},
      {"marker cut short is an entry", CatalogueBytes().Entry("ENDFILEMARKE").Terminator(), kLoaded, 1},
      {"bytes after the terminator are not read",
       CatalogueBytes().Entries(3).Terminator().Raw(std::string(768, 'z')).Raw("partial"), kLoaded, 3},
      {"terminator first", CatalogueBytes().Terminator().Entries(2), kLoaded, 0},
  };
  for (const auto& c : cases) {
    // Restores the console and the stale table, so the result of one case cannot pass for that of
    // the next.
    SetUp();
    dir.Write("ZUL.DAT", c.file.Bytes());
    // Puts text on row 5 so that the clearing checked below has something to remove.
    ScreenSetCursor(5, 5);
    WriteString("old screen");
    EXPECT_EQ(HaltCodeOf(LoadCatalogue), c.haltCode) << c.what;
    if (c.haltCode == kLoaded) {
      EXPECT_EQ(Catalogue.EntryCount(), c.entryCount) << c.what;
      const CatalogueReading reading = ReadCatalogueRecords(c.file.Bytes());
      // One more than the entries because the terminator is kept as the last record. Bytes after
      // it add none.
      ASSERT_EQ(reading.records.size(), static_cast<std::size_t>(c.entryCount + 1)) << c.what;
      EXPECT_EQ(reading.records.back().fileName.View(), "ENDFILEMARKER") << c.what;
    } else if (c.haltCode == 0) {
      EXPECT_EQ(ScreenRowText(5), std::string(80, ' ')) << c.what << ": the screen is cleared";
    }
  }
}

TEST_F(CatalogueTest, NoRecordIsReadBeyondTheTwentieth) {
  // 19 entries and the terminator make exactly 20 records, so the marker is still read; with 25
  // the reading ends at ITEM20.ANS. Both are too many entries, so the loader stops either way.
  for (int entries : {25, 19}) {
    SetUp();
    const CatalogueBytes file = CatalogueBytes().Entries(entries).Terminator();
    dir.Write("ZUL.DAT", file.Bytes());
    ASSERT_EQ(HaltCodeOf(LoadCatalogue), 0) << entries;
    const CatalogueReading reading = ReadCatalogueRecords(file.Bytes());
    EXPECT_EQ(reading.error, CatalogueError::TooManyEntries) << entries;
    ASSERT_EQ(reading.records.size(), 20u) << entries;
    EXPECT_EQ(reading.records[19].fileName.View(), entries == 25 ? "ITEM20.ANS" : "ENDFILEMARKER");
  }
}

TEST_F(CatalogueTest, RequireDataFileStopsWithItsMessageAndExitCode2) {
  // Neither name equals ZUL.DAT, so a check that matched on the beginning of a name would wrongly
  // succeed here.
  dir.Write("ZUL.DAT.BAK", "x");
  dir.Write("zul/inner", "");  // a directory of a similar name
  // The blue background and a cursor away from the corner show that the stop clears in the current
  // colours and writes from the top left.
  SetTextBackground(1);
  ScreenSetCursor(30, 10);
  EXPECT_EQ(HaltCodeOf([] { RequireDataFile("ZUL.DAT"); }), 2);
  EXPECT_EQ(ScreenRowText(1).substr(0, 45), "Error in accessing DAT files -=- Exit code: 2");
  // The message takes 45 columns, so the other 80 - 45 = 35 of the row must be blank.
  EXPECT_EQ(ScreenText(46, 1, 35), std::string(35, ' '));
  EXPECT_EQ(ScreenAttr(60, 10), 0x17) << "cleared in the current colours";
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(CatalogueTest, RequireDataFileFindsOrdinaryFilesOnlyAnyCase) {
  // Writing a file below it makes ZUL.DAT itself a folder.
  dir.Write("ZUL.DAT/inner", "");
  EXPECT_EQ(HaltCodeOf([] { RequireDataFile("ZUL.DAT"); }), 2) << "a directory does not count";
  dir.Write(".ZUL.DAT", "");
  EXPECT_EQ(HaltCodeOf([] { RequireDataFile(".ZUL.DAT"); }), 2) << "a hidden file does not count";
  // The ZUL.DAT folder is still there, so this file beside it needs a file system that tells upper
  // from lower case.
  dir.Write("zul.dat", CatalogueBytes().Entry("ONE.ANS").Terminator().Bytes());
  EXPECT_EQ(HaltCodeOf([] { RequireDataFile("zul.dat"); }), kLoaded);
}

TEST_F(CatalogueTest, LowerCaseFileNameOnDiskLoads) {
  dir.Write("zul.dat", CatalogueBytes().Entry("ONE.ANS", "first", "second").Terminator().Bytes());
  // Both calls run in one lambda, in the order check and then load, so a stop in either would show
  // in the one code.
  ASSERT_EQ(HaltCodeOf([] {
              RequireDataFile("ZUL.DAT");
              LoadCatalogue();
            }),
            kLoaded);
  EXPECT_EQ(Catalogue.EntryCount(), 1);
}

TEST_F(CatalogueTest, StartUpStopsLeaveTheCursorHidden) {
  // No ZUL.DAT: the main body stops before the intro, with the cursor it hid.
  EXPECT_EQ(HaltCodeOf(RunShellMainBody), 2);
  EXPECT_FALSE(VirtualScreen().cursorVisible);
  EXPECT_EQ(ScreenRowText(1).substr(0, 45), "Error in accessing DAT files -=- Exit code: 2");

  dir.Write("ZUL.DAT", CatalogueBytes().Entries(14).Terminator().Bytes());
  // Makes the cursor visible again; otherwise the hidden state left by the first run would satisfy
  // the check after the second.
  RestoreCursor();
  EXPECT_EQ(HaltCodeOf(RunShellMainBody), 0);
  EXPECT_FALSE(VirtualScreen().cursorVisible);
  // This stop clears the screen and prints nothing, so the error line of the first run must be
  // gone.
  EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
}

// The table fixes the rule at its edges. Only the first dot counts, so A.B.MOD is judged by its B
// and falls back to AnsiArt, while X.M needs no more than the one letter. Case matters, as
// tune.mod shows. A name with no dot, or with nothing after it, is AnsiArt too, and so is one with
// a byte above 127 there.
TEST(ClassifyEntry, KindFromTheFirstCharacterAfterTheFirstDot) {
  const struct {
    const char* name;
    EntryKind kind;
  } cases[] = {
      {"ZULK.ANS", EntryKind::AnsiArt},  {"TUNE.MOD", EntryKind::ModMusic}, {"tune.mod", EntryKind::AnsiArt},
      {"SAY.VOC", EntryKind::VocSound},  {"FLYER.PCX", EntryKind::Picture}, {"PACK.NFO", EntryKind::TextFile},
      {"HELLO.EXE", EntryKind::Program}, {"HELLO.COM", EntryKind::AnsiArt}, {"A.B.MOD", EntryKind::AnsiArt},
      {"X.M", EntryKind::ModMusic},      {".VOC", EntryKind::VocSound},     {"README", EntryKind::AnsiArt},
      {"MUSIC", EntryKind::AnsiArt},     {"README.", EntryKind::AnsiArt},   {"", EntryKind::AnsiArt},
      {".", EntryKind::AnsiArt},         {"ART.\x8e", EntryKind::AnsiArt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyEntry(c.name), c.kind) << c.name;
  }
}
