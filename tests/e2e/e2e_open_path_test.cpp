// End to end in a terminal: what `zulk PATH` opens. A folder without ZUL.DAT and more than
// 13 files walked to its last item, a file shown before its folder's menu, an archive's
// member shown with no temporary folder left behind however the viewer ends, DOS program
// items through DOSBox, and paths refused before the terminal is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/archive_maker.h"
#include "tests/support/sauce_builder.h"

namespace fs = std::filesystem;

namespace {

// Art that clears the screen and says which item it is.
std::string Art(const std::string& text) { return "\x1b[2J\x1b[1;33m" + text + "\x1b[0m\r\n"; }

// Zero-padded to two digits so that sorting by name is sorting by number: 9 gives ITEM09.ANS, 30
// gives ITEM30.ANS. The tests count rows and key presses on that order, so keep the numbers below
// 100.
std::string Numbered(int number) { return (number < 10 ? "ITEM0" : "ITEM") + std::to_string(number) + ".ANS"; }

// The selected entry's name in row 16, as the 12-column list shows it.
::testing::AssertionResult Selected(TerminalSession& s, const std::string& name) {
  const std::string padded = name + std::string(12 - std::min<std::size_t>(12, name.size()), ' ');
  // The text is waited for first and the quiet screen second, so that the caller's next key or
  // cell check comes after the redraw and not in the middle of it.
  if (!s.WaitForText(10, 16, padded) || !s.WaitIdle()) {
    return ::testing::AssertionFailure() << "row 16 is not " << name << "\n" << s.Dump();
  }
  return ::testing::AssertionSuccess();
}

// is_empty throws when the path does not exist, so the folder that TMPDIR names must itself
// survive the viewer; only what was made inside it has to go.
bool EmptyFolder(const std::string& path) { return fs::is_empty(path); }

}  // namespace

