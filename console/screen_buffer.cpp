// The one virtual screen, its primitive cell operations and the writers' wrap and scroll.
#include "console/screen_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Bytes come in pairs, the character first and its attribute second, so the loop steps by two;
// 0x07 is light grey on black.
ScreenBuffer MakeBlankScreen() {
  ScreenBuffer screen;
  for (int i = 0; i < kScreenCellBytes; i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = 0x07;
  }
  return screen;
}

// The cells in use: the 80x25 block, or the wide or tall art's.
std::uint8_t* Cells(ScreenBuffer& screen) {
  // An empty `wideCells` is the sign that the 80x25 block is in use; Reshape keeps it that way,
  // and every cell access depends on it.
  return screen.wideCells.empty() ? screen.cells.data() : screen.wideCells.data();
}
int RowBytes(const ScreenBuffer& screen) { return screen.columns * 2; }
int CellBytes(const ScreenBuffer& screen) { return RowBytes(screen) * screen.rows; }
// Columns and rows count from 1 and nothing is range-checked here. On an 80-column screen, column
// 3 of row 2 is 1 * 160 + 2 * 2 = byte 164; half of that, 82, is the cell's index in the exact
// colours' layer.
int Offset(const ScreenBuffer& screen, int column, int row) { return (row - 1) * RowBytes(screen) + (column - 1) * 2; }

int CellCount(const ScreenBuffer& screen) { return screen.columns * screen.rows; }

// The exact colours' layer, made (all none) when a cell first needs it.
ExactCellColors* ExactLayer(ScreenBuffer& screen) {
  if (screen.exactColors.empty()) screen.exactColors.resize(static_cast<std::size_t>(CellCount(screen)));
  return screen.exactColors.data();
}

// Cell bytes from `fromOffset` to `toOffset` blank in `attr` (and `exact`).
void FillCells(int fromOffset, int toOffset, std::uint8_t attr, ExactCellColors exact = {}) {
  ScreenBuffer& screen = VirtualScreen();
  std::uint8_t* cells = Cells(screen);
  for (int i = fromOffset; i < toOffset; i += 2) {
    cells[i] = ' ';
    cells[i + 1] = attr;
  }
  // With no layer and no exact colour to store, the layer stays unmade. An existing layer must be
  // overwritten even when `exact` is none, or the blanked cells would keep their old exact
  // colours.
  if (!exact.Any() && screen.exactColors.empty()) return;
  ExactCellColors* layer = ExactLayer(screen);
  std::fill(layer + fromOffset / 2, layer + toOffset / 2, exact);
}

// For changes that may alter the look of every cell. Operations that touch less mark just their
// row, the scroll or the cursor.
void Changed(ScreenBuffer& screen) {
  screen.changes.MarkAll();
  screen.changes.MarkCursorOrBell();
  ++screen.changeCount;
}

}  // namespace

ScreenBuffer& VirtualScreen() {
  static ScreenBuffer screen = MakeBlankScreen();
  return screen;
}

ScreenChanges TakeScreenChanges(ScreenBuffer& screen) {
  // Copied before the reset, so each call hands over what was recorded since the one before.
  // `changeCount` is left alone and keeps rising.
  const ScreenChanges changes = screen.changes;
  screen.changes = ScreenChanges(screen.rows);
  return changes;
}

const std::uint8_t* ScreenRowCells(const ScreenBuffer& screen, int row) {
  const std::uint8_t* cells = screen.wideCells.empty() ? screen.cells.data() : screen.wideCells.data();
  return cells + (row - 1) * RowBytes(screen);
}

// Null means that no cell has an exact colour. Otherwise the result points at the row's first
// cell, one element per cell rather than two bytes.
const ExactCellColors* ScreenRowExactColors(const ScreenBuffer& screen, int row) {
  if (screen.exactColors.empty()) return nullptr;
  return screen.exactColors.data() + (row - 1) * screen.columns;
}

int ScreenColumns() { return VirtualScreen().columns; }

