// Fuzz target for wide-art screens: the first byte picks the width (81..255 mostly, any
// value through ScreenSetColumns' own rule), the second the view column and the display
// width of the presenter, and the rest goes through the ANSI driver onto that screen. After
// the write the cursor stands inside the wide screen, the cells are exactly 25 rows of the
// width, every view of them (80 columns with the position tag, or a display of any width)
// stays inside the screen and inside the buffers it fills, and going back to 80 columns keeps
// the left 80 columns of every row.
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

void CheckViews(const ScreenBuffer& screen, int displayColumns) {
  const ScreenView view = ViewOfScreen(screen, displayColumns);
  Require(view.columns >= 1 && view.columns <= screen.columns, "a view wider than the screen");
  Require(view.firstColumn >= 1 && view.firstColumn + view.columns - 1 <= screen.columns,
          "a view outside the screen's columns");
  Require(view.panned == (view.columns < screen.columns), "panned without hiding columns, or the reverse");
  for (int row = 1; row <= kScreenRows; ++row) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(view.columns) * 2);  // exactly what it may fill
    ViewRowCells(screen, view, row, out.data());
  }
  if (view.panned) {
    Require(ViewPositionTag(screen, view).size() <= static_cast<std::size_t>(view.columns),
            "the position tag is wider than the window");
  }
  const EightyColumnView eighty = ViewInEightyColumns(screen);
  Require(eighty.cursorColumn >= 0 && eighty.cursorColumn <= kScreenColumns, "the cursor outside the 80 columns");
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
  ScreenSetColumns(80);
  ScreenClear(0x07);
  ScreenSetCursor(1, 1);
  ResetAnsiDriver();
  ScreenSetColumns(width);
  ScreenBuffer& screen = VirtualScreen();
  const int columns = screen.columns;
  Require(columns == ScreenColumns(), "two widths");
  Require(columns == kScreenColumns || (columns > kScreenColumns && columns <= kWidestScreenColumns),
          "a width outside 80..255");
  Require(columns == (width >= 80 && width <= kWidestScreenColumns ? width : kScreenColumns), "the width asked is not the width set");
  ScreenSetViewColumn(1 + data[1] * 3);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  AnsiDriverWrite(bytes);

  Require(screen.cursorColumn >= 1 && screen.cursorColumn <= columns, "cursor column off the screen");
  Require(screen.cursorRow >= 1 && screen.cursorRow <= kScreenRows, "cursor row off the screen");
  if (columns > kScreenColumns) {
    Require(screen.wideCells.size() == static_cast<std::size_t>(columns) * kScreenRows * 2, "the wide cells lost their size");
  } else {
    Require(screen.wideCells.empty(), "wide cells on an 80-column screen");
  }
  Require(screen.viewColumn >= 1 && screen.viewColumn <= columns, "the view column outside the screen");
  Require(!KeyCodesQueued(), "the driver typed into the keyboard");
  CheckViews(screen, kScreenColumns);
  CheckViews(screen, 1 + data[1]);

  std::vector<std::uint8_t> left(static_cast<std::size_t>(kScreenCellBytes));
  for (int row = 1; row <= kScreenRows; ++row) {
    std::memcpy(left.data() + (row - 1) * kScreenColumns * 2, ScreenRowCells(screen, row), kScreenColumns * 2);
  }
  ScreenSetColumns(kScreenColumns);
  Require(screen.columns == kScreenColumns && screen.wideCells.empty(), "not back at 80 columns");
  Require(std::memcmp(left.data(), screen.cells.data(), left.size()) == 0, "the left 80 columns changed");
  Require(screen.cursorColumn >= 1 && screen.cursorColumn <= kScreenColumns, "the cursor left outside 80 columns");
  return 0;
}
