// The one virtual screen, its primitive cell operations and the writers' wrap and scroll.
#include "console/screen_buffer.h"

#include <algorithm>
#include <cstring>

namespace {

ScreenBuffer MakeBlankScreen() {
  ScreenBuffer screen;
  for (int i = 0; i < kScreenCellBytes; i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = 0x07;
  }
  return screen;
}

void FillCells(int fromOffset, int toOffset, std::uint8_t attr) {
  auto& cells = VirtualScreen().cells;
  for (int i = fromOffset; i < toOffset; i += 2) {
    cells[i] = ' ';
    cells[i + 1] = attr;
  }
}

}  // namespace

ScreenBuffer& VirtualScreen() {
  static ScreenBuffer screen = MakeBlankScreen();
  return screen;
}

ScreenChanges TakeScreenChanges(ScreenBuffer& screen) {
  const ScreenChanges changes = screen.changes;
  screen.changes = {};
  return changes;
}

std::uint8_t CellChar(int column, int row) { return VirtualScreen().cells[CellOffset(column, row)]; }
std::uint8_t CellAttr(int column, int row) { return VirtualScreen().cells[CellOffset(column, row) + 1]; }

void ScreenPutCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
  auto& screen = VirtualScreen();
  const int offset = CellOffset(column, row);
  screen.cells[offset] = ch;
  screen.cells[offset + 1] = attr;
  screen.changes.MarkRow(row);
  ++screen.changeCount;
}

void ScreenScrollUp(std::uint8_t fillAttr) { ScreenDeleteRow(1, fillAttr); }

void ScreenClear(std::uint8_t fillAttr) {
  FillCells(0, kScreenCellBytes, fillAttr);
  VirtualScreen().changes.MarkAll();
  ++VirtualScreen().changeCount;
}

void ScreenDeleteRow(int row, std::uint8_t fillAttr) {
  auto& cells = VirtualScreen().cells;
  const int from = CellOffset(1, row);
  const int rowBytes = kScreenColumns * 2;
  std::memmove(cells.data() + from, cells.data() + from + rowBytes, kScreenCellBytes - from - rowBytes);
  FillCells(kScreenCellBytes - rowBytes, kScreenCellBytes, fillAttr);
  VirtualScreen().changes.RecordScroll(row);
  ++VirtualScreen().changeCount;
}

void ScreenClearRowFrom(int column, int row, std::uint8_t fillAttr) {
  FillCells(CellOffset(column, row), CellOffset(1, row) + kScreenColumns * 2, fillAttr);
  VirtualScreen().changes.MarkRow(row);
  ++VirtualScreen().changeCount;
}

void ScreenSetCursor(int column, int row) {
  auto& screen = VirtualScreen();
  screen.cursorColumn = column;
  screen.cursorRow = row;
  screen.changes.MarkCursorOrBell();
  ++screen.changeCount;
}

void ScreenCopyCells(const std::uint8_t* cells4000) {
  std::memcpy(VirtualScreen().cells.data(), cells4000, kScreenCellBytes);
  VirtualScreen().changes.MarkAll();
  ++VirtualScreen().changeCount;
}

void ScreenSetCursorVisible(bool visible) {
  VirtualScreen().cursorVisible = visible;
  VirtualScreen().changes.MarkCursorOrBell();
  ++VirtualScreen().changeCount;
}

void ScreenRingBell() {
  ++VirtualScreen().pendingBells;
  VirtualScreen().changes.MarkCursorOrBell();
  ++VirtualScreen().changeCount;
}

void ScreenLineFeed(std::uint8_t fillAttr) {
  const auto& screen = VirtualScreen();
  if (screen.cursorRow >= kScreenRows) {
    ScreenScrollUp(fillAttr);
  } else {
    ScreenSetCursor(screen.cursorColumn, screen.cursorRow + 1);
  }
}

void ScreenPutGlyph(std::uint8_t ch, std::uint8_t attr, bool wrap) {
  const auto& screen = VirtualScreen();
  ScreenPutCell(screen.cursorColumn, screen.cursorRow, ch, attr);
  if (screen.cursorColumn < kScreenColumns) {
    ScreenSetCursor(screen.cursorColumn + 1, screen.cursorRow);
  } else if (wrap) {
    ScreenSetCursor(1, screen.cursorRow);
    ScreenLineFeed(attr);
  }
}
