// The presenter interface and the virtual screen's change record: a presenter that copies
// only the rows reported as changed (after moving its frame by the reported scroll) keeps
// an exact mirror of the screen, and a scroll is reported as one move.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/ansi_driver.h"
#include "console/platform.h"
#include "console/presenter.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "console/timer.h"
#include "tests/support/console_fixture.h"

namespace {

// Two bytes for each cell of an 80-column row.
constexpr int kRowBytes = kScreenColumns * 2;

// Mirrors the screen from the change record alone; rows that come in through a scroll are
// filled with a marker, so a missing dirty mark shows up as a wrong frame.
class RowCopyPresenter : public Presenter {
 public:
  // The scroll must come before the copies, because dirty rows are numbered as they stand after
  // it. With top 1 and count 1, rows 2-25 move up to 1-24, row 25 gets the marker, and only a
  // dirty mark on row 25 replaces that with the real cells.
  void Present(ScreenBuffer& screen) override {
    ++frames;
    last = TakeScreenChanges(screen);
    if (last.ScrollCount() > 0) {
      const int from = CellOffset(1, last.ScrollTop());
      const int moved = last.ScrollCount() * kRowBytes;
      // Source and target overlap when more rows move than the scroll count, hence memmove.
      std::memmove(shown.data() + from, shown.data() + from + moved, kScreenCellBytes - from - moved);
      std::memset(shown.data() + kScreenCellBytes - moved, 0xEE, static_cast<std::size_t>(moved));
    }
    for (int row = 1; row <= kScreenRows; ++row) {
      if (!last.RowDirty(row)) continue;
      ++rowsCopied;
      std::memcpy(shown.data() + CellOffset(1, row), screen.cells.data() + CellOffset(1, row), kRowBytes);
    }
  }
  bool Active() const override { return true; }
  void Suspend() override {}
  void Resume() override {}
  void ShutDown(bool keepScreen) override { shutDowns.push_back(keepScreen); }

  std::array<std::uint8_t, kScreenCellBytes> shown{};
  ScreenChanges last;
  int frames = 0;
  int rowsCopied = 0;
  std::vector<bool> shutDowns;
};

class PresenterTest : public ConsoleTest {
 protected:
  // The base class clears the screen first, and the frame presented here uses up those changes.
  // The frame count is not reset, so tests compare it with an earlier value.
  void SetUp() override {
    ConsoleTest::SetUp();
    SetPresenter(&presenter);
    PresentScreen();  // the first frame: everything (the fixture cleared the screen)
    presenter.rowsCopied = 0;
  }
  void TearDown() override {
    // The console must let go of the presenter before this fixture, which owns it, is destroyed.
    SetPresenter(nullptr);
    ConsoleTest::TearDown();
  }

  // Builds the same mask as DirtyRows: row 1 is bit 0, so {3, 4} gives 0Ch.
  std::uint32_t Rows(std::initializer_list<int> rows) {
    std::uint32_t mask = 0;
    for (int row : rows) mask |= 1u << (row - 1);
    return mask;
  }

