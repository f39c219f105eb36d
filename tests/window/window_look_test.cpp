// The window in the look the art asks for and the user chose: the frame in the art's font and
// letter spacing, and the picture scaled by whole numbers before the 4:3 stretch, or in
// square pixels.
#include <gtest/gtest.h>

#include <vector>

#include "console/screen_buffer.h"
#include "tests/window/window_fixture.h"
#include "vga/vga_choices.h"
#include "vga/vga_fonts.h"
#include "vga/vga_frame.h"

namespace {

TEST(PicturePlan, WholeNumbersFirstThenTheStretchOrSquarePixels) {
  const struct {
    int width, height, frameWidth, frameHeight;
    bool stretched;
    SDL_Rect target;
    int scaleX, scaleY;
    bool linear;
  } cases[] = {
      // 640x400 on a 4:3 monitor: 400 rows stretched to 480 after the whole-number scale.
      {640, 480, 640, 400, true, {0, 0, 640, 480}, 1, 1, true},
      {1280, 960, 640, 400, true, {0, 0, 1280, 960}, 2, 2, true},
      {1920, 1080, 640, 400, true, {320, 60, 1280, 960}, 2, 2, true},
      {3840, 2160, 640, 400, true, {640, 120, 2560, 1920}, 4, 4, true},
      // Large enough for the 5:6 pixel ratio by whole numbers: no filter.
      {3200, 2400, 640, 400, true, {0, 0, 3200, 2400}, 5, 6, false},
      // 720x400 in 9-pixel cells: 720x540.
      {1440, 1080, 720, 400, true, {0, 0, 1440, 1080}, 2, 2, true},
      {1000, 600, 720, 400, true, {140, 30, 720, 540}, 1, 1, true},
      // Whole multiples of 720 would leave much of 1280 unused: the filter shrinks 2x across.
      {1280, 960, 720, 400, true, {0, 0, 1280, 960}, 2, 2, true},
      // 8x19 cells are within 2% of 4:3: unstretched, centred.
      {640, 480, 640, 475, true, {0, 2, 640, 475}, 1, 1, false},
      // Square pixels: whole multiples of the frame.
      {1280, 960, 640, 400, false, {0, 80, 1280, 800}, 2, 2, false},
      {700, 500, 720, 400, false, {0, 56, 700, 388}, 1, 1, true},
      // Smaller than 1x: the picture's shape, filtered.
      {320, 240, 640, 400, true, {0, 0, 320, 240}, 1, 1, true},
      {0, 0, 640, 400, true, {0, 0, 0, 0}, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " for " << c.frameWidth << "x" << c.frameHeight
                                    << (c.stretched ? " at 4:3" : " square"));
    const PicturePlan plan = PicturePlanFor(c.width, c.height, c.frameWidth, c.frameHeight, c.stretched);
    EXPECT_EQ(plan.target.x, c.target.x);
    EXPECT_EQ(plan.target.y, c.target.y);
    EXPECT_EQ(plan.target.w, c.target.w);
    EXPECT_EQ(plan.target.h, c.target.h);
    EXPECT_EQ(plan.scaleX, c.scaleX);
    EXPECT_EQ(plan.scaleY, c.scaleY);
    EXPECT_EQ(plan.linear, c.linear);
  }
}

class WindowLookTest : public WindowTest {
 protected:
  void TearDown() override {
    ScreenSetArtLook({});
    SetVgaChoices({});
    WindowTest::TearDown();
  }
  // Box lines and text on every row.
  static void DrawSomething() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const std::uint8_t ch = column % 3 == 0 ? 0xC5 : static_cast<std::uint8_t>('A' + (column + row) % 26);
        ScreenPutCell(column, row, ch, 0x1F);
      }
    }
  }
};

TEST_F(WindowLookTest, TheFrameIsDrawnInTheLookTheArtAsksForUnlessTheUserChoseOtherwise) {
  ScreenSetCursorVisible(false);
  DrawSomething();
  const struct {
    const char* what;
    ScreenArtLook art;
    VgaChoices choices;
    const ScreenFont* font;
    int cellWidth;
  } cases[] = {
      {"the VGA", {}, {}, &VgaFont(), 8},
      {"SAUCE: 9 pixels, Topaz",
       {nullptr, "Amiga Topaz 1", 9, PixelAspect::Unsaid},
       {},
       BuiltinFont("amiga-topaz-1"),
       9},
      {"SAUCE: the 8x14", {nullptr, "IBM EGA", 0, PixelAspect::Square}, {}, BuiltinFont("ibm-ega-437"), 8},
      {"--letter-spacing 8 --font over SAUCE",
       {nullptr, "Amiga Topaz 1", 9, PixelAspect::Unsaid},
       {std::shared_ptr<const ScreenFont>(std::shared_ptr<const ScreenFont>(), BuiltinFont("ibm-vga50-437")), 8},
       BuiltinFont("ibm-vga50-437"),
       8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetVgaChoices(c.choices);
    ScreenSetArtLook(c.art);
    PresentScreen();
    const std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
    FrameLook look;
    look.font = c.font;
    look.cellWidth = c.cellWidth;
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(FrameWidth(look) * FrameHeight(look)));
    RenderFrame(VirtualScreen().cells, look, expected);
    ASSERT_EQ(frame.size(), expected.size());
    EXPECT_TRUE(frame == expected);
  }
}

// Whole numbers first: at 2x every frame pixel is exactly two window pixels wide, so a
// column never mixes two colours; only rows are blended by the stretch to 4:3. In square
// pixels nothing is blended.
TEST_F(WindowLookTest, TheStretchBlendsOnlyRowsAndSquarePixelsNothing) {
  ScreenSetCursorVisible(false);
  DrawSomething();
  SDL_SetWindowSize(presenter().Window(), 1280, 960);
  for (const PixelAspect aspect : {PixelAspect::Stretch, PixelAspect::Square}) {
    SCOPED_TRACE(aspect == PixelAspect::Square ? "square" : "4:3");
    ScreenSetArtLook({nullptr, "", 0, aspect});
    int width = 0, height = 0;
    const std::vector<std::uint32_t> window = presenter().ReadBackWindow(width, height);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 960);
    const std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
    const int top = aspect == PixelAspect::Square ? 80 : 0, pictureHeight = aspect == PixelAspect::Square ? 800 : 960;
    int blendedAcross = 0, blendedRows = 0, off = 0;
    for (int y = top; y < top + pictureHeight; ++y) {
      const int frameY = (y - top) * 400 / pictureHeight;
      for (int x = 0; x < 1280; x += 2) {
        const std::uint32_t left = window[y * 1280 + x], right = window[y * 1280 + x + 1];
        blendedAcross += left != right ? 1 : 0;
        const std::uint32_t shown = frame[frameY * 640 + x / 2];
        const bool frameColour = left == 0xFFFFFF || left == 0x0000AA;
        blendedRows += frameColour ? 0 : 1;
        off += frameColour && aspect == PixelAspect::Square && left != shown ? 1 : 0;
      }
    }
    EXPECT_EQ(blendedAcross, 0);
    EXPECT_EQ(off, 0);
    if (aspect == PixelAspect::Square) {
      EXPECT_EQ(blendedRows, 0);
      EXPECT_EQ(window[40 * 1280 + 640], 0x000000u) << "the bar above";
    } else {
      EXPECT_GT(blendedRows, 0) << "the 4:3 stretch is filtered";
      EXPECT_LT(blendedRows, 640 * 960 / 2);
    }
  }
}

}  // namespace
