// End to end in a terminal: the demo pack's ANSI items shown timed and paged, compared cell
// for cell (glyph, colours, blink) with our driver's own replay of the same file, and the
// text item in the viewer.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "console/ansi_driver.h"
#include "console/cp437.h"
#include "console/screen_buffer.h"
#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "viewers/ansi_display.h"

namespace {

// The screen our driver leaves after the display has written `fileName` and "End of File"
// (the art clears the screen first, so what stood there before does not matter).
void ReplayDisplay(const std::string& fileName) {
  ResetAnsiDriver();
  ScreenClear(0x07);
  ScreenSetCursor(1, 1);
  ReplayAnsiFile(fileName);
  AnsiDriverWrite("End of File");
}

// Every cell of the terminal against the replayed screen.
::testing::AssertionResult SameCells(const TerminalSession& s) {
  std::ostringstream differences;
  int count = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint8_t attr = CellAttr(column, row);
      const std::string glyph = Cp437ToUtf8(std::string(1, static_cast<char>(CellChar(column, row))));
      const TerminalCell cell = s.Cell(column, row);
      const bool same = cell.LooksLike(glyph, attr & 0x0F, (attr >> 4) & 0x07, (attr & 0x80) != 0);
      if (!same && ++count <= 10) {
        differences << "column " << column << " row " << row << ": terminal \"" << cell.glyph << "\" fg "
                    << cell.foreground << " bg " << cell.background << (cell.blink ? " blink" : "") << ", driver \""
                    << glyph << "\" attr " << static_cast<int>(attr) << "\n";
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ\n" << differences.str() << s.Dump();
}

TEST(E2eAnsi, TimedLogoShowsItsColoursCellForCell) {
  ScratchPack pack(DemoPackDirectory());
  auto s = Launch(pack);
  ASSERT_TRUE(ReachMenu(*s));
  s->Press(Key::Enter);  // ZULK.ANS, the first entry, at the start speed 1
  ASSERT_TRUE(s->WaitForText(1, 25, "End of File")) << s->Dump();
  ASSERT_TRUE(s->WaitIdle());
  ReplayDisplay(pack.Path() + "/ZULK.ANS");
  EXPECT_TRUE(SameCells(*s));

  // The closing key goes back to the menu.
  s->Type("x");
  EXPECT_TRUE(s->WaitForText(31, 25, "Display Speed:")) << s->Dump();
}

TEST(E2eAnsi, PagedSkylinePausesAndEndsCellForCell) {
  ScratchPack pack(DemoPackDirectory());
  auto s = Launch(pack);
  ASSERT_TRUE(ReachMenu(*s));
  s->Type("-");  // speed 0: page by page
  ASSERT_TRUE(s->WaitIdle());
  s->Press(Key::Down);  // SKYLINE.ANS
  ASSERT_TRUE(s->WaitIdle());
  s->Press(Key::Enter);
  ASSERT_TRUE(s->WaitForText(1, 25, "Pause")) << s->Dump();
  ASSERT_TRUE(s->WaitIdle());
  // The prompt comes after a line end, below a blank spacer row.
  EXPECT_EQ(s->RowText(24), std::string(80, ' ')) << s->Dump();
  s->Type(" ");
  ASSERT_TRUE(s->WaitForText(1, 25, "End of File")) << s->Dump();
  ASSERT_TRUE(s->WaitIdle());
  // Every row of the art paints all 80 columns, so the end is the same as without pauses.
  ReplayDisplay(pack.Path() + "/SKYLINE.ANS");
  EXPECT_TRUE(SameCells(*s));
  s->Press(Key::Escape);
  EXPECT_TRUE(s->WaitForText(31, 25, "Display Speed:")) << s->Dump();
}

TEST(E2eAnsi, PackNotesOpenInTheTextViewer) {
  ScratchPack pack(DemoPackDirectory());
  auto s = Launch(pack);
  ASSERT_TRUE(ReachMenu(*s));
  s->Press(Key::Down);
  s->Press(Key::Down);  // PACK.NFO
  ASSERT_TRUE(s->WaitIdle());
  s->Press(Key::Enter);
  ASSERT_TRUE(s->WaitForText(4, 25, " Down ")) << s->Dump();
  ASSERT_TRUE(s->WaitIdle());
  EXPECT_TRUE(s->ScreenContains("WHAT THIS IS")) << s->Dump();
  s->Press(Key::Down);
  EXPECT_TRUE(s->WaitForText(70, 25, "24")) << s->Dump();
  s->Press(Key::Escape);
  EXPECT_TRUE(s->WaitForText(31, 25, "Display Speed:")) << s->Dump();
}

}  // namespace
