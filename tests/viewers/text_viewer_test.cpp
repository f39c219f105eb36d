// The scrolling text viewer: its frame and legend, the first window, Up and Down with their
// "TOP"/"EOF" and line counter, long lines, and the 16-bit line counter's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ansi_driver.h"
#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"
#include "tests/viewers/unreadable_files.h"
#include "viewers/text_viewer.h"
#include "viewers/text_viewer_steps.h"

namespace {

// Drives ViewTextFile with scripted keys and reads the result from the virtual screen. Most tests
// go through View, which lets the keys run out so that the exception leaves the viewer's last
// screen standing. The text window is rows 1 to 23, the frame is row 24 and the legend with its
// status field is row 25. The number in the status field is that of the file line at the bottom of
// the window, so the first Down in a longer file shows 24.
constexpr int kUp = ScanCode::Up;
constexpr int kDown = ScanCode::Down;

// Both ends are included, and each line ends in CR LF.
std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// Counts bytes, so the text has to be ASCII and at most 80 long; a longer one would make the
// unsigned subtraction wrap.
std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

class TextViewerTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The menu stands behind the viewer: rows the viewer does not draw keep it.
    for (int row = 1; row <= 23; ++row) {
      MoveCursor(1, row);
      WriteString(std::string(80, 'm'));
    }
    MoveCursor(1, 1);
  }

  // Opens `content` as a file and presses `codes`; stops where the keys run out, so the
  // screen can be looked at while the viewer is still open.
  void View(const std::string& content, const std::vector<int>& codes) {
    dir.Write("TEXT.NFO", content);
    // Codes go in one by one without the leading 0 of an extended key, so kDown arrives as a bare
    // 80.
    for (int code : codes) keys.Push({code});
    // Also fails when the viewer returns by itself, since then nothing is thrown.
    EXPECT_THROW(ViewTextFile("TEXT.NFO"), KeysExhausted);
  }

  std::string StatusField() { return ScreenText(70, 25, 10); }

  TempDirectory dir;
};

TEST_F(TextViewerTest, FrameAndLegendWithTheirGlyphsAndColours) {
  View("hello\r\n", {});
  std::string frame;
  // The junction in column 67 stands right above the vertical bar of the legend.
  for (int column = 1; column <= 80; ++column) frame += column == 67 ? "┬" : "─";
  EXPECT_EQ(ScreenRowText(24), frame);
  EXPECT_EQ(ScreenRowText(25), "  ↑ Down ↓ Up ∞ Coded by Quillfern in association with himself ∞  │             ");
  struct Colour {
    int row, from, to, attr;
  };
  // Column ranges include both ends. In the legend, columns 1, 2 and 80 are not checked.
  for (const Colour& c : {Colour{24, 1, 80, 9}, Colour{25, 3, 3, 10}, Colour{25, 4, 9, 15}, Colour{25, 10, 10, 10},
                          Colour{25, 11, 14, 15}, Colour{25, 15, 15, 9}, Colour{25, 16, 24, 15}, Colour{25, 25, 34, 14},
                          Colour{25, 35, 62, 15}, Colour{25, 63, 79, 9}}) {
    for (int column = c.from; column <= c.to; ++column) {
      EXPECT_EQ(ScreenAttr(column, c.row), c.attr) << "column " << column << " row " << c.row;
    }
  }
  EXPECT_EQ(ScreenRowText(1), Padded("hello"));
  EXPECT_EQ(ScreenAttr(1, 1), 15);
  EXPECT_EQ(StatusField(), std::string(10, ' '));  // no number before the first scroll
}

