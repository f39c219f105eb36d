// Fuzz target for wide and tall art screens: the first byte picks the width (81..255 mostly,
// any value through ScreenSetColumns' own rule), the second the view column, the display
// width and height of the presenter and (its top bits) 25, 43 or 50 rows, and the rest goes
// through the ANSI driver onto that screen. After the write the cursor stands inside the
// screen, the cells are exactly its rows of the width, every view of them (80 columns with
// the position tag, or a display of any size) stays inside the screen and inside the buffers
// it fills, and going back to 80x25 keeps the left 80 columns of the top 25 rows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/ansi_driver.h"
#include "console/keyboard.h"
#include "console/platform.h"
#include "console/screen_buffer.h"
#include "console/screen_view.h"
#include "console/startup.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "wide_screen_fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

void CheckViews(const ScreenBuffer& screen, int displayColumns, int displayRows) {
  const ScreenView view = ViewOfScreen(screen, displayColumns, displayRows);
  Require(view.firstRow >= 1 && view.firstRow + view.rows - 1 <= screen.rows, "a view outside the screen's rows");
  Require(view.rows >= kScreenRows || view.rows == screen.rows, "a view of fewer than 25 rows");
  Require(view.rowsCut == (view.rows < screen.rows), "cut without hiding rows, or the reverse");
  Require(view.columns >= 1 && view.columns <= screen.columns, "a view wider than the screen");
  Require(view.firstColumn >= 1 && view.firstColumn + view.columns - 1 <= screen.columns,
          "a view outside the screen's columns");
  Require(view.panned == (view.columns < screen.columns), "panned without hiding columns, or the reverse");
  for (int row = view.firstRow; row < view.firstRow + view.rows; ++row) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(view.columns) * 2);  // exactly what it may fill
    ViewRowCells(screen, view, row, out.data());
  }
  if (view.panned || view.rowsCut) {
    Require(ViewPositionTag(screen, view).size() <= static_cast<std::size_t>(view.columns),
            "the position tag is wider than the window");
  }
  const EightyColumnView eighty = ViewInEightyColumns(screen);
  Require(eighty.cursorColumn >= 0 && eighty.cursorColumn <= kScreenColumns, "the cursor outside the 80 columns");
  Require(eighty.rows == screen.rows && eighty.cells.size() == static_cast<std::size_t>(kScreenColumns * 2 * screen.rows),
          "the 80-column view lost rows");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  StartHeadlessConsole();
  SetHaltHook([](int) { Fail("the program ended inside the driver"); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = data[0] < 8 ? data[0] * 40 : 81 + data[0] % 175;  // a few out-of-range values too
  const int rows = (data[1] & 0xC0) == 0xC0 ? 50 : (data[1] & 0xC0) == 0x80 ? 43 : kScreenRows;
  ScreenSetColumns(80);
  ScreenSetRows(kScreenRows);
  ScreenClear(0x07);
  ScreenSetCursor(1, 1);
  ResetAnsiDriver();
  ScreenSetColumns(width);
  ScreenSetRows(rows);
  ScreenBuffer& screen = VirtualScreen();
  Require(screen.rows == rows && ScreenRowCount() == rows, "the rows asked are not the rows set");
  const int columns = screen.columns;
  Require(columns == ScreenColumns(), "two widths");
  Require(columns == kScreenColumns || (columns > kScreenColumns && columns <= kWidestScreenColumns),
          "a width outside 80..255");
  Require(columns == (width >= 80 && width <= kWidestScreenColumns ? width : kScreenColumns), "the width asked is not the width set");
  ScreenSetViewColumn(1 + data[1] * 3);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  AnsiDriverWrite(bytes);

  Require(screen.cursorColumn >= 1 && screen.cursorColumn <= columns, "cursor column off the screen");
  Require(screen.cursorRow >= 1 && screen.cursorRow <= rows, "cursor row off the screen");
  if (columns > kScreenColumns || rows > kScreenRows) {
    Require(screen.wideCells.size() == static_cast<std::size_t>(columns) * rows * 2, "the wide cells lost their size");
  } else {
    Require(screen.wideCells.empty(), "wide cells on an 80x25 screen");
  }
  Require(screen.viewColumn >= 1 && screen.viewColumn <= columns, "the view column outside the screen");
  Require(!KeyCodesQueued(), "the driver typed into the keyboard");
  CheckViews(screen, kScreenColumns, kTallestScreenRows);
  CheckViews(screen, 1 + data[1], 1 + data[1] % 64);

  std::vector<std::uint8_t> left(static_cast<std::size_t>(kScreenCellBytes));
  for (int row = 1; row <= kScreenRows; ++row) {
    std::memcpy(left.data() + (row - 1) * kScreenColumns * 2, ScreenRowCells(screen, row), kScreenColumns * 2);
  }
  ScreenSetColumns(kScreenColumns);
  ScreenSetRows(kScreenRows);
  Require(screen.columns == kScreenColumns && screen.rows == kScreenRows && screen.wideCells.empty(),
          "not back at 80x25");
  Require(std::memcmp(left.data(), screen.cells.data(), left.size()) == 0, "the left 80 columns changed");
  Require(screen.cursorColumn >= 1 && screen.cursorColumn <= kScreenColumns, "the cursor left outside 80 columns");
  Require(screen.cursorRow >= 1 && screen.cursorRow <= kScreenRows, "the cursor left below 25 rows");
  return 0;
}
