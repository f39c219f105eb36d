// The window over iCE and wide art: bit 7 a bright background that never blinks, and the
// 80-column window onto a wider screen, its position tag on the bottom row.
#include <gtest/gtest.h>

#include <vector>

#include "console/screen_buffer.h"
#include "console/screen_view.h"
#include "vga/vga_choices.h"
#include "vga/vga_frame.h"
#include "tests/window/window_fixture.h"

namespace {

class WindowArtTest : public WindowTest {
 protected:
  void TearDown() override {
    ScreenSetIceColors(false);
    ScreenSetColumns(kScreenColumns);
    ScreenSetRows(kScreenRows);
    ScreenSetArtLook({});
    WindowTest::TearDown();
  }
  // Pixel x, y of the frame as the window drew it.
  std::uint32_t Pixel(int x, int y) {
    return presenter().ReadBackFrame()[static_cast<std::size_t>(y * kFrameWidth + x)];
  }
};

}  // namespace

TEST_F(WindowArtTest, IceBackgroundsAreBrightInBothBlinkPhases) {
  ScreenSetCursorVisible(false);
  ScreenPutCell(1, 1, ' ', 0x9F);  // blink bit over blue
  ScreenSetIceColors(true);
  for (int phase = 0; phase < 2; ++phase) {
    PresentScreen();
    EXPECT_EQ(Pixel(0, 0), PixelOf(kVgaPalette[9])) << "phase " << phase;  // light blue
    clock.Advance(229);                                                    // the other half of the blink period
  }
  EXPECT_FALSE(presenter().NextTimedChangeMs().has_value()) << "nothing blinks";
  ScreenSetIceColors(false);
  PresentScreen();
  EXPECT_EQ(Pixel(0, 0), PixelOf(kVgaPalette[1]));
}

TEST_F(WindowArtTest, WideArtIsSeenThroughItsWindow) {
  ScreenSetCursorVisible(false);
  ScreenSetColumns(132);
  for (int column = 1; column <= 132; ++column) ScreenPutCell(column, 1, 0xDB, static_cast<std::uint8_t>(column % 16));
  ScreenSetViewColumn(9);
  PresentScreen();
  const EightyColumnView shown = ViewInEightyColumns(VirtualScreen());
  std::vector<std::uint32_t> expected(kFramePixels);
  RenderFrame(shown.cells, FrameLook{}, std::span<std::uint32_t, kFramePixels>(expected.data(), kFramePixels));
  EXPECT_EQ(presenter().ReadBackFrame(), expected);
  EXPECT_EQ(Pixel(0, 0), PixelOf(kVgaPalette[9]));  // screen column 9 leftmost, a full block
  EXPECT_EQ(shown.cells[CellOffset(80, 25) + 1], kViewTagAttribute);
}

// Art in the VGA's 8x8 font on its 80x50 screen: all 50 rows in 640x400, the same after a
// scroll and a changed row go up alone as after a whole frame.
TEST_F(WindowArtTest, TallArtShowsAllItsRowsInTheEightByEightFont) {
  ScreenSetCursorVisible(false);
  ScreenArtLook look;
  look.fontName = "IBM VGA50";
  ScreenSetArtLook(look);
  ScreenSetRows(50);
  for (int row = 1; row <= 50; ++row) ScreenPutCell(1 + row, row, 0xDB, static_cast<std::uint8_t>(1 + row % 15));
  const auto expectedFrame = [] {
    const EightyColumnView shown = ViewInEightyColumns(VirtualScreen());
    FrameLook drawn;
    drawn.font = VgaLookFor(VirtualScreen().artLook).font;
    drawn.rows = shown.rows;
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(FrameWidth(drawn) * FrameHeight(drawn)));
    RenderFrame(shown.cells, drawn, expected);
    return expected;
  };
  PresentScreen();
  std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
  ASSERT_EQ(frame.size(), std::size_t{640 * 400});
  EXPECT_EQ(frame, expectedFrame());
  EXPECT_EQ(frame[static_cast<std::size_t>(399 * 640 + 50 * 8)], PixelOf(kVgaPalette[1 + 50 % 15]));  // row 50
  ScreenSetCursor(1, 50);
  ScreenLineFeed(0x07);  // every row up one
  ScreenPutCell(80, 50, 0xDB, 0x0E);
  PresentScreen();
  EXPECT_EQ(presenter().ReadBackFrame(), expectedFrame());
  ScreenSetRows(kScreenRows);
  ScreenSetArtLook({});
  PresentScreen();
  EXPECT_EQ(presenter().ReadBackFrame().size(), std::size_t{kFramePixels});
}
