// The six pop-up boxes: their lines, rows and colours, what they leave around them, the
// cursor and colours they hand back, and which of them waits for a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "screens/popup_boxes.h"
#include "tests/support/console_fixture.h"

namespace {

// The three strings that recur in the boxes are 43 characters wide: two border characters around
// 41 cells. That fills columns 18 to 60. They are UTF-8, so their byte size is larger than their
// width on the screen.
const std::string kTop = "┌─────────────────────────────────────────┐";
const std::string kBottom = "└─────────────────────────────────────────┘";
const std::string kEmpty = "│                                         │";

// One box as it should appear. The last row is not stored but follows from the rest: firstRow +
// lines.size() - 1, so the help box with 19 lines from row 4 ends on row 22.
struct BoxCase {
  const char* name;
  void (*show)();
  int firstRow;
  // True when show() itself takes a key before it returns. Such a box needs a key queued
  // beforehand.
  bool waitsForKey;
  std::vector<std::string> lines;
};

const std::vector<BoxCase>& BoxCases() {
  // Built on the first call, when the border strings it copies are already constructed, and shared
  // by the tests from then on. Tests may pick an entry by its position, so a new box belongs at
  // the end.
  static const std::vector<BoxCase> cases = {
      {"help",
       ShowHelpBox,
       4,
       false,
       {kTop, "│ +/-  Increases/Decreases Display Speed  │", kEmpty, "│ [F1] [ZULK] Senior Member Notes         │",
        "│ [F2] [ZULK] Senior Member Notes         │", "│ [F3] [ZULK] Membership Information      │",
        "│ [F4] [ZULK] Site Information            │", "│ [F5] [ZULK] General Information         │",
        "│ [F6] [ZULK] General Information         │", "│ [F7]            Open                    │",
        "│ [F8] [ZULK] Greetings                   │", "│ [F9] [ZULK] Viewer Programming Team     │",
        "│ [F10]         This Menu                 │", kEmpty, "│ ESC - Exits Viewer                      │", kEmpty,
        "│      Status Bar shows active keys       │", "│       (pause function availible)        │", kBottom}},
      {"greetings",
       ShowGreetingsBox,
       7,
       false,
       {kTop, "│     [ZULK] Greetings to :               │", kEmpty, "│   Orvik, Tesk, Brynn, Kadrin and Ulva.  │",
        "│   Fenwhistle and Saltmere.              │", "│   Last but not least Qorran, Dunmeadow  │",
        "│   and the one and only Vellichor!       │", kEmpty, "│           Special Thanks to:            │",
        "│                 Doss                    │", kBottom}},
      {"team",
       ShowTeamBox,
       10,
       false,
       {kTop, "│   This Ansi viewer was created with a   │", "│   combined effort from:                 │", kEmpty,
        "│   Kelvoran, Pell Narr and Quillfern     │", kEmpty, kBottom}},
      {"open area",
       ShowOpenAreaBox,
       10,
       false,
       {kTop, kEmpty, kEmpty, "│     This area for Rent!  Inquire. . .   │", kEmpty, kEmpty, kBottom}},
      {"no sound",
       ShowNoSoundBox,
       10,
       true,
       {kTop, kEmpty, "│   Sorry.  You must have a Sound         │", "│   Blaster compatible card at IRQ7/220h  │",
        "│   to use the built in VOC/MOD Player!   │", kEmpty, kBottom}},
      {"error",
       ShowErrorBox,
       10,
       false,
       {kTop, "│    Something has fucked up! Since you   │", "│    are reading this it is one of three  │",
        "│    possibilites:                        │", kEmpty, "│    1: You have a lame computer          │",
        "│    2: Tam Vesk Fucked Up!               │", "│    3: Tam Vesk Fucked Up!               │", kBottom}},
  };
  return cases;
}

class PopupBoxTest : public ConsoleTest {
 protected:
  // A screen where every cell is recognisable, so untouched cells can be told apart.
  void FillBackdrop() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        // The letter advances by one per column and per row, so (1,1) holds 'c' and both (2,1) and
        // (1,2) hold 'd'. A cell moved by one place therefore shows up. The attribute 0x1E differs
        // from the boxes' 0x3F.
        ScreenPutCell(column, row, static_cast<std::uint8_t>('a' + (column + row) % 26), 0x1E);
      }
    }
  }
};