  RowCopyPresenter presenter;
};

TEST_F(PresenterTest, TheConsolePresentsThroughTheInstalledPresenter) {
  EXPECT_EQ(presenter.shown, VirtualScreen().cells);
  const int before = presenter.frames;
  Delay(10);
  keys.Push({'a'});
  EXPECT_EQ(ReadKey(), 'a');
  // The delay and the wait for the key give two frames between them.
  EXPECT_EQ(presenter.frames, before + 2);

  KeepScreenOnExit();
  // In the tests Halt throws instead of ending the process, so the keepScreen value passed to
  // ShutDown can be checked afterwards.
  EXPECT_THROW(Halt(0), ProgramHalted);
  EXPECT_EQ(presenter.shutDowns, std::vector<bool>{true});
}

TEST_F(PresenterTest, PacedFramesGoOutAboutSixtyASecondOnTheInstalledClock) {
  const struct {
    std::int64_t afterMs;
    bool shown;
  } steps[] = {{0, true}, {0, false}, {16, false}, {1, true}, {5, false}, {20, true}, {100, true}};
  int frames = presenter.frames;
  for (const auto& step : steps) {
    clock.Advance(step.afterMs);
    PresentScreenPaced();
    if (step.shown) ++frames;
    EXPECT_EQ(presenter.frames, frames) << "after " << step.afterMs << " ms";
  }
}

TEST_F(PresenterTest, ChangesAreReportedRowByRow) {
  struct Case {
    const char* what;
    void (*act)();
    // Without a scroll the record reads top 1 and count 0.
    int scrollTop, scrollCount;
    std::initializer_list<int> dirty;
  };
  const Case cases[] = {
      {"a write on one row",
       [] {
         MoveCursor(5, 7);
         WriteString("abc");
       },
       1,
       0,
       {7}},
      {"a wrap into the next row",
       [] {
         // Columns 79 and 80 take a and b, and c wraps to row 4.
         MoveCursor(79, 3);
         WriteString("abc");
       },
       1,
       0,
       {3, 4}},
      {"a line feed on row 25 (one scroll)",
       [] {
         MoveCursor(1, 25);
         WriteString("\n");
       },
       1,
       1,
       {25}},
      {"text, then the scroll it causes",
       [] {
         // The text dirties row 25, and the scroll then carries that mark up to row 24 along with
         // the text.
         MoveCursor(1, 25);
         WriteString("last\r\n");
       },
       1,
       1,
       {24, 25}},
      {"three scrolls",
       [] {
         MoveCursor(1, 25);
         WriteString("\n\n\n");
       },
       1,
       3,
       {23, 24, 25}},
      {"a deleted row",
       [] {
         MoveCursor(1, 10);
         DeleteLine();
       },
       10,
       1,
       {25}},
      {"a deleted last row",
       [] {
         // Nothing lies below row 25 that could move up, so this is a plain dirty row and no
         // scroll.
         MoveCursor(1, 25);
         DeleteLine();
       },
       1,
       0,
       {25}},
      {"a scroll, then one of another region",
       [] {
         // A record holds one scroll region. The second scroll starts at row 20 instead of 1, so
         // it is reported as dirty rows 20-25 while the first stays a move.
         ScreenScrollUp(0x07);
         MoveCursor(1, 20);
         DeleteLine();
       },
       1,
       1,
       {20, 21, 22, 23, 24, 25}},
      {"a cursor move only", [] { MoveCursor(3, 3); }, 1, 0, {}},
  };
  for (const Case& c : cases) {
    // Flushes what the previous case left, so that the next record belongs to this action alone.
    PresentScreen();
    c.act();
    PresentScreen();
    EXPECT_EQ(presenter.last.ScrollTop(), c.scrollTop) << c.what;
    EXPECT_EQ(presenter.last.ScrollCount(), c.scrollCount) << c.what;
    EXPECT_EQ(presenter.last.DirtyRows(), Rows(c.dirty)) << c.what;
    EXPECT_EQ(presenter.shown, VirtualScreen().cells) << c.what;
  }
}

TEST_F(PresenterTest, ScrollingAWholeScreenOrMoreRedrawsEveryRowInstead) {
  MoveCursor(1, 25);
  // Every line feed on row 25 scrolls, and 30 scrolls exceed the 25 rows: nothing of the old frame
  // is left to move.
  for (int i = 0; i < 30; ++i) WriteString("line\r\n");
  PresentScreen();
  EXPECT_EQ(presenter.last.ScrollCount(), 0);
  EXPECT_EQ(presenter.last.DirtyRows(), (1u << kScreenRows) - 1);
  EXPECT_EQ(presenter.shown, VirtualScreen().cells);
}

TEST_F(PresenterTest, AScrollingTextCostsOneRowAFrame) {
  MoveCursor(1, 25);
  for (int line = 0; line < 100; ++line) {
    WriteString("line " + std::to_string(line) + "\r\n");
    // A frame after every line keeps each record to a single scroll.
    PresentScreen();
  }
  // Each line: the row written (now 24) and the new blank row 25.
  EXPECT_EQ(presenter.rowsCopied, 200);
  EXPECT_EQ(presenter.shown, VirtualScreen().cells);
}

TEST_F(PresenterTest, AMirrorFromTheChangesAloneStaysExact) {
  // The fixed seed repeats the same steps on every run with the same library, so a failing step
  // number can be reached again.
  std::mt19937 random(14);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::array<std::uint8_t, kScreenCellBytes> picture{};
  for (int step = 0; step < 3000; ++step) {
    const auto attr = static_cast<std::uint8_t>(pick(0, 255));
    switch (pick(0, 9)) {
      case 0:
        ScreenPutCell(pick(1, 80), pick(1, 25), static_cast<std::uint8_t>(pick(0, 255)), attr);
        break;
      case 1:
        MoveCursor(pick(1, 80), pick(20, 25));
        WriteString("text\r\n");
        break;
      case 2:
        ScreenScrollUp(attr);
        break;
      case 3:
        ScreenDeleteRow(pick(1, 25), attr);
        break;
      case 4:
        ScreenClearRowFrom(pick(1, 80), pick(1, 25), attr);
        break;
      case 5:
        // Only one in 21 of these steps really clears, since a full redraw would cover up dirty
        // marks missed before it; the picture copy below is held back in the same way.
        if (pick(0, 20) == 0) ScreenClear(attr);
        break;
      case 6:
        if (pick(0, 20) == 0) {
          for (auto& byte : picture) byte = static_cast<std::uint8_t>(pick(0, 255));
          ScreenCopyCells(picture.data());
        }
        break;
      case 7:
        // From row 24 the two line feeds scroll once, from row 25 twice, and from higher rows not
        // at all.
        AnsiDriverWrite("\x1b[" + std::to_string(pick(1, 25)) + ";1Hx\x1b[K\n\n");
        break;
      // Values 8 and 9 both land here, so about one step in five presents, and changes from
      // several operations usually pile up in one record.
      default:
        PresentScreen();
        // Stops at the first difference, as a wrong mirror could stay wrong in the steps after it.
        ASSERT_TRUE(presenter.shown == VirtualScreen().cells) << "step " << step;
        break;
    }
  }
  // The driver keeps its state between calls, so it is reset for the tests that follow.
  ResetAnsiDriver();
}

}  // namespace
