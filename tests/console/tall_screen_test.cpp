// Tall art's screen (the VGA's 80x50 and the EGA's 80x43 text modes): the driver writes,
// scrolls and clamps at the last row as at 25, the change record covers every row, going
// back to 25 keeps the top rows; the window of rows around the cursor and its tag.
#include <gtest/gtest.h>

#include <string>

#include "console/ansi_driver.h"
#include "console/screen_buffer.h"
#include "console/screen_font.h"
#include "console/screen_view.h"
#include "tests/support/console_fixture.h"

namespace {

class TallScreenTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ResetAnsiDriver();
  }
  void TearDown() override {
    ScreenSetRows(kScreenRows);
    ScreenSetColumns(kScreenColumns);
    ConsoleTest::TearDown();
  }
  void Write(const std::string& bytes) { AnsiDriverWrite(bytes); }
  std::pair<int, int> Cursor() const { return {VirtualScreen().cursorColumn, VirtualScreen().cursorRow}; }
};

}  // namespace

TEST(TextRowsOfFontName, TheEightByEightFontsNameTheirTextModes) {
  const struct {
    const char* name;
    int rows;
  } cases[] = {
      {"IBM VGA50", 50}, {"ibm vga50 850", 50}, {"IBMVGA50", 50}, {"IBM EGA43", 43}, {"IBM EGA43 437", 43},
      {"IBM VGA", 25},   {"IBM EGA", 25},       {"IBM VGA25G", 25}, {"Amiga Topaz 1", 25}, {"", 25},
  };
  for (const auto& c : cases) EXPECT_EQ(TextRowsOfFontName(c.name), c.rows) << c.name;
}

TEST_F(TallScreenTest, TheDriverWritesEveryRowAndScrollsAtTheLast) {
  for (const int rows : {50, 43}) {
    SCOPED_TRACE(rows);
    ScreenSetRows(rows);
    ASSERT_EQ(ScreenRowCount(), rows);
    Write("\x1b[2J\x1b[1;1Htop\x1b[" + std::to_string(rows) + ";1Hbottom");
    EXPECT_EQ(ScreenText(1, rows, 6), "bottom");
    EXPECT_EQ(Cursor(), std::make_pair(7, rows));
    Write("\x1b[" + std::to_string(rows + 1) + ";1H");  // past the last row: ignored, as past 25
    EXPECT_EQ(Cursor(), std::make_pair(7, rows));
    Write("\x1b[1;1H\x1b[99B");  // down stops at the last row
    EXPECT_EQ(Cursor(), std::make_pair(1, rows));

    // A line feed on the last row scrolls the whole screen by one; the record says so.
    TakeScreenChanges(VirtualScreen());
    Write("\x1b[" + std::to_string(rows) + ";1H\r\nnew");
    EXPECT_EQ(ScreenText(1, 1, 3), "   ");  // "top" went
    EXPECT_EQ(ScreenText(1, rows - 1, 6), "bottom");
    EXPECT_EQ(ScreenText(1, rows, 3), "new");
    const ScreenChanges changes = TakeScreenChanges(VirtualScreen());
    EXPECT_EQ(changes.ScrollTop(), 1);
    EXPECT_EQ(changes.ScrollCount(), 1);
    EXPECT_TRUE(changes.RowDirty(rows));
    EXPECT_FALSE(changes.RowDirty(rows - 2));
    Write("\x1b[2J");
    EXPECT_EQ(TakeScreenChanges(VirtualScreen()).DirtyRows(), (std::uint64_t{1} << rows) - 1);
  }
}

TEST_F(TallScreenTest, BackTo25RowsKeepsTheTopRowsAndTheBlock) {
  ScreenSetColumns(132);
  ScreenSetRows(50);
  ScreenPutCell(132, 25, 'a', 0x1E);
  ScreenPutCell(1, 26, 'b', 0x07);
  ScreenSetCursor(5, 40);
  ScreenSetColumns(kScreenColumns);  // each dimension on its own
  EXPECT_EQ(ScreenRowCount(), 50);
  EXPECT_EQ(CellChar(1, 26), 'b');
  ScreenPutCell(80, 25, 'c', 0x1E);
  ScreenSetRows(kScreenRows);
  EXPECT_EQ(ScreenRowCount(), kScreenRows);
  EXPECT_TRUE(VirtualScreen().wideCells.empty());  // the 4000 bytes again
  EXPECT_EQ(VirtualScreen().cells[CellOffset(80, 25)], 'c');
  EXPECT_EQ(Cursor(), std::make_pair(5, 25));
  for (const int wrong : {0, 24, 51, 1000}) {
    ScreenSetRows(wrong);
    EXPECT_EQ(ScreenRowCount(), kScreenRows) << wrong;
  }
}

TEST_F(TallScreenTest, AShortDisplayShowsTheRowsAroundTheCursorWithATag) {
  ScreenSetRows(50);
  for (int row = 1; row <= 50; ++row) ScreenPutCell(1, row, static_cast<std::uint8_t>('0' + row % 10), 0x07);
  const struct {
    int displayRows, cursorRow;
    int first, rows;
    bool cut;
  } cases[] = {
      {50, 50, 1, 50, false}, {60, 1, 1, 50, false},   // tall enough: all of it
      {25, 1, 1, 25, true},   {25, 20, 8, 25, true},   // the cursor in the middle
      {25, 50, 26, 25, true}, {30, 50, 21, 30, true},  // the window stops at the last row
      {10, 50, 26, 25, true},                          // 25 at least (a smaller one shows a notice)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.displayRows << " rows, cursor on " << c.cursorRow);
    ScreenSetCursor(1, c.cursorRow);
    const ScreenView view = ViewOfScreen(VirtualScreen(), 80, c.displayRows);
    EXPECT_EQ(view.firstRow, c.first);
    EXPECT_EQ(view.rows, c.rows);
    EXPECT_EQ(view.rowsCut, c.cut);
  }

  ScreenSetCursor(1, 50);
  const ScreenView view = ViewOfScreen(VirtualScreen(), 80, 25);
  const std::string tag = ViewPositionTag(VirtualScreen(), view);
  EXPECT_EQ(tag, " \x1E 26-50 of 50 \x1F ");
  std::uint8_t cells[kScreenColumns * 2];
  ViewRowCells(VirtualScreen(), view, 50, cells);  // the bottom row shown carries it
  EXPECT_EQ(cells[0], '0');
  EXPECT_EQ(cells[(kScreenColumns - 2) * 2], 0x1F);
  EXPECT_EQ(cells[(kScreenColumns - 1) * 2 + 1], kViewTagAttribute);
  ViewRowCells(VirtualScreen(), view, 25, cells);  // row 25 is no longer the bottom
  EXPECT_EQ(cells[(kScreenColumns - 1) * 2], ' ');

  // The window and screenshots show every row.
  const EightyColumnView shown = ViewInEightyColumns(VirtualScreen());
  EXPECT_EQ(shown.rows, 50);
  ASSERT_EQ(shown.cells.size(), std::size_t{80 * 50 * 2});
  EXPECT_EQ(shown.cells[CellOffset(1, 50)], '0');
  EXPECT_EQ(shown.cells[CellOffset(80, 50)], ' ');  // no tag there
}
