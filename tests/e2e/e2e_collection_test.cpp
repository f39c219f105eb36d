// End to end in a terminal: a collection walked down and back up (folders, a pack zip, a zip
// of packs with a zip inside), the position kept in every menu, and the SAUCE index found
// through by --find and by "/" in a folder's menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness/catalogue_file.h"
#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/archive_maker.h"
#include "tests/support/run_program.h"
#include "tests/support/sauce_builder.h"

namespace fs = std::filesystem;

namespace {

// Art that clears the screen and says which piece it is, with a SAUCE record.
std::string Piece(const std::string& text, const std::string& title, const std::string& group) {
  SauceFields sauce;
  sauce.title = title;
  sauce.group = group;
  return WithSauce("\x1b[2J\x1b[1;33m" + text + "\x1b[0m\r\n", sauce);
}

::testing::AssertionResult Selected(TerminalSession& s, const std::string& shown) {
  if (!s.WaitForText(10, 16, shown) || !s.WaitIdle()) {
    return ::testing::AssertionFailure() << "row 16 is not " << shown << "\n" << s.Dump();
  }
  return ::testing::AssertionSuccess();
}

class Collection : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.WriteFile("1996/PACK1/A.ANS", Piece("Piece A", "Dark Tower", "ACiD"));
    root_.WriteFile("1996/PACK1/B.ANS", Piece("Piece B", "Second", "ACiD"));
    WriteArchive(root_.Path() + "/PACK2.ZIP", {MemberFile("PACK2/C.ANS", Piece("Piece C", "Frozen Lake", "iCE"))});
    WriteArchive(root_.Path() + "/inner.zip", {MemberFile("IN.ANS", Piece("Piece inside", "Nested Dreams", "Mimic"))});
    const std::string inner = ReadFileBytes(root_.Path() + "/inner.zip");
    root_.Remove("inner.zip");
    WriteArchive(root_.Path() + "/ALL.ZIP", {MemberFile("X/X.ANS", Piece("Piece X", "Ex", "G")),
                                             MemberFile("Y/Y.ANS", Piece("Piece Y", "Why", "G")),
                                             MemberFile("Y/INNER.ZIP", inner)});
  }

  std::unique_ptr<TerminalSession> Launch(std::vector<std::string> arguments) {
    return ::Launch(root_.Path(), std::move(arguments), {{"XDG_CACHE_HOME", cache_.Path()}, {"TMPDIR", temporary_.Path()}});
  }

  ScratchPack root_, cache_, temporary_;
};

TEST_F(Collection, FoldersAndArchivesAreWalkedDownAndBackUpWithThePositionKept) {
  auto s = Launch({"."});
  ASSERT_TRUE(ReachMenu(*s));
  // Folders, then archives, before the files; each with a mark and what it holds.
  ASSERT_TRUE(Selected(*s, "►1996"));
  EXPECT_EQ(s->Text(28, 17, 14), "folder, 1 item");
  EXPECT_EQ(s->Text(10, 17, 8), "≡ALL.ZIP");
  EXPECT_EQ(s->Text(10, 18, 10), "≡PACK2.ZIP");

  s->Press(Key::Enter);  // 1996: ".." first
  ASSERT_TRUE(Selected(*s, ".."));
  EXPECT_EQ(s->Text(10, 17, 6), "►PACK1");
  s->Press(Key::Down);
  s->Press(Key::Enter);
  ASSERT_TRUE(Selected(*s, ".."));
  s->Press(Key::Down);
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "B.ANS"));
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Piece B"));
  ASSERT_TRUE(Selected(*s, "B.ANS"));
  s->Press(Key::Escape);  // up to 1996, PACK1 still selected
  ASSERT_TRUE(Selected(*s, "►PACK1"));
  s->Press(Key::Up);
  s->Press(Key::Enter);  // ".." goes up too
  ASSERT_TRUE(Selected(*s, "►1996"));

  s->Press(Key::Down);
  s->Press(Key::Enter);  // a zip of two packs: its two folders
  ASSERT_TRUE(Selected(*s, ".."));
  EXPECT_EQ(s->Text(10, 17, 2), "►X");
  EXPECT_EQ(s->Text(10, 18, 2), "►Y");
  s->Press(Key::Down);
  s->Press(Key::Down);
  s->Press(Key::Enter);
  ASSERT_TRUE(Selected(*s, ".."));
  EXPECT_EQ(s->Text(10, 17, 10), "≡INNER.ZIP");
  s->Press(Key::Down);
  s->Press(Key::Enter);  // the zip inside the zip
  ASSERT_TRUE(Selected(*s, ".."));
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "IN.ANS"));
  EXPECT_EQ(s->Text(28, 17, 13), "Nested Dreams");
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Piece inside"));
  for (const char* shown : {"≡INNER.ZIP", "►Y", "≡ALL.ZIP"}) {
    s->Press(Key::Escape);
    ASSERT_TRUE(Selected(*s, shown));
  }
  s->Press(Key::Escape);  // in the first menu: the way out, as always
  ASSERT_TRUE(s->WaitForScreenText("Press any key", 10000) || s->WaitIdle()) << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
  EXPECT_TRUE(fs::is_empty(temporary_.Path())) << "every archive's copy goes";
}

