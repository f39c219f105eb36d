// End to end in a terminal: art opened through a PATH is shown as its editor drew it (a
// cleared screen, rows scrolled in blank in the default colours, PabloDraw's iCE switch and
// 24-bit colours, exact on a direct-colour terminal), while the pack started without
// arguments keeps ANSI.SYS's ways.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/harness/catalogue_file.h"
#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"

namespace {

const std::string ESC = "\x1b";

// Thirty lines on a blue background that never clear the screen: the last rows come in by
// scrolling.
std::string BlueLines() {
  std::string art = ESC + "[44m";
  for (int i = 1; i <= 30; ++i) art += "Row " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  return art;
}

// A terminfo entry of xterm's with direct colour, compiled into the pack's folder (Debian's
// own xterm-direct comes with a package the tests do not need).
std::string CompileDirectColourTerminfo(const ScratchPack& pack) {
  pack.WriteFile("zulk-direct.ti",
                 "zulk-direct|xterm with 24-bit colour for the tests,\n"
                 "\tRGB, colors#0x1000000, pairs#0x10000,\n"
                 "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
                 "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
                 "\tuse=xterm-256color,\n"
                 "zulk-direct-6700|the same with 6700 pairs,\n"
                 "\tpairs#6700, use=zulk-direct,\n");
  SessionOptions options;
  options.program = "/usr/bin/tic";
  options.workingDirectory = pack.Path();
  options.arguments = {"-x", "-o", pack.Path() + "/terminfo", pack.Path() + "/zulk-direct.ti"};
  TerminalSession tic(options);
  return tic.WaitExit() == 0 ? pack.Path() + "/terminfo" : "";
}

}  // namespace

TEST(E2eArtRules, RowsScrolledInAreBlueByAnsiSysAndBlankThroughAPath) {
  ScratchPack pack;
  pack.WriteFile("ZUL.DAT", CatalogueFile({{"BLUE.ANS", "Blue", "lines"}}));
  pack.WriteFile("BLUE.ANS", BlueLines());
  for (bool throughPath : {false, true}) {
    SCOPED_TRACE(throughPath ? "zulk ." : "zulk");
    auto s = Launch(pack, throughPath ? std::vector<std::string>{"."} : std::vector<std::string>{});
    ASSERT_TRUE(ReachMenu(*s));
    s->Press(Key::Enter);  // timed at speed 1
    ASSERT_TRUE(s->WaitForText(1, 25, "End of File")) << s->Dump();
    ASSERT_TRUE(s->WaitIdle());
    EXPECT_EQ(s->Text(1, 24, 6), "Row 30") << s->Dump();
    EXPECT_EQ(s->Cell(1, 24).background, 1);
    // The art's own cells are blue either way; the rest of a row scrolled in is blue only
    // by ANSI.SYS's rule.
    for (int row : {22, 24, 25}) EXPECT_EQ(s->Cell(70, row).background, throughPath ? 0 : 1) << "row " << row;
    if (throughPath) {
      // A cleared screen, the cursor home: 31 rows of output scrolled the screen six times.
      EXPECT_EQ(s->Text(1, 1, 6), "Row 07") << s->Dump();
    }
    s->Type("x");
    EXPECT_TRUE(AtMenu(*s));
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255);
  }
}

// Exact on a direct-colour terminal; the nearest of the cube on a 256-colour one, the nearest
// VGA colour on an 8-colour one.
TEST(E2eArtRules, PabloDrawsColoursShowExactlyOrNearestByTheTerminalThroughAPath) {
  ScratchPack pack;
  const std::string terminfo = CompileDirectColourTerminfo(pack);
  ASSERT_FALSE(terminfo.empty()) << "tic could not compile the direct-colour entry";
  pack.WriteFile("HOT.ANS", ESC + "[1;255;128;0t" + ESC + "[0;0;0;96tHot" + ESC + "[0m " + ESC + "[?33h" + ESC +
                                "[5;44mIce" + ESC + "[0m\r\n");
  const struct {
    const char* term;
    int rgbForeground, rgbBackground;            // of "Hot", direct colour (-1: not RGB)
    int terminalForeground, terminalBackground;  // of "Hot", the terminal's colour numbers
  } cases[] = {
      {"zulk-direct", 0xFF8000, 0x000060, -1, -1},
      {"xterm-256color", -1, -1, 208, 17},
      {"xterm", -1, -1, 1, 4},  // orange is light red there (red, bold), the dark blue blue
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    auto s = Launch(pack, {"HOT.ANS"}, {{"TERM", c.term}, {"TERMINFO", terminfo}});
    ASSERT_TRUE(PassPrompt(*s));
    ASSERT_TRUE(s->WaitForText(1, 1, "Hot Ice")) << s->Dump();
    ASSERT_TRUE(s->WaitForScreenText("End of File"));
    ASSERT_TRUE(s->WaitIdle());
    for (int column = 1; column <= 3; ++column) {
      const TerminalCell cell = s->Cell(column, 1);
      EXPECT_EQ(cell.rgbForeground, c.rgbForeground) << column;
      EXPECT_EQ(cell.rgbBackground, c.rgbBackground) << column;
      if (c.terminalForeground >= 0) {
        EXPECT_EQ(cell.terminalForeground, c.terminalForeground) << column;
        EXPECT_EQ(cell.terminalBackground, c.terminalBackground) << column;
      }
    }
    if (std::string(c.term) == "zulk-direct") {
      // iCE colours: the blink bit gives a bright blue background, and nothing blinks.
      EXPECT_EQ(s->Cell(5, 1).rgbBackground, 0x5555FF) << s->Dump();
      EXPECT_FALSE(s->Cell(5, 1).blink);
      EXPECT_EQ(s->Cell(5, 1).rgbForeground, 0xAAAAAA);
    }
    s->Type("x");
    EXPECT_TRUE(AtMenu(*s));
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255);
  }
}