namespace {

// The screen `columns` x `rows` from now: the top left carries over, the rest is blank.
void Reshape(int columns, int rows) {
  ScreenBuffer& screen = VirtualScreen();
  if (columns == screen.columns && rows == screen.rows) return;
  // The new cells are built apart from the old ones, because ScreenRowCells below still reads the
  // old block with the old width. That is why `screen.columns` and `screen.rows` change only after
  // both copies are done.
  std::vector<std::uint8_t> next(static_cast<std::size_t>(columns) * 2 * static_cast<std::size_t>(rows));
  for (std::size_t i = 0; i < next.size(); i += 2) {
    next[i] = ' ';
    next[i + 1] = 0x07;
  }
  const int keptBytes = std::min(columns, screen.columns) * 2;
  const int keptRows = std::min(rows, screen.rows);
  for (int row = 1; row <= keptRows; ++row) {
    std::memcpy(next.data() + static_cast<std::size_t>(row - 1) * columns * 2, ScreenRowCells(screen, row),
                static_cast<std::size_t>(keptBytes));
  }
  if (!screen.exactColors.empty()) {
    std::vector<ExactCellColors> nextExact(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int row = 1; row <= keptRows; ++row) {
      std::copy_n(ScreenRowExactColors(screen, row), keptBytes / 2,
                  nextExact.begin() + static_cast<std::ptrdiff_t>(row - 1) * columns);
    }
    screen.exactColors = std::move(nextExact);
  }
  // The standard size always goes back into the fixed block and empties `wideCells`, which is what
  // makes Cells choose that block again.
  if (columns == kScreenColumns && rows == kScreenRows) {
    std::memcpy(screen.cells.data(), next.data(), kScreenCellBytes);
    screen.wideCells.clear();
    screen.wideCells.shrink_to_fit();
  } else {
    screen.wideCells = std::move(next);
  }
  screen.columns = columns;
  screen.rows = rows;
  screen.cursorColumn = std::min(screen.cursorColumn, columns);
  screen.cursorRow = std::min(screen.cursorRow, rows);
  screen.viewColumn = 1;
  // The change record is made for a given number of rows, so it is replaced before everything is
  // marked in it.
  screen.changes = ScreenChanges(rows);
  Changed(screen);
}

}  // namespace

void ScreenSetColumns(int columns) {
  // A width out of range falls back to the standard one; it is not cut to the widest allowed.
  if (columns <= kScreenColumns || columns > kWidestScreenColumns) columns = kScreenColumns;
  Reshape(columns, VirtualScreen().rows);
}

int ScreenRowCount() { return VirtualScreen().rows; }

void ScreenSetRows(int rows) {
  if (rows <= kScreenRows || rows > kTallestScreenRows) rows = kScreenRows;
  Reshape(VirtualScreen().columns, rows);
}

void ScreenSetViewColumn(int column) {
  ScreenBuffer& screen = VirtualScreen();
  // The last allowed value puts the screen's right edge at the edge of the view: with 132 columns
  // it is 132 - 80 + 1 = 53, showing columns 53 to 132. At 80 columns only 1 is possible.
  screen.viewColumn = std::clamp(column, 1, std::max(1, screen.columns - kScreenColumns + 1));
  Changed(screen);
}

void ScreenSetIceColors(bool on) {
  ScreenBuffer& screen = VirtualScreen();
  if (screen.iceColors == on) return;
  screen.iceColors = on;
  Changed(screen);
}

void ScreenSetArtLook(ScreenArtLook look) {
  ScreenBuffer& screen = VirtualScreen();
  if (screen.artLook == look) return;
  screen.artLook = std::move(look);
  Changed(screen);
}

void ScreenSetPalette(const Palette& palette) {
  ScreenBuffer& screen = VirtualScreen();
  if (screen.palette == palette) return;
  screen.palette = palette;
  Changed(screen);
}

std::uint8_t CellChar(int column, int row) {
  ScreenBuffer& screen = VirtualScreen();
  return Cells(screen)[Offset(screen, column, row)];
}
std::uint8_t CellAttr(int column, int row) {
  ScreenBuffer& screen = VirtualScreen();
  return Cells(screen)[Offset(screen, column, row) + 1];
}

ExactCellColors CellExactColors(int column, int row) {
  const ScreenBuffer& screen = VirtualScreen();
  const ExactCellColors* colors = ScreenRowExactColors(screen, row);
  return colors != nullptr ? colors[column - 1] : ExactCellColors{};
}

void ScreenPutCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
  auto& screen = VirtualScreen();
  const int offset = Offset(screen, column, row);
  std::uint8_t* cell = Cells(screen) + offset;
  cell[0] = ch;
  cell[1] = attr;
  // A plain write takes away an exact colour that an earlier write left in this cell.
  if (!screen.exactColors.empty()) screen.exactColors[static_cast<std::size_t>(offset / 2)] = {};
  screen.changes.MarkRow(row);
  ++screen.changeCount;
}

void ScreenPutCell(int column, int row, std::uint8_t ch, std::uint8_t attr, ExactCellColors exact) {
  auto& screen = VirtualScreen();
  const int offset = Offset(screen, column, row);
  std::uint8_t* cell = Cells(screen) + offset;
  cell[0] = ch;
  cell[1] = attr;
  if (exact.Any() || !screen.exactColors.empty()) ExactLayer(screen)[offset / 2] = exact;
  screen.changes.MarkRow(row);
  ++screen.changeCount;
}

void ScreenScrollUp(std::uint8_t fillAttr) { ScreenDeleteRow(1, fillAttr); }