// The selected entry stays in row 16 and the list moves past it, so each step is checked by
// reading that row. A page is 6 entries: two pages lead from 1 to 13.
TEST(OpenPath, AFolderOfThirtyFilesIsWalkedPastThirteenAndItsLastItemOpened) {
  ScratchPack pack;
  for (int number = 1; number <= 30; ++number)
    pack.WriteFile(Numbered(number), Art("Art number " + std::to_string(number)));
  auto s = Launch(pack.Path(), {pack.Path()});
  ASSERT_TRUE(ReachMenu(*s));
  ASSERT_TRUE(Selected(*s, "ITEM01.ANS"));
  // The size is worked out from the same bytes that were written: 4 + 7 for the leading codes, 12
  // for the text, 4 + 2 for the reset and line end, 29 in all. The trailing blanks fill the 22
  // columns read, so leftovers of a longer text would show.
  EXPECT_EQ(s->Text(28, 17, 22), "ANSI art, " + std::to_string(Art("Art number 1").size()) + " bytes    ") << s->Dump();

  s->Press(Key::PageDown);
  s->Press(Key::PageDown);
  ASSERT_TRUE(Selected(*s, "ITEM13.ANS"));
  s->Press(Key::Down);  // past the 13 a ZUL.DAT can hold
  ASSERT_TRUE(Selected(*s, "ITEM14.ANS"));
  // Row 21 is five below the selected row: 14 + 5 = 19.
  EXPECT_EQ(s->Text(10, 21, 10), "ITEM19.ANS");
  // Pages of 6 lead from 14 to 20 and 26; the third would reach 32 and has to stop at 30.
  for (int press = 0; press < 3; ++press) s->Press(Key::PageDown);
  ASSERT_TRUE(Selected(*s, "ITEM30.ANS"));
  s->Press(Key::Down);  // the last stays the last
  ASSERT_TRUE(Selected(*s, "ITEM30.ANS"));
  // The row under the selected one is blank, so the list neither wraps round to ITEM01 nor repeats
  // its last name.
  EXPECT_EQ(s->Text(10, 17, 12), std::string(12, ' '));

  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Art number 30"));
  ASSERT_TRUE(Selected(*s, "ITEM30.ANS"));
  s->Press(Key::Up);
  ASSERT_TRUE(Selected(*s, "ITEM29.ANS"));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

TEST(OpenPath, ListingNamesDescriptionsAndInfoFiles) {
  ScratchPack pack;
  pack.WriteFile("A_VERY_LONG_FILE_NAME.ANS", Art("Long name"));
  pack.WriteFile("SHORT.ANS", Art("Short"));
  pack.WriteFile("GROUP.NFO", "About the group\r\n");
  pack.WriteFile("SETUP.DAT", "not an item");
  pack.WriteFile(".hidden.ans", Art("Hidden"));
  fs::create_directory(pack.Path() + "/SUBDIR.ANS");
  auto s = Launch(pack.Path(), {"."});
  ASSERT_TRUE(ReachMenu(*s));
  // A folder first, marked, whatever its name says; names cut to the column with a mark,
  // never over the frame.
  EXPECT_EQ(s->Text(10, 16, 12), "►SUBDIR.ANS ") << s->Dump();
  EXPECT_EQ(s->Text(28, 17, 15), "folder, 0 items");
  EXPECT_EQ(s->Text(10, 17, 13), "A_VER»ME.ANS" + s->Text(22, 17, 1)) << s->Dump();
  EXPECT_EQ(s->Text(10, 18, 12), "GROUP.NFO   ");
  EXPECT_EQ(s->Text(10, 19, 12), "SHORT.ANS   ");
  EXPECT_EQ(s->Text(10, 20, 12), std::string(12, ' ')) << s->Dump();
  // No ZULINFO files: F1 is the folder's .NFO, lit in the legend.
  EXPECT_EQ(s->Text(7, 24, 4), "[F1]");
  EXPECT_EQ(s->Cell(8, 24).foreground, 7);
  EXPECT_EQ(s->Cell(13, 24).foreground, 8) << "F2 is not lit";
  s->Press(Key::F1);
  ASSERT_TRUE(s->WaitForScreenText("About the group")) << s->Dump();
  s->Press(Key::Escape);
  ASSERT_TRUE(AtMenu(*s));
  s->Press(Key::Down);
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Long name"));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

TEST(OpenPath, NamesOfAnyBytesAreDrawnAsGlyphsAndOpenedAndSauceDescribes) {
  ScratchPack pack;
  // Sent to the terminal as they are, these bytes would ring the bell and clear the screen. The
  // menu has to draw their code page 437 glyphs and still open the file by its real name.
  pack.WriteFile("\x01\x07\x1b[2J.ANS", Art("Control bytes"));
  pack.WriteFile("\xfe\xff.ans", Art("Not UTF-8"));
  SauceFields sauce;
  sauce.title = "Skyline at night";
  sauce.author = "Painter";
  sauce.group = "Crew";
  pack.WriteFile("SIGNED.ANS", WithSauce(Art("Signed"), sauce));
  auto s = Launch(pack.Path(), {"."});
  ASSERT_TRUE(ReachMenu(*s));
  EXPECT_EQ(s->Text(10, 16, 12), "\u263a\u2022\u2190[2J.ANS  ") << s->Dump();
  EXPECT_EQ(s->Text(10, 18, 12), "\u25a0\u00a0.ans      ") << s->Dump();
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Control bytes"));
  // The names sort by byte value: 0x01 first, then the S of SIGNED.ANS, then 0xFE. Two steps down
  // therefore pass SIGNED.ANS, and one step up later returns to it.
  s->Press(Key::Down);
  s->Press(Key::Down);
  ASSERT_TRUE(Selected(*s, "\u25a0\u00a0.ans"));
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Not UTF-8"));
  s->Press(Key::Up);
  ASSERT_TRUE(Selected(*s, "SIGNED.ANS"));
  // The title from the SAUCE record takes the row where a file without one shows its type and
  // size; author and group are joined with a slash two rows below.
  EXPECT_EQ(s->Text(28, 17, 17), "Skyline at night ") << s->Dump();
  EXPECT_EQ(s->Text(28, 19, 13), "Painter/Crew ") << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

// A '\\' is a DOS separator only where no file has the name as it stands.
TEST(OpenPath, ANameHoldingABackslashOpensThatFile) {
  ScratchPack pack;
  pack.WriteFile("dir\\back.ans", Art("Own name"));
  auto s = Launch(pack.Path(), {"."});
  ASSERT_TRUE(ReachMenu(*s));
  ASSERT_TRUE(Selected(*s, "dir\\back.ans"));
  s->Press(Key::Enter);
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Own name")) << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

TEST(OpenPath, AFileIsShownFirstAndLeavingItGivesItsFoldersMenu) {
  ScratchPack pack;
  for (int number = 1; number <= 20; ++number)
    pack.WriteFile(Numbered(number), Art("Art number " + std::to_string(number)));
  // Started from another folder, so the menu that follows can only come from the path given. Item
  // 17 also lies past the 13 entries of a ZUL.DAT.
  auto s = Launch("/", {pack.Path() + "/ITEM17.ANS"});
  // PassPrompt and not ReachMenu: the art comes before any menu here.
  ASSERT_TRUE(PassPrompt(*s));
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Art number 17"));
  ASSERT_TRUE(Selected(*s, "ITEM17.ANS"));
  s->Press(Key::Up);
  ASSERT_TRUE(Selected(*s, "ITEM16.ANS"));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

TEST(OpenPath, AFileOfAPackIsSelectedInItsZulDatMenuAndOneItDoesNotListInTheListing) {
  ScratchPack pack(DemoPackDirectory());
  {
    // The braces end this session before the second one starts on the same pack.
    auto s = Launch("/", {pack.Path() + "/SKYLINE.ANS"});
    ASSERT_TRUE(PassPrompt(*s));
    ASSERT_TRUE(s->WaitForScreenText("End of File", 20000)) << s->Dump();
    s->Type(" ");
    ASSERT_TRUE(AtMenu(*s));
    ASSERT_TRUE(Selected(*s, "SKYLINE.ANS"));
    EXPECT_EQ(s->Text(28, 17, 40), "A neon skyline over the harbour at night") << "ZUL.DAT's own text";
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255);
  }
  // ZUL.txt is no entry of the pack's ZUL.DAT: the folder's listing is the menu then.
  auto s = Launch("/", {pack.Path() + "/ZUL.txt"});
  ASSERT_TRUE(PassPrompt(*s));
  ASSERT_TRUE(s->WaitForScreenText("The catalogue of the bundled demo pack")) << s->Dump();
  s->Press(Key::Escape);
  ASSERT_TRUE(AtMenu(*s));
  ASSERT_TRUE(Selected(*s, "ZUL.txt"));
  // A type made up by the listing, where the ZUL.DAT menu above showed the catalogue's own text.
  EXPECT_EQ(s->Text(28, 17, 6), "Text, ") << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

TEST(OpenPath, AnArchiveMemberIsShownAndNoTemporaryFolderStaysAfterEscapeOrCtrlC) {
  for (const bool withEscape : {true, false}) {
    SCOPED_TRACE(withEscape ? "Escape" : "Ctrl-C");
    ScratchPack pack;
    // A TMPDIR of the test's own: nothing else writes there, so an empty folder at the end means
    // that the viewer removed what it unpacked.
    ScratchPack temporary;
    WriteArchive(pack.Path() + "/PACK.ZIP",
                 {MemberOfType(ArchiveMember::Type::Folder, "PACK/"), MemberFile("PACK/FIRST.ANS", Art("First member")),
                  MemberFile("PACK/SECOND.ANS", Art("Second member"))});
    auto s = Launch(pack.Path(), {"PACK.ZIP"}, {{"TMPDIR", temporary.Path()}});
    ASSERT_TRUE(ReachMenu(*s));
    // Checked while the viewer runs. Without it the check at the end would also pass if the
    // archive had been unpacked somewhere else.
    EXPECT_FALSE(EmptyFolder(temporary.Path())) << "unpacked elsewhere";
    s->Press(Key::Down);
    ASSERT_TRUE(Selected(*s, "SECOND.ANS"));
    s->Press(Key::Enter);
    ASSERT_TRUE(ShowsArtAndReturns(*s, "Second member"));
    if (withEscape) {
      s->Press(Key::Escape);  // the exit picture waits for a key, then the credits end it
      ASSERT_TRUE(s->WaitIdle());
      s->Type(" ");
      EXPECT_EQ(s->WaitExit(20000), 0) << s->Dump();
    } else {
      s->Press(Key::CtrlC);
      EXPECT_EQ(s->WaitExit(), 255) << s->Dump();
    }
    EXPECT_TRUE(EmptyFolder(temporary.Path()));
    // Directory order is unspecified, but one expected name needs no sorting; any extra file makes
    // the lists differ.
    EXPECT_EQ(std::vector<std::string>({"PACK.ZIP"}), [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(pack.Path())) names.push_back(entry.path().filename().string());
      return names;
    }()) << "the user's folder changed";
  }
}

TEST(OpenPath, AFileInsideAnArchiveIsShownFirst) {
  ScratchPack pack;
  ScratchPack temporary;
  WriteArchive(pack.Path() + "/PACK.ZIP", {MemberFile("PACK/FIRST.ANS", Art("First member")),
                                           MemberFile("PACK/SECOND.ANS", Art("Second member"))});
  // The path goes on through the archive to a member, as if PACK.ZIP were a folder. This archive
  // has no entry for PACK/ itself; only the members' names imply it.
  auto s = Launch(pack.Path(), {"PACK.ZIP/PACK/SECOND.ANS"}, {{"TMPDIR", temporary.Path()}});
  ASSERT_TRUE(PassPrompt(*s));
  ASSERT_TRUE(ShowsArtAndReturns(*s, "Second member"));
  ASSERT_TRUE(Selected(*s, "SECOND.ANS"));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
  EXPECT_TRUE(EmptyFolder(temporary.Path()));
}

TEST(OpenPath, ScreenshotsOfAnArchiveLandWhereTheViewerWasStarted) {
  ScratchPack start;
  ScratchPack temporary;
  WriteArchive(start.Path() + "/PACK.ZIP", {MemberFile("ART.ANS", Art("Art"))});
  auto s = Launch(start.Path(), {"PACK.ZIP"}, {{"TMPDIR", temporary.Path()}});
  ASSERT_TRUE(ReachMenu(*s));
  s->SendRaw("\x1b[24~");  // F12
  // Looks for the file up to 100 times, 50 ms apart, so about 5 seconds at most.
  for (int waited = 0; waited < 100 && !fs::exists(start.Path() + "/menu.png"); ++waited) usleep(50000);
  EXPECT_TRUE(fs::exists(start.Path() + "/menu.png"));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
  EXPECT_TRUE(EmptyFolder(temporary.Path()));
}

TEST(OpenPath, ASignalWhileAnArchiveIsOpenLeavesNoTemporaryFolder) {
  ScratchPack pack;
  ScratchPack temporary;
  WriteArchive(pack.Path() + "/PACK.ZIP", {MemberFile("ART.ANS", Art("Art"))});
  auto s = Launch(pack.Path(), {"PACK.ZIP"}, {{"TMPDIR", temporary.Path()}});
  ASSERT_TRUE(ReachMenu(*s));
  s->Signal(SIGTERM);
  // The shell's convention for death by signal: SIGTERM is 15, so 143.
  EXPECT_EQ(s->WaitExit(), 128 + SIGTERM);
  EXPECT_TRUE(EmptyFolder(temporary.Path()));
}

TEST(OpenPath, AnArchiveUnpackedForAViewerThatCannotStartLeavesNothing) {
  ScratchPack pack;
  ScratchPack temporary;
  WriteArchive(pack.Path() + "/PACK.ZIP", {MemberFile("ART.ANS", Art("Art"))});
  SessionOptions options;
  options.workingDirectory = pack.Path();
  options.environment = {{"TMPDIR", temporary.Path()}};
  // The shell takes the first argument after the script as $0, so the viewer's path needs no
  // quoting inside the script. The shell ends with echo's status 0, and the viewer's own status
  // has to be read from the screen as "rc=1".
  options.program = "/bin/sh";
  // Standard input that is no terminal: one line and exit 1, after the archive was unpacked.
  options.arguments = {"-c", "\"$0\" PACK.ZIP < /dev/null; echo \"rc=$?\"",
                       std::getenv("ZULK_BINARY") ? std::getenv("ZULK_BINARY") : "zulk"};
  TerminalSession s(options);
  ASSERT_EQ(s.WaitExit(), 0) << s.Dump();
  EXPECT_TRUE(s.ScreenContains("rc=1")) << s.Dump();
  EXPECT_TRUE(EmptyFolder(temporary.Path()));
}

TEST(OpenPath, BadPathsGetOneLineAndExitTwoBeforeTheTerminalIsTouched) {
  ScratchPack pack;
  ScratchPack temporary;
  pack.WriteFile("DAMAGED.ZIP", "PK\x03\x04 not really a zip");
  WriteArchive(pack.Path() + "/UNSAFE.ZIP", {MemberFile("../ESCAPED.ANS", "x")});
  // Nothing to show: a folder of other files, a 0-byte zip, and a text file with a zip's name
  // (libarchive takes a line of one word for an mtree listing).
  pack.WriteFile("PAPERS/letter.odt", "x");
  pack.WriteFile("PAPERS/.hidden.ans", "x");
  pack.WriteFile("EMPTY.ZIP", "");
  pack.WriteFile("TEXT.ZIP", "hello\n");
  WriteArchive(pack.Path() + "/OTHER.ZIP", {MemberFile("PACK/letter.odt", "x")});
  const struct {
    const char* path;
    const char* line;
  } cases[] = {
      {"MISSING", "zulk: 'MISSING': No such file or directory"},
      {"PAPERS", "zulk: 'PAPERS': nothing here the viewer can show"},
      {"EMPTY.ZIP", "zulk: 'EMPTY.ZIP': nothing here the viewer can show"},
      {"TEXT.ZIP", "zulk: 'TEXT.ZIP': nothing here the viewer can show"},
      {"OTHER.ZIP", "zulk: 'OTHER.ZIP': nothing here the viewer can show"},
      {"DAMAGED.ZIP", "zulk: 'DAMAGED.ZIP': "},
      {"UNSAFE.ZIP", "zulk: 'UNSAFE.ZIP': member \"../ESCAPED.ANS\" climbs out with \"..\"; not unpacked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto s = Launch(pack.Path(), {c.path}, {{"TMPDIR", temporary.Path()}});
    EXPECT_EQ(s->WaitExit(), 2) << s->Dump();
    EXPECT_EQ(s->RowText(1).rfind(c.line, 0), 0u) << s->Dump();
    EXPECT_EQ(s->RowText(2).find_first_not_of(' '), std::string::npos) << "one line\n" << s->Dump();
    EXPECT_EQ(s->Output().find("\x1b["), std::string::npos) << "the terminal was touched";
    EXPECT_TRUE(EmptyFolder(temporary.Path()));
  }
  EXPECT_FALSE(fs::exists(fs::path(pack.Path()).parent_path() / "ESCAPED.ANS"));
}

TEST(OpenPath, DosProgramItemsRunThroughDosBoxOrShowTheErrorBox) {
  ScratchPack pack;
  ScratchPack home;
  ScratchPack temporary;
  ScratchPack elsewhere;
  // A batch file of our own that leaves a mark on drive C: and tries to reach the host
  // through a drive of its own.
  pack.WriteFile("MARK.BAT", "@echo off\r\necho ran> MARKED.TXT\r\nmount d " + elsewhere.Path() +
                                 "\r\necho out> D:\\ESCAPED.TXT\r\n");

  // Without DOSBox along PATH: the error box, and a key back to the menu.
  {
    auto s = Launch(pack.Path(), {"."}, {{"PATH", "/nonexistent"}, {"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_TRUE(ReachMenu(*s));
    s->Press(Key::Enter);
    ASSERT_TRUE(s->WaitForScreenText("Something has fucked up!")) << s->Dump();
    s->Type(" ");
    ASSERT_TRUE(AtMenu(*s));
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255);
  }
  EXPECT_FALSE(fs::exists(pack.Path() + "/MARKED.TXT"));

  if (access("/usr/bin/dosbox", X_OK) != 0) GTEST_SKIP() << "dosbox is not installed";
  auto s = Launch(pack.Path(), {"."},
                  {{"PATH", "/usr/bin:/bin"},
                   {"HOME", home.Path()},
                   {"TMPDIR", temporary.Path()},
                   {"SDL_VIDEODRIVER", "dummy"},
                   {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(ReachMenu(*s));
  s->Press(Key::Enter);
  ASSERT_TRUE(s->WaitForText(31, 25, "Display Speed:", 30000));
  ASSERT_TRUE(s->WaitIdle(30000));
  EXPECT_FALSE(s->ScreenContains("Something has")) << s->Dump();
  // It ran from a copy of the pack's folder inside the private folder, which keeps the copy
  // until the end.
  std::vector<fs::path> marks;
  for (const auto& entry : fs::recursive_directory_iterator(temporary.Path())) {
    if (entry.path().filename() == "MARKED.TXT") marks.push_back(entry.path());
  }
  EXPECT_EQ(marks.size(), 1u) << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
  EXPECT_FALSE(fs::exists(pack.Path() + "/MARKED.TXT")) << "the user's folder is only read";
  EXPECT_TRUE(EmptyFolder(elsewhere.Path())) << "MOUNT is refused";
  EXPECT_TRUE(EmptyFolder(home.Path())) << "no ~/.dosbox";
  EXPECT_TRUE(EmptyFolder(temporary.Path()));
}

// Runs MARK.BAT from PACK.ZIP in `pack` through DOSBox with SDL's `audioDriver` and quits;
// the callers check what is left behind.
static void RunMarkBatFromAnArchive(const char* audioDriver, const ScratchPack& pack, const ScratchPack& home,
                                    const ScratchPack& temporary) {
  WriteArchive(pack.Path() + "/PACK.ZIP", {MemberFile("MARK.BAT", "@echo off\r\necho ran> MARKED.TXT\r\n")});
  auto s = Launch(pack.Path(), {"PACK.ZIP"},
                  {{"PATH", "/usr/bin:/bin"},
                   {"HOME", home.Path()},
                   {"SDL_VIDEODRIVER", "dummy"},
                   {"SDL_AUDIODRIVER", audioDriver},
                   {"TMPDIR", temporary.Path()}});
  ASSERT_TRUE(ReachMenu(*s));
  ASSERT_EQ(std::distance(fs::directory_iterator(temporary.Path()), fs::directory_iterator()), 1);
  const fs::path copy = fs::directory_iterator(temporary.Path())->path() / ".archive-1";
  s->Press(Key::Enter);
  for (int waited = 0; waited < 300 && !fs::exists(copy / "MARKED.TXT"); ++waited) usleep(100000);
  EXPECT_TRUE(fs::exists(copy / "MARKED.TXT")) << s->Dump();
  ASSERT_TRUE(s->WaitForText(31, 25, "Display Speed:", 30000));
  ASSERT_TRUE(s->WaitIdle(30000));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

// DOSBox's sound through libpulse without XDG_RUNTIME_DIR (and a sound-card answer of "n",
// so the viewer itself never starts audio): libpulse's runtime folder and its link in
// ~/.config/pulse go into the private folder, not $TMPDIR and the home.
TEST(OpenPath, ADosProgramsSoundLeavesNothingInTheHomeOrTheTemporaryFolder) {
  if (access("/usr/bin/dosbox", X_OK) != 0) GTEST_SKIP() << "dosbox is not installed";
  ScratchPack pack;
  ScratchPack home;
  ScratchPack temporary;
  // "pulse" is SDL 1.2's name, as DOSBox links it.
  ASSERT_NO_FATAL_FAILURE(RunMarkBatFromAnArchive("pulse", pack, home, temporary));
  EXPECT_TRUE(EmptyFolder(temporary.Path())) << "no $TMPDIR/pulse-*";
  EXPECT_TRUE(EmptyFolder(home.Path())) << "no ~/.config/pulse";
}

TEST(OpenPath, ADosProgramInAnArchiveRunsFromTheUnpackedCopy) {
  if (access("/usr/bin/dosbox", X_OK) != 0) GTEST_SKIP() << "dosbox is not installed";
  ScratchPack pack;
  ScratchPack home;
  ScratchPack temporary;
  ASSERT_NO_FATAL_FAILURE(RunMarkBatFromAnArchive("dummy", pack, home, temporary));
  EXPECT_TRUE(EmptyFolder(temporary.Path())) << "the copy goes with what DOSBox wrote into it";
  EXPECT_FALSE(fs::exists(pack.Path() + "/MARKED.TXT"));
  EXPECT_TRUE(EmptyFolder(home.Path())) << "no ~/.dosbox";
}
