// The text console's writes, colours, cursor rules and scrolling on the virtual screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/platform.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"

// Drives the console through its free functions and reads the result back from the virtual screen,
// whose columns and rows count from 1 on an 80 by 25 grid. Scripted keys stand in for the
// keyboard, and breaks are looked for inside writes and file reads as well as key reads. A program
// end arrives as a ProgramHalted exception, so halts, breaks and exit handlers can be checked
// without ending the test process. Console state is shared, so tests place the cursor and set
// colours before relying on them.
class TextConsoleTest : public ConsoleTest {};

TEST_F(TextConsoleTest, ControlsActAndOtherCodesShowGlyphs) {
  MoveCursor(5, 3);
  // The literal is split because \x1bB would be read as one hex escape, and the length 5 keeps the
  // trailing NUL, which takes a cell of its own and shows as a blank.
  WriteString(
      std::string_view("A\x1b"
                       "B\x01\x00",
                       5));
  EXPECT_EQ(ScreenText(5, 3, 5), "A←B☺ ");
  EXPECT_EQ(CursorColumn(), 10);
  WriteString("\b\bX");
  EXPECT_EQ(ScreenText(5, 3, 5), "A←BX ");
  WriteString("\rY");
  EXPECT_EQ(ScreenText(1, 3, 1), "Y");
  WriteString("\n");
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorColumn(), 2);  // LF alone keeps the column
  WriteChar(7);
  EXPECT_EQ(VirtualScreen().pendingBells, 1u);
  EXPECT_EQ(ScreenText(2, 4, 1), " ");
}

TEST_F(TextConsoleTest, OffScreenMovesAreIgnored) {
  MoveCursor(10, 10);
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
    MoveCursor(column, row);
    EXPECT_EQ(CursorColumn(), 10);
    EXPECT_EQ(CursorRow(), 10);
  }
}

TEST_F(TextConsoleTest, ColoursFollowTheDosRules) {
  SetTextBackground(3);
  SetTextColor(15);
  EXPECT_EQ(TextAttribute(), 0x3F);
  SetTextColor(29);  // 16 and above: mod 16 with blink
  EXPECT_EQ(TextAttribute(), 0x80 | 0x30 | 13);
  SetTextColor(2);  // a plain colour drops the blink again
  EXPECT_EQ(TextAttribute(), 0x32);
  // 9 is taken mod 8, giving background 1, so it cannot spill into the blink bit; foreground 2
  // stays: 0x10 | 2 = 0x12.
  SetTextBackground(9);
  EXPECT_EQ(TextAttribute(), 0x12);
}

TEST_F(TextConsoleTest, WritingTheLastCellScrollsTheScreen) {
  MoveCursor(1, 1);
  WriteString("top");
  SetTextColor(14);
  MoveCursor(80, 25);
  WriteChar('Z');
  EXPECT_EQ(ScreenText(80, 24, 1), "Z");
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_EQ(ScreenAttr(1, 25), 0x0E);  // the new row is blank in the current attribute
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(ScreenText(1, 1, 3), "   ");
}

TEST_F(TextConsoleTest, LineFeedOnTheBottomRowScrolls) {
  MoveCursor(1, 2);
  WriteString("second");
  MoveCursor(4, 25);
  WriteString("\n");
  EXPECT_EQ(ScreenText(1, 1, 6), "second");
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CursorColumn(), 4);
}

TEST_F(TextConsoleTest, ClearAndDeleteLineUseTheCurrentAttribute) {
  for (int row = 1; row <= 25; ++row) {
    MoveCursor(1, row);
    WriteInteger(row);
  }
  SetTextBackground(1);
  MoveCursor(7, 3);
  // Rows below 3 move up by one, so 4 lands on row 3 and 25 on row 24. The freed row 25 takes
  // background 1 with foreground 7, hence 0x17.
  DeleteLine();
  EXPECT_EQ(ScreenText(1, 3, 2), "4 ");
  EXPECT_EQ(ScreenText(1, 24, 2), "25");
  EXPECT_EQ(ScreenAttr(1, 25), 0x17);
  EXPECT_EQ(CursorRow(), 3);
  ClearScreen();
  EXPECT_EQ(ScreenAttr(40, 12), 0x17);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(TextConsoleTest, ExtendedKeysComeAsZeroThenScanCode) {
  keys.PushExtended(ScanCode::F10);
  keys.Push({'a'});
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 68);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_FALSE(KeyPressed());
}