// A pack met inside the collection keeps its own catalogue and info files; one whose
// catalogue is damaged is shown by its listing instead of ending the viewer.
TEST_F(Collection, APackInsideOpensAsItsCatalogueAndADamagedOneAsItsListing) {
  for (const std::string folder : {"GOOD/", "BAD/"}) {
    root_.WriteFile(folder + "A.ANS", Piece("Piece A of " + folder, "", ""));
    root_.WriteFile(folder + "B.ANS", Piece("Piece B of " + folder, "", ""));
  }
  root_.WriteFile("GOOD/ZUL.DAT", CatalogueFile({{"B.ANS", "Second piece", "by us"}, {"A.ANS", "", ""}}));
  root_.WriteFile("GOOD/ZULINFO1.DAT", "Info of the pack\r\n");
  root_.WriteFile("BAD/ZUL.DAT", CatalogueFile({{"B.ANS", "Second piece", "by us"}}, false));
  WriteArchive(root_.Path() + "/PACKZ.ZIP",
               {MemberFile("ZUL.DAT", CatalogueFile({{"C.ANS", "Zipped piece", ""}})),
                MemberFile("C.ANS", Piece("Piece C", "", "")), MemberFile("D.ANS", Piece("Piece D", "", ""))});

  auto s = Launch({"."});
  ASSERT_TRUE(ReachMenu(*s));
  ASSERT_TRUE(Selected(*s, "►1996"));
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "►BAD"));
  EXPECT_EQ(s->Text(28, 17, 15), "folder, 2 items");
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "►GOOD"));
  EXPECT_EQ(s->Text(28, 17, 13), "pack, 2 items");

  s->Press(Key::Enter);  // the catalogue's items in its order, its words, its F1
  ASSERT_TRUE(Selected(*s, ".."));
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "B.ANS"));
  EXPECT_EQ(s->Text(28, 17, 12), "Second piece");
  s->Press(Key::Down);
  s->Press(Key::Down);  // the last item: ZULINFO1.DAT is not one
  ASSERT_TRUE(Selected(*s, "A.ANS"));
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Piece A of GOOD/"));
  s->Press(Key::F1);
  ASSERT_TRUE(s->WaitForScreenText("Info of the pack")) << s->Dump();
  s->Press(Key::Escape);
  ASSERT_TRUE(Selected(*s, "A.ANS"));
  s->Press(Key::Escape);
  ASSERT_TRUE(Selected(*s, "►GOOD"));

  s->Press(Key::Up);
  s->Press(Key::Enter);  // no terminating record: the folder's listing, and why
  ASSERT_TRUE(Selected(*s, ".."));
  EXPECT_TRUE(s->ScreenContains("ZUL.DAT has no ENDFILEMARKER record; files listed")) << s->Dump();
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "A.ANS"));
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "B.ANS"));
  s->Press(Key::Escape);
  ASSERT_TRUE(Selected(*s, "►BAD"));

  for (int down = 0; down < 4; ++down) s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "≡PACKZ.ZIP"));
  s->Press(Key::Enter);  // a pack zipped with its catalogue
  ASSERT_TRUE(Selected(*s, ".."));
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "C.ANS"));
  EXPECT_EQ(s->Text(28, 17, 12), "Zipped piece");
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "C.ANS")) << "D.ANS is not in its catalogue";
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);

  s = Launch({"BAD"});  // named on the command line: the same, not the start's stops
  ASSERT_TRUE(ReachMenu(*s));
  ASSERT_TRUE(Selected(*s, "A.ANS"));
  EXPECT_TRUE(s->ScreenContains("ZUL.DAT has no ENDFILEMARKER record; files listed")) << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

TEST_F(Collection, TheIndexIsSearchedFromTheCommandLineAndFromAFoldersMenu) {
  setenv("XDG_CACHE_HOME", cache_.Path().c_str(), 1);
  const Outcome indexed = RunProgram(std::getenv("ZULK_BINARY"), {"--index", root_.Path()});
  ASSERT_EQ(indexed.status, 0) << indexed.err;

  auto s = Launch({"--find", "frozen"});
  ASSERT_TRUE(ReachMenu(*s));
  ASSERT_TRUE(Selected(*s, "C.ANS"));  // the name, its title, the end of its folder
  EXPECT_EQ(s->Text(28, 17, 11), "Frozen Lake");
  EXPECT_NE(s->Text(28, 19, 20).find("/PACK2.ZIP/PACK2"), std::string::npos) << s->Dump();
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Piece C"));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);

  s = Launch({"."});
  ASSERT_TRUE(ReachMenu(*s));
  s->Type("/");
  ASSERT_TRUE(s->WaitForScreenText("Find in the index")) << s->Dump();
  s->Type("nested mim");
  s->Press(Key::Enter);
  ASSERT_TRUE(Selected(*s, ".."));
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "IN.ANS"));
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Piece inside"));
  s->Press(Key::Escape);
  ASSERT_TRUE(Selected(*s, "►1996"));
  s->Type("/");
  ASSERT_TRUE(s->WaitForScreenText("Find in the index"));
  s->Type("nowhere");
  s->Press(Key::Enter);
  ASSERT_TRUE(s->WaitForScreenText("Nothing in the index holds those words")) << s->Dump();
  s->Type(" ");
  ASSERT_TRUE(Selected(*s, "►1996"));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

}  // namespace
