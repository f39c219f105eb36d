// What a presenter shows of a screen wider than its display: all of it when the display is
// wide enough, else an 80-column window from the screen's view column, with a tag on the
// bottom row that says where the window stands. The terminal and the window presenter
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
  // A display that draws with a font of its own (the terminal) over art that carries one:
  // the tag says the window shows the art's font.
  bool fontNote = false;
};

// `displayColumns`: how many columns the display has room for.
ScreenView ViewOfScreen(const ScreenBuffer& screen, int displayColumns);

// The tag, in code page 437 (" ◄ 9-88 of 132 ► ", and " own font: --window " before it
// with the font note; "" for neither), right-aligned on row 25 of the window.
std::string ViewPositionTag(const ScreenBuffer& screen, const ScreenView& view);
inline constexpr std::uint8_t kViewTagAttribute = 0x70;  // black on light grey

// What a display of exactly 80 columns (the window, a screenshot) shows: the 80x25 cells,
// the window onto wide art with its tag, and the cursor's column in them (0 when the cursor
// stands outside the window).
struct EightyColumnView {
  std::array<std::uint8_t, kScreenCellBytes> cells{};
  int cursorColumn = 1;
  // 80x25 entries in the layout of `cells`, or empty when the screen has no exact colours.
  std::vector<ExactCellColors> exactColors;
};
EightyColumnView ViewInEightyColumns(const ScreenBuffer& screen);

// The cells of one row as shown: the view's columns, the tag drawn over row 25 when panned.
// `out` receives view.columns character/attribute pairs.
void ViewRowCells(const ScreenBuffer& screen, const ScreenView& view, int row, std::uint8_t* out);
// The same row's exact colours (none under the tag), or nullptr when the screen has none.
// `out` receives view.columns entries.
const ExactCellColors* ViewRowExactColors(const ScreenBuffer& screen, const ScreenView& view, int row,
                                          ExactCellColors* out);