TEST_F(TextViewerTest, WindowsAndStatusAfterKeys) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<int> codes;
    std::vector<std::pair<int, std::string>> rows;  // row and its text; "m" rows keep the menu
    std::string status;
  };
  const std::string menu(80, 'm');
  const std::string blank(80, ' ');
  const std::vector<Case> cases = {
      {"EmptyFileUp", "", {kUp}, {{1, blank}, {2, menu}}, "TOP       "},
      {"EmptyFileDown", "", {kDown}, {{1, blank}, {2, menu}}, "EOF       "},
      {"OnlyEmptyLines", "\r\n\r\n\r\n", {kUp, kDown}, {{1, blank}, {2, menu}}, "EOF       "},
      {"TenLinesTop",
       Lines(1, 10),
       {kUp},
       {{1, Padded("line 1")}, {10, Padded("line 10")}, {11, menu}, {23, menu}},
       "TOP       "},
      {"TenLinesEof", Lines(1, 10), {kDown}, {{1, Padded("line 1")}, {11, menu}}, "EOF       "},
      {"TwentyFourLinesDown", Lines(1, 24), {kDown}, {{1, Padded("line 2")}, {23, Padded("line 24")}}, "24        "},
      {"TwentyFourLinesDownDown", Lines(1, 24), {kDown, kDown}, {{1, Padded("line 2")}}, "EOF       "},
      {"TwentyFourLinesDownDownUp",
       Lines(1, 24),
       {kDown, kDown, kUp},
       {{1, Padded("line 1")}, {23, Padded("line 23")}},
       "23        "},
      {"TwentyFourLinesBackToTop", Lines(1, 24), {kDown, kDown, kUp, kUp}, {{1, Padded("line 1")}}, "TOP       "},
      {"PlainHAndPScroll", Lines(1, 40), {'P', 'P', 'P', 'H'}, {{1, Padded("line 3")}}, "25        "},
      {"LowerCaseAndOtherKeysIgnored",
       Lines(1, 40),
       {'h', 'p', 0, 73, 0, 81, 0, 71, 0, 79, 0, 'A'},
       {{1, Padded("line 1")}},
       std::string(10, ' ')},
      {"LeadingEmptyLinesSkipped",
       "\r\n\r\n\r\nfirst\r\n\r\nthird\r\n",
       {},
       {{1, Padded("first")}, {2, blank}, {3, Padded("third")}, {4, menu}},
       std::string(10, ' ')},
      {"LeadingEmptyLinesNotCounted",
       "\r\n\r\n\r\n" + Lines(1, 30),
       {kDown, kDown, kUp},
       {{1, Padded("line 2")}},
       "24        "},
      {"CtrlZEndsTheFile",
       "one\r\ntwo\x1athree\r\n",
       {kDown},
       {{1, Padded("one")}, {2, Padded("two")}, {3, menu}},
       "EOF       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs again for each case to put back the 'm' rows that the previous case's viewer drew over;
    // the rows expected to keep the menu depend on it.
    SetUp();
    View(c.content, c.codes);
    for (const auto& [row, text] : c.rows) {
      EXPECT_EQ(ScreenRowText(row), text) << "row " << row << "\n" << ScreenDump();
    }
    EXPECT_EQ(StatusField(), c.status);
  }
}

TEST_F(TextViewerTest, ScrollingShowsTheRightLinesAndColours) {
  View(Lines(1, 100), {kDown, kDown, kDown, kDown, kDown, kUp, kUp});
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(ScreenRowText(row), Padded("line " + std::to_string(row + 3)));
  EXPECT_EQ(StatusField(), "26        ");
  EXPECT_EQ(ScreenAttr(70, 25), 7);
  EXPECT_EQ(ScreenAttr(1, 12), 15);
}

TEST_F(TextViewerTest, LongLinesKeep255CharactersAndWrap) {
  std::string longLine;
  // 26 does not divide 80, so each screen row of the line starts with another letter (a, c, e, g)
  // and a misplaced row is noticed.
  for (int i = 0; i < 300; ++i) longLine += static_cast<char>('a' + i % 26);
  // As window line 21 (row 22) it runs on to the legend; the next window line is drawn
  // over row 23 after it, and the next file line is the line behind it.
  View(Lines(1, 21) + longLine + "\r\nnext\r\n", {});
  EXPECT_EQ(ScreenRowText(22), longLine.substr(0, 80));
  EXPECT_EQ(ScreenRowText(23), Padded("next"));
  // The 255 characters fill three rows of 80 and 15 columns more. Characters 0 to 79 are on row
  // 22, 80 to 159 were on row 23 until "next" covered them, 160 to 239 are here and the last 15 on
  // the legend.
  EXPECT_EQ(ScreenRowText(24), longLine.substr(160, 80));
  EXPECT_EQ(ScreenText(1, 25, 15), longLine.substr(240, 15));
  EXPECT_EQ(ScreenText(16, 25, 9), " Coded by");  // character 256 on was never written
}

TEST_F(TextViewerTest, LongLineAtTheBottomRunsOverTheLegend) {
  // The long line is number 24, so it is outside the first window and the Down draws it on row 23,
  // with its second half on row 24.
  View(Lines(1, 23) + std::string(160, 'z') + "\r\n", {kDown});
  EXPECT_EQ(ScreenRowText(23), std::string(80, 'z'));
  EXPECT_EQ(ScreenRowText(24), std::string(80, 'z'));  // the frame line is not drawn again
  EXPECT_EQ(StatusField(), "24        ");
}

