// What a presenter shows of a screen wider or taller than its display: all of it when the
// display is large enough, else an 80-column window from the screen's view column and a
// window of the rows around the cursor, with a tag on the bottom row shown that says where
// the window stands. The terminal and the window presenter
// both take it from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_buffer.h"

struct ScreenView {
  int firstColumn = 1;  // the screen column shown leftmost
  int columns = kScreenColumns;
  bool panned = false;  // fewer columns shown than the screen has: the tag is drawn
  int firstRow = 1;     // the screen row shown on top
  int rows = kScreenRows;
  bool rowsCut = false;  // fewer rows shown than the screen has: the tag is drawn
  // A display that draws with a font of its own (the terminal) over art that carries one:
  // the tag says the window shows the art's font.
  bool fontNote = false;
};

// `displayColumns`, `displayRows`: how many columns and rows the display has room for (25
// rows at least are shown; a display that has fewer shows a notice instead).
ScreenView ViewOfScreen(const ScreenBuffer& screen, int displayColumns, int displayRows = kTallestScreenRows);

// The tag, in code page 437 (" ◄ 9-88 of 132 ► ", " ▲ 26-50 of 50 ▼ " for rows, and
// " own font: --window " before them with the font note; "" for none), right-aligned on the
// bottom row of the window.
std::string ViewPositionTag(const ScreenBuffer& screen, const ScreenView& view);
inline constexpr std::uint8_t kViewTagAttribute = 0x70;  // black on light grey

// What a display of exactly 80 columns and every row (the window, a screenshot) shows: the
// 80 x rows cells, the window onto wide art with its tag, and the cursor's column in them
// (0 when the cursor stands outside the window).
struct EightyColumnView {
  int rows = kScreenRows;
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kScreenCellBytes);
  int cursorColumn = 1;
  // 80 x rows entries in the layout of `cells`, or empty when the screen has no exact colours.
  std::vector<ExactCellColors> exactColors;
};
EightyColumnView ViewInEightyColumns(const ScreenBuffer& screen);

// The cells of one row as shown: the view's columns, the tag drawn over the bottom row
// shown when panned or cut.
// `out` receives view.columns character/attribute pairs.
void ViewRowCells(const ScreenBuffer& screen, const ScreenView& view, int row, std::uint8_t* out);
// The same row's exact colours (none under the tag), or nullptr when the screen has none.
// `out` receives view.columns entries.
const ExactCellColors* ViewRowExactColors(const ScreenBuffer& screen, const ScreenView& view, int row,
                                          ExactCellColors* out);