void ScreenClear(std::uint8_t fillAttr, ExactCellColors fillExact) {
  // A screen blank in palette colours needs no layer.
  if (!fillExact.Any()) VirtualScreen().exactColors.clear();
  // Runs after the layer was dropped, so a clear without exact colours does not make a new one.
  FillCells(0, CellBytes(VirtualScreen()), fillAttr, fillExact);
  VirtualScreen().changes.MarkAll();
  ++VirtualScreen().changeCount;
}

void ScreenDeleteRow(int row, std::uint8_t fillAttr) {
  auto& screen = VirtualScreen();
  std::uint8_t* cells = Cells(screen);
  const int from = Offset(screen, 1, row);
  const int rowBytes = RowBytes(screen);
  const int total = CellBytes(screen);
  // Source and target overlap, hence memmove. For row 25 of an 80x25 screen `from` is 3840 and
  // `total` 4000, so nothing moves and the row is only blanked.
  std::memmove(cells + from, cells + from + rowBytes, static_cast<std::size_t>(total - from - rowBytes));
  if (!screen.exactColors.empty()) {
    ExactCellColors* exact = screen.exactColors.data();
    std::copy(exact + (from + rowBytes) / 2, exact + total / 2, exact + from / 2);
  }
  // Called without exact colours, so the freed bottom row also loses those it had in the layer.
  FillCells(total - rowBytes, total, fillAttr);
  screen.changes.RecordScroll(row);
  ++screen.changeCount;
}

void ScreenClearRowFrom(int column, int row, std::uint8_t fillAttr, ExactCellColors fillExact) {
  auto& screen = VirtualScreen();
  FillCells(Offset(screen, column, row), Offset(screen, 1, row) + RowBytes(screen), fillAttr, fillExact);
  screen.changes.MarkRow(row);
  ++screen.changeCount;
}

// The position is stored as given, without clamping. ScreenPutGlyph turns it straight into a cell
// offset, so it must lie on the screen before a glyph is written.
void ScreenSetCursor(int column, int row) {
  auto& screen = VirtualScreen();
  screen.cursorColumn = column;
  screen.cursorRow = row;
  screen.changes.MarkCursorOrBell();
  ++screen.changeCount;
}

void ScreenCopyCells(const std::uint8_t* cells4000) {
  // Pictures are 80x25: the screen goes back to that size first.
  Reshape(kScreenColumns, kScreenRows);
  std::memcpy(VirtualScreen().cells.data(), cells4000, kScreenCellBytes);
  VirtualScreen().exactColors.clear();
  VirtualScreen().changes.MarkAll();
  ++VirtualScreen().changeCount;
}

void ScreenSetCursorVisible(bool visible) {
  VirtualScreen().cursorVisible = visible;
  VirtualScreen().changes.MarkCursorOrBell();
  ++VirtualScreen().changeCount;
}

void ScreenRingBell() {
  // Bells add up until a presenter takes them; the ncurses one sets the count to zero and beeps
  // once, however many were waiting.
  ++VirtualScreen().pendingBells;
  VirtualScreen().changes.MarkCursorOrBell();
  ++VirtualScreen().changeCount;
}

void ScreenLineFeed(std::uint8_t fillAttr) {
  const auto& screen = VirtualScreen();
  // On the last row the text moves up and the cursor stays where it is; the column is kept in both
  // cases.
  if (screen.cursorRow >= screen.rows) {
    ScreenScrollUp(fillAttr);
  } else {
    ScreenSetCursor(screen.cursorColumn, screen.cursorRow + 1);
  }
}

void ScreenPutGlyph(std::uint8_t ch, std::uint8_t attr, bool wrap) {
  const auto& screen = VirtualScreen();
  ScreenPutCell(screen.cursorColumn, screen.cursorRow, ch, attr);
  // `screen` refers to the live screen, so it shows each cursor move at once. Without `wrap` the
  // cursor stays in the last column and the next glyph overwrites this one. With it, a glyph at
  // column 80 of row 25 scrolls the screen and leaves the cursor at column 1 of row 25.
  if (screen.cursorColumn < screen.columns) {
    ScreenSetCursor(screen.cursorColumn + 1, screen.cursorRow);
  } else if (wrap) {
    ScreenSetCursor(1, screen.cursorRow);
    ScreenLineFeed(attr);
  }
}

void ScreenPutGlyph(std::uint8_t ch, std::uint8_t attr, ExactCellColors exact, bool wrap, std::uint8_t scrollFillAttr) {
  const auto& screen = VirtualScreen();
  ScreenPutCell(screen.cursorColumn, screen.cursorRow, ch, attr, exact);
  if (screen.cursorColumn < screen.columns) {
    ScreenSetCursor(screen.cursorColumn + 1, screen.cursorRow);
  } else if (wrap) {
    ScreenSetCursor(1, screen.cursorRow);
    // The row scrolled in takes its own attribute, not the glyph's, and has no exact colours.
    ScreenLineFeed(scrollFillAttr);
  }
}