TEST(E2eArtRules, AFileThatCannotBeShownGetsANoticeAndItsFoldersMenu) {
  ScratchPack pack;
  pack.WriteFile("ART.ANS", ESC + "[2JArt\r\n");
  pack.WriteFile("song.mp3", std::string("ID3\x03\x00", 5) + std::string(4096, '\xFF'));
  auto s = Launch(pack, {pack.Path() + "/song.mp3"});
  ASSERT_TRUE(PassPrompt(*s));
  ASSERT_TRUE(AtMenu(*s));
  EXPECT_TRUE(s->ScreenContains("cannot be shown: MP3 audio")) << s->Dump();
  EXPECT_EQ(s->Text(10, 16, 12), "ART.ANS     ");  // the folder's one item; the MP3 is not listed
  EXPECT_FALSE(s->ScreenContains("song.mp3"));
  s->Press(Key::Enter);
  ASSERT_TRUE(s->WaitForText(1, 1, "Art")) << s->Dump();
  ASSERT_TRUE(s->WaitForScreenText("End of File"));
  s->Type("x");
  ASSERT_TRUE(AtMenu(*s));
  EXPECT_FALSE(s->ScreenContains("cannot be shown"));  // once
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

TEST(E2eArtRules, AColouredFileIdDizShowsThroughTheDriverByF1) {
  ScratchPack pack;
  pack.WriteFile("ART.ANS", "Art\r\n");
  pack.WriteFile("FILE_ID.DIZ", ESC + "[1;33;44mGroup" + ESC + "[0m release\r\n");
  auto s = Launch(pack, {"."});
  ASSERT_TRUE(ReachMenu(*s));
  s->Press(Key::F1);
  ASSERT_TRUE(s->WaitForText(1, 1, "Group release")) << s->Dump();
  ASSERT_TRUE(s->WaitForScreenText("End of File"));
  EXPECT_EQ(s->Cell(1, 1).foreground, 14);
  EXPECT_EQ(s->Cell(1, 1).background, 1);
  EXPECT_FALSE(s->ScreenContains("\xE2\x86\x90"));  // no raw "←[" of the text viewer
  s->Type("x");
  EXPECT_TRUE(AtMenu(*s));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

// More colour combinations than the terminal has pairs: the pool of pairs starts afresh
// and the screen is drawn again, so every cell still shows its own colour.
TEST(E2eArtRules, MoreExactColoursThanPairsStillShowEachCellsOwn) {
  ScratchPack pack;
  const std::string terminfo = CompileDirectColourTerminfo(pack);
  ASSERT_FALSE(terminfo.empty()) << "tic could not compile the direct-colour entry";
  auto colour = [](int line, int column) { return (line << 16) | ((column * 3) << 8) | 77; };
  std::string art;
  for (int line = 1; line <= 120; ++line) {
    for (int column = 1; column <= 79; ++column) {
      const int c = colour(line, column);
      art += ESC + "[1;" + std::to_string(c >> 16) + ";" + std::to_string((c >> 8) & 255) + ";77tX";
    }
    art += "\r\n";
  }
  pack.WriteFile("MANY.ANS", art);
  auto s = Launch(pack, {"MANY.ANS"}, {{"TERM", "zulk-direct-6700"}, {"TERMINFO", terminfo}});
  ASSERT_TRUE(PassPrompt(*s));
  ASSERT_TRUE(s->WaitForScreenText("End of File", 30000)) << s->Dump();
  ASSERT_TRUE(s->WaitIdle());
  // 120 lines and "End of File" below them: lines 97..120 stand in rows 1..24. Their 9480
  // colours are more than the 6443 pairs above the attributes' 256.
  int wrong = 0;
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 79; ++column)
      wrong += s->Cell(column, row).rgbForeground != colour(row + 96, column);
  }
  EXPECT_EQ(wrong, 0) << s->Dump();
  s->Type("x");
  EXPECT_TRUE(AtMenu(*s));
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}