TEST_F(TextViewerTest, ThroughAPathAShortFileStartsOnAClearedScreen) {
  SetAnsiRules(AnsiRules::ArtEditors);
  View(Lines(1, 10), {});
  // The rules outlive the viewer, so they are put back before the checks; later tests count on the
  // menu staying behind a short file.
  SetAnsiRules(AnsiRules::AnsiSys);
  EXPECT_EQ(ScreenRowText(10), Padded("line 10"));
  EXPECT_EQ(ScreenRowText(11), std::string(80, ' ')) << ScreenDump();  // no menu below it
  EXPECT_EQ(ScreenRowText(23), std::string(80, ' '));
}

TEST_F(TextViewerTest, EscapeClosesAndClearsTheScreen) {
  dir.Write("TEXT.NFO", Lines(1, 50));
  keys.Push({kDown, 27, 'x'});
  ViewTextFile("TEXT.NFO");
  // The 'x' is still there because Escape ends the reading at once.
  EXPECT_EQ(ReadKey(), 'x');
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRowText(row), std::string(80, ' '));
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(TextViewerTest, MissingOrUnreadableFileDrawsNothingAndWaitsForNothing) {
  std::vector<std::string> names = MakeUnreadableFiles(dir, "NFO");
  names.insert(names.begin(), "NOPE.NFO");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A copy, not a reference, so it keeps the cells as they were before the call.
    const auto before = VirtualScreen().cells;
    // The 'x' is expected to stay unread, so without this the second name would find two keys.
    keys.Clear();
    keys.Push({'x'});
    ViewTextFile(name);
    EXPECT_EQ(VirtualScreen().cells, before);
    EXPECT_EQ(keys.Remaining(), 1u);
  }
}

TEST_F(TextViewerTest, DownStopsAtLine32767) {
  // More lines than the 16-bit counter holds: Down stops at 32767 with "EOF", Up still works.
  std::string content;
  // Each line holds its own number, so a row's text tells which file line it shows.
  for (int i = 1; i <= 32800; ++i) content += std::to_string(i) + "\r\n";
  dir.Write("BIG.NFO", content);
  const int downs = 32767 - 23;
  for (int i = 0; i < downs; ++i) keys.Push({kDown});
  keys.Push({kDown, kUp, kDown, kDown});
  EXPECT_THROW(ViewTextFile("BIG.NFO"), KeysExhausted);
  // The first extra Down says "EOF", Up goes back to 32766, and the next Down writes 32767. The
  // last one puts "EOF" over the first three digits only, leaving "67".
  EXPECT_EQ(StatusField(), "EOF67     ");
  EXPECT_EQ(ScreenRowText(1), Padded("32745"));
  EXPECT_EQ(ScreenRowText(23), Padded("32767"));
  EXPECT_EQ(BottomLine, 32767);
}

TEST_F(TextViewerTest, PadLineFillsTo80AndLeavesLongerAlone) {
  EXPECT_EQ(PadLine(""), std::string(80, ' '));
  EXPECT_EQ(PadLine("abc"), "abc" + std::string(77, ' '));
  EXPECT_EQ(PadLine(std::string(80, 'x')), std::string(80, 'x'));
  // Longer text is not cut here, which is what lets long lines run on into the rows below.
  EXPECT_EQ(PadLine(std::string(120, 'x')), std::string(120, 'x'));
}

// Tries all 256 codes with each pair of flags. The viewer goes by the number alone, so 72 and 80
// are also the letters 'H' and 'P'. atTop matters only to 72 and atEnd only to 80; at its limit a
// key asks for the word instead of a scroll.
TEST(TextViewerKeysTest, FullKeyMatrix) {
  for (int key = 0; key < 256; ++key) {
    for (bool atTop : {false, true}) {
      for (bool atEnd : {false, true}) {
        ViewerAction expected = ViewerAction::Ignore;
        if (key == 27) expected = ViewerAction::Leave;
        if (key == 72) expected = atTop ? ViewerAction::ShowTop : ViewerAction::ScrollBack;
        if (key == 80) expected = atEnd ? ViewerAction::ShowEof : ViewerAction::ScrollForward;
        EXPECT_EQ(ViewerKeyAction(key, atTop, atEnd), expected) << key << " " << atTop << atEnd;
      }
    }
  }
}

}  // namespace
