// The window onto wide art and its position tag.
#include "console/screen_view.h"

#include <algorithm>
#include <cstring>

namespace {

// Both row functions ask this, so characters and exact colours agree on where the tag lies.
// ViewOfScreen leaves fontNote false.
bool ShowsTag(const ScreenView& view) { return view.panned || view.rowsCut || view.fontNote; }
int BottomRow(const ScreenView& view) { return view.firstRow + view.rows - 1; }

}  // namespace

ScreenView ViewOfScreen(const ScreenBuffer& screen, int displayColumns, int displayRows) {
  ScreenView view;
  view.rows = screen.rows;
  if (screen.rows > kScreenRows && displayRows < screen.rows) {
    // The rows around the cursor, so what is being written is in sight.
    view.rows = std::max(displayRows, kScreenRows);
    // Half the window goes above the cursor, then the clamp keeps it on the screen: with 50 rows,
    // 25 shown and the cursor on row 40, 40 - 12 = 28 becomes 26, showing rows 26-50.
    view.firstRow = std::clamp(screen.cursorRow - view.rows / 2, 1, screen.rows - view.rows + 1);
    view.rowsCut = true;
  }
  // A 100-column display still gets an 80-column window onto 132-column art, since a panned view
  // keeps the default width.
  if (screen.columns <= kScreenColumns || displayColumns >= screen.columns) {
    view.columns = screen.columns;
    return view;
  }
  // The clamp stops at the last full window: for 132 columns the limit is 53, which shows 53-132.
  view.firstColumn = std::clamp(screen.viewColumn, 1, screen.columns - kScreenColumns + 1);
  view.panned = true;
  return view;
}

std::string ViewPositionTag(const ScreenBuffer& screen, const ScreenView& view) {
  std::string tag = view.fontNote ? " own font: --window " : "";
  if (view.panned) {
    tag += " \x11 " + std::to_string(view.firstColumn) + "-" + std::to_string(view.firstColumn + view.columns - 1) +
           " of " + std::to_string(screen.columns) + " \x10 ";
  }
  if (view.rowsCut) {
    tag += " \x1E " + std::to_string(view.firstRow) + "-" + std::to_string(BottomRow(view)) + " of " +
           std::to_string(screen.rows) + " \x1F ";
  }
  return tag;
}

void ViewRowCells(const ScreenBuffer& screen, const ScreenView& view, int row, std::uint8_t* out) {
  std::memcpy(out, ScreenRowCells(screen, row) + (view.firstColumn - 1) * 2,
              static_cast<std::size_t>(view.columns * 2));
  if (!ShowsTag(view) || row != BottomRow(view)) return;
  const std::string tag = ViewPositionTag(screen, view);
  // The tag has to fit, or start turns negative: at its longest it is 20 + 26 + 17 = 63
  // characters, against 80 columns or more.
  const int start = view.columns - static_cast<int>(tag.size());
  for (int i = 0; i < static_cast<int>(tag.size()); ++i) {
    out[(start + i) * 2] = static_cast<std::uint8_t>(tag[static_cast<std::size_t>(i)]);
    out[(start + i) * 2 + 1] = kViewTagAttribute;
  }
}

const ExactCellColors* ViewRowExactColors(const ScreenBuffer& screen, const ScreenView& view, int row,
                                          ExactCellColors* out) {
  const ExactCellColors* colors = ScreenRowExactColors(screen, row);
  if (colors == nullptr) return nullptr;
  std::copy_n(colors + view.firstColumn - 1, view.columns, out);
  if (ShowsTag(view) && row == BottomRow(view)) {
    const int tagLength = static_cast<int>(ViewPositionTag(screen, view).size());
    // Cleared so that the tag's attribute decides its colours; the art's exact colours would
    // otherwise stay on those cells.
    std::fill(out + view.columns - tagLength, out + view.columns, ExactCellColors{});
  }
  return out;
}

EightyColumnView ViewInEightyColumns(const ScreenBuffer& screen) {
  EightyColumnView shown;
  // The default displayRows is 50, the tallest screen, so no rows are cut and row numbers need no
  // shifting below.
  const ScreenView view = ViewOfScreen(screen, kScreenColumns);
  shown.rows = screen.rows;
  shown.cells.resize(static_cast<std::size_t>(kScreenColumns * 2 * screen.rows));
  for (int row = 1; row <= screen.rows; ++row) ViewRowCells(screen, view, row, shown.cells.data() + CellOffset(1, row));
  if (!screen.exactColors.empty()) {
    shown.exactColors.resize(static_cast<std::size_t>(kScreenColumns * screen.rows));
    for (int row = 1; row <= screen.rows; ++row) {
      ViewRowExactColors(screen, view, row, shown.exactColors.data() + (row - 1) * kScreenColumns);
    }
  }
  // With firstColumn 9, cursor column 88 lands on 80, while 89 gives 81 and so 0.
  const int column = screen.cursorColumn - view.firstColumn + 1;
  shown.cursorColumn = column >= 1 && column <= kScreenColumns ? column : 0;
  return shown;
}