TEST_F(TextConsoleTest, CtrlBreakWritesCaretCAndEndsWith255AfterTheExitHandlers) {
  static int handlerRuns;
  handlerRuns = 0;
  SetExitProc([] { ++handlerRuns; });
  keys.Push({'x', 3, 'y'});
  MoveCursor(1, 5);
  try {
    ReadKey();
    ReadKey();
    FAIL() << "no break";
  } catch (const ProgramHalted& halted) {
    EXPECT_EQ(halted.exitCode, 255);
  }
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_EQ(ScreenText(1, 5, 2), "^C");
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_FALSE(KeyCodesQueued());
}

// Keys the terminal has sent already, taken in at every check for a break as the
// terminal's source does.
class TypedAheadKeys : public ScriptedKeys {
 public:
  void Poll(std::deque<std::uint8_t>& out, bool& breakPressed) override { Fetch(0, -1, out, breakPressed); }
};

TEST_F(TextConsoleTest, CtrlCTypedBehindOtherKeysActsAtTheNextCheck) {
  TempDirectory dir;
  dir.Write("LONG.TXT", std::string(200000, 'x') + "\r\n");
  const struct {
    const char* where;
    std::function<void()> work;
  } cases[] = {
      {"a console write", [] { WriteString("more"); }},
      {"a key read", [] { ReadKey(); }},
      {"reading a file",
       [] {
         TextFile file;
         file.Open("LONG.TXT");
         std::string line;
         file.ReadLine(line);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    TypedAheadKeys typed;
    // 0 and 72 are one extended key, so the break code 3 sits behind three keys and must act
    // without those being read first.
    typed.Push({'a', 0, 72, 'b', 3, 'c'});
    SetKeySource(&typed);
    MoveCursor(1, 5);
    EXPECT_THROW(c.work(), ProgramHalted);
    EXPECT_EQ(ScreenText(1, 5, 2), "^C");
    EXPECT_FALSE(KeyCodesQueued());  // the keys before it are dropped with it
    // typed dies at the end of each pass, so the fixture's source has to be back in place before
    // then.
    SetKeySource(&keys);
  }
}

TEST_F(TextConsoleTest, ExitHandlersRunLastRegisteredFirst) {
  static std::string order;
  static ExitProc savedA, savedB;
  order.clear();
  // The old handler is saved before the new one is set; the other way round, a handler would put
  // itself back. Halt runs B, which reinstates A, which reinstates what stood before.
  savedA = GetExitProc();
  SetExitProc([] {
    order += "A";
    SetExitProc(savedA);
  });
  savedB = GetExitProc();
  SetExitProc([] {
    order += "B";
    SetExitProc(savedB);
  });
  EXPECT_THROW(Halt(0), ProgramHalted);
  EXPECT_EQ(order, "BA");
}

TEST_F(TextConsoleTest, RunTimeErrorEndsWithItsNumber) {
  try {
    RunTimeError(100);
  } catch (const ProgramHalted& halted) {
    EXPECT_EQ(halted.exitCode, 100);
  }
}

TEST_F(TextConsoleTest, DosBlocksHaveTheParagraphLimit) {
  EXPECT_EQ(DosAllocate(kMaxDosParagraphs + 1), nullptr);
  void* block = DosAllocate(2);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(DosRelease(block), 0);
  // A block can be released once: 0 the first time, 9 for the same pointer again.
  EXPECT_EQ(DosRelease(block), 9);
}
