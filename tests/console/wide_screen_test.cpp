// Wide art's screen: the driver wraps, scrolls and clamps at the new width exactly as at
// 80; the width changes keep the left 80 columns; the window and its position tag.
#include <gtest/gtest.h>

#include <string>

#include "console/ansi_driver.h"
#include "console/screen_buffer.h"
#include "console/screen_view.h"
#include "tests/support/console_fixture.h"

namespace {

class WideScreenTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ResetAnsiDriver();
  }
  void TearDown() override {
    ScreenSetColumns(kScreenColumns);
    ConsoleTest::TearDown();
  }
  void Write(const std::string& bytes) { AnsiDriverWrite(bytes); }
  std::pair<int, int> Cursor() const { return {VirtualScreen().cursorColumn, VirtualScreen().cursorRow}; }
};

}  // namespace

TEST_F(WideScreenTest, TheDriverActsAtEachWidthAsAt80) {
  for (int width : {80, 132, 160, 255}) {
    SCOPED_TRACE(width);
    ScreenSetColumns(width);
    ASSERT_EQ(ScreenColumns(), width);
    const std::string fullRow(static_cast<std::size_t>(width), 'x');

    Write("\x1b[2J" + fullRow);  // the last column wraps at once
    EXPECT_EQ(Cursor(), std::pair(1, 2));
    EXPECT_EQ(CellChar(width, 1), 'x');

    Write("\x1b[1;1H\x1b[255C");  // the largest parameter stops at the last column
    EXPECT_EQ(Cursor(), std::pair(width, 1));
    Write("\x1b[3;255H");
    EXPECT_EQ(Cursor(), std::pair(width, 3));

    Write("\x1b[1;10H\x1b[K");  // the erase runs to the last column
    EXPECT_EQ(CellChar(9, 1), 'x');
    EXPECT_EQ(CellChar(10, 1), ' ');
    EXPECT_EQ(CellChar(width, 1), ' ');

    Write("\x1b[?7l\x1b[5;1H" + fullRow + "yz\x1b[?7h");  // wrap off: the last cell is overwritten
    EXPECT_EQ(Cursor(), std::pair(width, 5));
    EXPECT_EQ(CellChar(width, 5), 'z');
    EXPECT_EQ(CellChar(1, 6), ' ');

    Write("\x1b[25;1H\x1b[1mtop" + std::string(static_cast<std::size_t>(width - 3), '-'));  // row 25 scrolls
    EXPECT_EQ(Cursor(), std::pair(1, 25));
    EXPECT_EQ(CellChar(1, 24), 't');
    EXPECT_EQ(CellChar(width, 24), '-');
    EXPECT_EQ(CellChar(width, 25), ' ');
    EXPECT_EQ(CellAttr(width, 25), 0x0F);  // the new row in the driver's attribute
    Write("\x1b[0m");
  }
}

TEST_F(WideScreenTest, WidthChangesKeepTheLeft80Columns) {
  Write("\x1b[1;1HLeft\x1b[1;80HZ\x1b[10;75H");
  ScreenSetColumns(132);
  EXPECT_EQ(CellChar(1, 1), 'L');
  EXPECT_EQ(CellChar(80, 1), 'Z');
  EXPECT_EQ(CellChar(81, 1), ' ');
  Write("\x1b[2;120HW");
  ScreenSetViewColumn(41);
  ScreenSetColumns(kScreenColumns);
  EXPECT_EQ(CellChar(1, 1), 'L');
  EXPECT_EQ(CellChar(80, 1), 'Z');
  EXPECT_EQ(Cursor(), std::pair(80, 2));  // clamped from 121
  EXPECT_EQ(VirtualScreen().viewColumn, 1);
  EXPECT_TRUE(VirtualScreen().wideCells.empty());
  for (int width : {0, 1, 79, 65536}) {
    ScreenSetColumns(width);
    EXPECT_EQ(ScreenColumns(), kScreenColumns) << width;
  }
}

TEST_F(WideScreenTest, TheWindowAndItsPositionTag) {
  ScreenSetColumns(132);
  Write("\x1b[2J");
  for (int column = 1; column <= 132; ++column)
    ScreenPutCell(column, 25, static_cast<std::uint8_t>('0' + column % 10), 0x07);

  const struct {
    int display, viewColumn;
    int first, columns;
    bool panned;
  } cases[] = {
      {132, 41, 1, 132, false},  // wide enough: all of it, wherever the view stands
      {200, 1, 1, 132, false},  {80, 1, 1, 80, true},
      {100, 9, 9, 80, true},    {80, 1000, 53, 80, true},  // the window stops at the last column
      {80, -5, 1, 80, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.display << " columns, view at " << c.viewColumn);
    VirtualScreen().viewColumn = c.viewColumn;
    const ScreenView view = ViewOfScreen(VirtualScreen(), c.display);
    EXPECT_EQ(view.firstColumn, c.first);
    EXPECT_EQ(view.columns, c.columns);
    EXPECT_EQ(view.panned, c.panned);
  }

  VirtualScreen().viewColumn = 9;
  const ScreenView view = ViewOfScreen(VirtualScreen(), 80);
  const std::string tag = ViewPositionTag(VirtualScreen(), view);
  EXPECT_EQ(tag, " \x11 9-88 of 132 \x10 ");
  std::uint8_t cells[kScreenColumns * 2];
  ViewRowCells(VirtualScreen(), view, 25, cells);
  EXPECT_EQ(cells[0], '9');  // screen column 9 leftmost
  const std::size_t tagStart = kScreenColumns - tag.size();
  EXPECT_EQ(cells[(tagStart - 1) * 2], '0' + (9 + tagStart - 1) % 10);
  for (std::size_t i = 0; i < tag.size(); ++i) {
    EXPECT_EQ(cells[(tagStart + i) * 2], static_cast<std::uint8_t>(tag[i]));
    EXPECT_EQ(cells[(tagStart + i) * 2 + 1], kViewTagAttribute);
  }
  ViewRowCells(VirtualScreen(), view, 24, cells);  // other rows carry no tag
  EXPECT_EQ(cells[(kScreenColumns - 1) * 2], ' ');

  ScreenSetViewColumn(1000);  // the display's moves are kept in range too
  EXPECT_EQ(VirtualScreen().viewColumn, 53);
  ScreenSetViewColumn(-7);
  EXPECT_EQ(VirtualScreen().viewColumn, 1);
}