TEST_F(PopupBoxTest, EachBoxDrawsItsLinesWhiteOnCyanAndNothingElse) {
  for (const BoxCase& box : BoxCases()) {
    SCOPED_TRACE(box.name);
    FillBackdrop();
    // The starting colour and cursor differ from the values expected after the call, so those
    // checks cannot pass on leftover state.
    SetTextAttribute(0x07);
    MoveCursor(5, 5);
    // Queued before the box opens: it lets the waiting box return, and whether it is still there
    // afterwards tells which boxes read a key.
    keys.Push({'k'});
    box.show();
    const int lastRow = box.firstRow + static_cast<int>(box.lines.size()) - 1;
    for (int row = 1; row <= kScreenRows; ++row) {
      const bool boxRow = row >= box.firstRow && row <= lastRow;
      if (boxRow) {
        EXPECT_EQ(ScreenText(18, row, 43), box.lines[row - box.firstRow]) << "row " << row;
      }
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (boxRow && column >= 18 && column <= 60) {
          EXPECT_EQ(ScreenAttr(column, row), 0x3F) << column << "," << row;
        } else {
          EXPECT_EQ(ScreenChar(column, row), 'a' + (column + row) % 26) << column << "," << row;
          EXPECT_EQ(ScreenAttr(column, row), 0x1E) << column << "," << row;
        }
      }
    }
    // One column past the right border at column 60, on the box's bottom row, where writing the
    // last line leaves the cursor.
    EXPECT_EQ(CursorColumn(), 61);
    EXPECT_EQ(CursorRow(), lastRow);
    EXPECT_EQ(TextAttribute(), 0x0F);
    // Only the no-sound notice takes a key; the others leave it for their caller.
    EXPECT_EQ(KeyPressed(), !box.waitsForKey);
    // Drops an unread 'k', which would otherwise still be pending for the next box and upset its
    // key check.
    FlushKeyboard();
    keys.Clear();
  }
}

TEST_F(PopupBoxTest, NoBoxReachesTheLegendAndStatusRows) {
  // Checks the table only and draws nothing; the drawing test ties these rows to the real boxes.
  // The help box reaches the limit of 22 exactly.
  for (const BoxCase& box : BoxCases()) {
    EXPECT_LE(box.firstRow + static_cast<int>(box.lines.size()) - 1, 22) << box.name;
  }
}

TEST_F(PopupBoxTest, GreetingsNameTenInTheirShape) {
  const BoxCase& greetings = BoxCases()[1];
  // Row 10: five names in a list; row 11: two; rows 12-13: one phrase of three ending in "!".
  const std::string& row10 = greetings.lines[3];
  const std::string& row11 = greetings.lines[4];
  const std::string& row13 = greetings.lines[6];
  // Three commas part four names and " and " adds the fifth. Counting bytes is sound here, as a
  // comma never occurs inside a multi-byte UTF-8 character.
  EXPECT_EQ(std::count(row10.begin(), row10.end(), ','), 3);
  EXPECT_NE(row10.find(" and "), std::string::npos);
  EXPECT_NE(row10.find(".  "), std::string::npos);
  EXPECT_NE(row11.find(" and "), std::string::npos);
  EXPECT_NE(row11.find('.'), std::string::npos);
  EXPECT_NE(row13.find('!'), std::string::npos);
}

TEST_F(PopupBoxTest, NoSoundBoxTakesOnlyTheFirstCodeOfAnExtendedKey) {
  // An extended key arrives as two codes. The box consumes the first, so the next ReadKey returns
  // the scan code as if it were a key of its own.
  keys.PushExtended(ScanCode::F10);
  ShowNoSoundBox();
  EXPECT_EQ(ReadKey(), ScanCode::F10);
}

}  // namespace
