// The frame renderer: colours, blink and iCE, the cursor, and the VGA's blink timing.
#include <gtest/gtest.h>

#include <vector>

#include "vga/vga_fonts.h"
#include "vga/vga_frame.h"

namespace {

// A screen of cells and the frame drawn from it. Put changes only the cells, so a test must call
// Render before it looks at pixels; the pixels last from one Render to the next, which lets a test
// see which rows were left alone.
class Frame {
 public:
  // Both buffers start at zero: cells with character 0 and attribute 0, and black pixels.
  Frame() : pixels_(kFramePixels), cells_{} {}
  void Put(int column, int row, std::uint8_t ch, std::uint8_t attribute) {
    cells_[CellOffset(column, row)] = ch;
    cells_[CellOffset(column, row) + 1] = attribute;
  }
  // Rows are 1-based and lastRow is included; by default the whole screen is drawn.
  void Render(const FrameLook& look, int firstRow = 1, int lastRow = kScreenRows) {
    RenderFrameRows(cells_, look, firstRow, lastRow,
                    std::span<std::uint32_t, kFramePixels>(pixels_.data(), kFramePixels));
  }
  // Pixel (x, y) of the cell at column, row.
  std::uint32_t At(int column, int row, int x, int y) const {
    // Cells count from 1, pixels from 0: At(80, 25, 7, 15) reads (24 * 16 + 15) * 640 + 79 * 8 + 7
    // = 255999, the frame's last pixel.
    return pixels_[((row - 1) * kGlyphHeight + y) * kFrameWidth + (column - 1) * kGlyphWidth + x];
  }
  // Pixels of the cell that show `colour`.
  int Count(int column, int row, std::uint32_t colour) const {
    // A cell has 8 * 16 = 128 pixels, so a count of 128 means the whole cell has that colour.
    int n = 0;
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) n += At(column, row, x, y) == colour ? 1 : 0;
    }
    return n;
  }

 private:
  std::vector<std::uint32_t> pixels_;
  std::array<std::uint8_t, kScreenCellBytes> cells_;
};

// In the frame's 0x00RRGGBB form. Brown has a green part of 0x55, half that of a plain dark
// yellow.
constexpr std::uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kBrown = 0xAA5500, kWhite = 0xFFFFFF,
                        kBrightCyan = 0x55FFFF, kYellow = 0xFFFF55;

TEST(VgaFrame, CellsShowTheVgaColoursOfTheirAttribute) {
  Frame frame;
  frame.Put(1, 1, 0xDB, 0x06);    // brown block
  frame.Put(80, 25, 0xDF, 0x1E);  // yellow upper half on blue
  frame.Put(2, 1, 0xDC, 0x0F);
  frame.Render({});
  EXPECT_EQ(frame.Count(1, 1, kBrown), 128);
  EXPECT_EQ(frame.At(80, 25, 0, 0), kYellow);
  EXPECT_EQ(frame.At(80, 25, 7, 15), kBlue);
  // Row 1 of a blank screen cell (0, attribute 0) is black.
  EXPECT_EQ(frame.Count(40, 12, kBlack), 128);
  EXPECT_EQ(frame.Count(2, 1, kWhite), 72);  // the VGA's lower half block: 9 of 16 rows
}

TEST(VgaFrame, BlinkHidesTheForegroundInOnePhaseUnlessIceShowsBrightBackgrounds) {
  Frame frame;
  frame.Put(5, 5, 0xDB, 0x9B);  // blinking bright cyan on blue
  frame.Render({.blinkShown = true});
  EXPECT_EQ(frame.Count(5, 5, kBrightCyan), 128);
  frame.Render({.blinkShown = false});
  // In the hidden phase the block takes the background colour, plain blue: bit 7 of 0x9B means
  // blinking here and does not brighten it.
  EXPECT_EQ(frame.Count(5, 5, kBlue), 128);
  // iCE: bit 7 is the background's intensity, nothing blinks.
  frame.Put(6, 5, ' ', 0xF0);
  // Drawn in the hidden phase on purpose: the cell that vanished above must now keep its
  // foreground.
  frame.Render({.blinkShown = false, .iceColors = true});
  EXPECT_EQ(frame.Count(5, 5, kBrightCyan), 128);
  EXPECT_EQ(frame.Count(6, 5, kWhite), 128);
}

TEST(VgaFrame, TheCursorIsAnUnderlineInTheCellsForeground) {
  Frame frame;
  // A space sets no pixels of its own, so yellow can come only from the cursor.
  frame.Put(10, 3, ' ', 0x1E);
  frame.Render({.cursorShown = true, .cursorColumn = 10, .cursorRow = 3});
  for (int y = 0; y < kGlyphHeight; ++y) {
    const bool underline = y >= kCursorFirstLine && y <= kCursorLastLine;
    EXPECT_EQ(frame.At(10, 3, 0, y), underline ? kYellow : kBlue) << "row " << y;
    // Columns 0 and 7 are both checked, as the underline spans the cell's full width.
    EXPECT_EQ(frame.At(10, 3, 7, y), underline ? kYellow : kBlue) << "row " << y;
  }
  // Drawing again without the cursor must also wipe the one left in the pixels.
  frame.Render({.cursorShown = false, .cursorColumn = 10, .cursorRow = 3});
  EXPECT_EQ(frame.Count(10, 3, kBlue), 128);
}

TEST(VgaFrame, BlinkAndCursorPhasesFollowTheSeventyHertzFrameCount) {
  // Frame n starts at n * 1000 / 70 ms: blink flips after 16 frames (228.6 ms), the
  // cursor after 8 (114.3 ms).
  struct Case {
    std::int64_t ms;
    bool blink, cursor;
  } const cases[] = {
      {0, true, true},    {114, true, true},   {115, true, false}, {228, true, false},
      {229, false, true}, {457, false, false}, {458, true, true},  {1000000, false, true},  // frame 70000
  };
  // The last case: 1000000 * 70 / 1000 is frame 70000; 70000 / 16 = 4375 is odd, so blink is
  // hidden, and 70000 / 8 = 8750 is even, so the cursor shows.
  for (const Case& c : cases) {
    EXPECT_EQ(BlinkShownAt(c.ms), c.blink) << c.ms << " ms";
    EXPECT_EQ(CursorShownAt(c.ms), c.cursor) << c.ms << " ms";
  }
  // Frame 8 starts at 114.3 ms, so 115 is the first whole millisecond in it. Blink flips only
  // where the cursor flips too, so the cursor's changes cover both.
  EXPECT_EQ(NextPhaseChangeMs(0), 115);
  EXPECT_EQ(NextPhaseChangeMs(114), 115);
  EXPECT_EQ(NextPhaseChangeMs(115), 229);
  // Steps from change to change: the cursor must differ at the returned time and still be the same
  // one millisecond earlier. The loop ends only if that time is later than the one passed in.
  for (std::int64_t ms = 0; ms < 2000; ms = NextPhaseChangeMs(ms)) {
    EXPECT_NE(CursorShownAt(ms), CursorShownAt(NextPhaseChangeMs(ms))) << ms;
    EXPECT_EQ(CursorShownAt(ms), CursorShownAt(NextPhaseChangeMs(ms) - 1)) << ms;
  }
}

TEST(VgaFrame, OnlyTheAskedRowsAreDrawnAndBlinkingIsDetected) {
  Frame frame;
  frame.Render({});
  for (int row = 1; row <= 3; ++row) frame.Put(1, row, 0xDB, 0x0F);
  // All three cells have changed, but only row 2 is asked for; rows 1 and 3 keep the black of the
  // first drawing.
  frame.Render({}, 2, 2);
  EXPECT_EQ(frame.Count(1, 1, kBlack), 128);
  EXPECT_EQ(frame.Count(1, 2, kWhite), 128);
  EXPECT_EQ(frame.Count(1, 3, kBlack), 128);

  std::array<std::uint8_t, kScreenCellBytes> cells{};
  EXPECT_FALSE(ScreenHasBlinkingCells(cells));
  // The last cell's attribute byte, so the scan has to reach the end of the screen; bit 7 counts
  // even though the character is 0.
  cells[CellOffset(80, 25) + 1] = 0x87;
  EXPECT_TRUE(ScreenHasBlinkingCells(cells));
}

// A frame drawn with any look: the cells given, the pixels as FrameWidth x FrameHeight.
struct LookedFrame {
  FrameLook look;
  std::array<std::uint8_t, kScreenCellBytes> cells{};
  std::vector<std::uint32_t> pixels;
  void Render() {
    pixels.assign(static_cast<std::size_t>(FrameWidth(look) * FrameHeight(look)), 0x123456);
    RenderFrame(cells, look, pixels);
  }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * FrameWidth(look) + x)]; }
};

TEST(VgaFrame, NineDotCellsRepeatTheEighthColumnOnlyForTheLineGraphics) {
  LookedFrame frame;
  frame.look.cellWidth = kNineDotWidth;
  for (int code = 0; code < 256; ++code) {
    frame.cells[2 * code] = static_cast<std::uint8_t>(code);
    frame.cells[2 * code + 1] = 0x1F;  // white on blue
  }
  frame.Render();
  ASSERT_EQ(FrameWidth(frame.look), 720);
  ASSERT_EQ(FrameHeight(frame.look), 400);
  const std::uint32_t white = 0xFFFFFF, blue = 0x0000AA;
  for (int code = 0; code < 256; ++code) {
    const int left = (code % 80) * 9, top = (code / 80) * 16;
    for (int y = 0; y < 16; ++y) {
      const std::uint8_t bits = VgaFont().Glyph(code)[y];
      for (int x = 0; x < 8; ++x) ASSERT_EQ(frame.At(left + x, top + y), (bits & (0x80 >> x)) ? white : blue);
      const bool ninthSet = code >= 0xC0 && code <= 0xDF && (bits & 1) != 0;
      ASSERT_EQ(frame.At(left + 8, top + y), ninthSet ? white : blue) << "glyph " << code << " row " << y;
    }
  }
  // The shades show their gap, the blocks and lines join.
  EXPECT_EQ(frame.At((0xB1 % 80) * 9 + 8, (0xB1 / 80) * 16), blue);
  EXPECT_EQ(frame.At((0xDB % 80) * 9 + 8, (0xDB / 80) * 16), white);
  EXPECT_EQ(frame.At((0xC4 % 80) * 9 + 8, (0xC4 / 80) * 16 + 7), white);
}

TEST(VgaFrame, AScreensOwnFontSetsTheCellHeightAndItsSecondHalfComesByAttributeBit3) {
  ScreenFont font;
  font.height = 8;
  font.glyphCount = 512;
  font.rows.assign(512 * 8, 0);
  for (int y = 0; y < 8; ++y) {
    font.rows[0x41 * 8 + y] = 0x80;          // 'A': the left column
    font.rows[(0x100 + 0x41) * 8 + y] = 0x01;  // the second 'A': the right column
  }
  ASSERT_TRUE(font.IsValid());
  LookedFrame frame;
  frame.look.font = &font;
  frame.cells[0] = 0x41;
  frame.cells[1] = 0x0F;  // bit 3: the second half, in colour 7
  frame.cells[2] = 0x41;
  frame.cells[3] = 0x07;
  frame.Render();
  ASSERT_EQ(FrameHeight(frame.look), 200);
  const std::uint32_t grey = 0xAAAAAA, black = 0x000000;
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(frame.At(0, y), black);
    EXPECT_EQ(frame.At(7, y), grey);
    EXPECT_EQ(frame.At(8, y), grey);
    EXPECT_EQ(frame.At(15, y), black);
  }
  // The next row of cells starts 8 pixels down.
  EXPECT_EQ(frame.At(0, 8), black);
  EXPECT_EQ(frame.pixels.back(), black);
}

TEST(VgaFrame, APaletteAndExactColoursAreDrawnAsTheyAre) {
  Frame frame;
  frame.Put(1, 1, 0xDF, 0x1E);  // upper half yellow over blue
  frame.Put(2, 1, 0xDF, 0x1E);
  frame.Put(3, 1, 0xDF, 0x9E);  // bit 7: blink, or with iCE a bright background
  FrameLook look;
  look.palette[1] = {0x12, 0x34, 0x56};
  look.palette[9] = {0x65, 0x43, 0x21};
  std::vector<ExactCellColors> exact(kScreenColumns * kScreenRows);
  exact[1] = {MakeExactColor({0xFE, 0x80, 0x01}), kNoExactColor};
  exact[2] = {kNoExactColor, MakeExactColor({0x01, 0x02, 0x03})};
  look.exactColors = exact;
  look.iceColors = true;
  frame.Render(look);
  EXPECT_EQ(frame.At(1, 1, 0, 0), kYellow);
  EXPECT_EQ(frame.At(1, 1, 0, 15), 0x123456u);  // the palette's blue
  EXPECT_EQ(frame.At(2, 1, 0, 0), 0xFE8001u);   // an exact foreground, the palette's background
  EXPECT_EQ(frame.At(2, 1, 0, 15), 0x123456u);
  EXPECT_EQ(frame.At(3, 1, 0, 15), 0x010203u);  // an exact background over iCE's bright one
  EXPECT_EQ(frame.At(4, 1, 0, 0), kBlack);
  look.exactColors = {};
  frame.Render(look);
  EXPECT_EQ(frame.At(3, 1, 0, 15), 0x654321u);  // the palette's bright blue
}

}  // namespace

namespace {

// The VGA's 80x50 and the EGA's 80x43 text modes: every row drawn, 8 pixels each, the
// cursor on the last; too few cells draw nothing.
TEST(VgaFrame, ATallScreenIsDrawnRowForRowInTheEightByEightFont) {
  const ScreenFont& font = *BuiltinFont("ibm-vga50-437");
  ASSERT_EQ(font.height, 8);
  const struct {
    int rows, cellWidth, width, height;
  } cases[] = {{50, 8, 640, 400}, {50, 9, 720, 400}, {43, 8, 640, 344}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.cellWidth << " pixels");
    FrameLook look;
    look.font = &font;
    look.cellWidth = c.cellWidth;
    look.rows = c.rows;
    look.cursorShown = true;
    look.cursorColumn = 2;
    look.cursorRow = c.rows;
    ASSERT_EQ(FrameWidth(look), c.width);
    ASSERT_EQ(FrameHeight(look), c.height);
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(80 * 2 * c.rows), 0);
    cells[static_cast<std::size_t>(CellOffset(1, c.rows))] = 0xDB;  // a full block on the last row
    cells[static_cast<std::size_t>(CellOffset(1, c.rows)) + 1] = 0x0E;
    cells[static_cast<std::size_t>(CellOffset(2, c.rows)) + 1] = 0x07;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width * c.height), 0x123456);
    RenderFrame(cells, look, pixels);
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * c.width + x)]; };
    const int lastRowTop = (c.rows - 1) * 8;
    for (int y = 0; y < 8; ++y) EXPECT_EQ(at(0, lastRowTop + y), kYellow) << y;
    EXPECT_EQ(at(0, lastRowTop - 1), kBlack);
    // The underline cursor keeps its distance from the cell's bottom: lines 5 and 6 of 8.
    EXPECT_EQ(at(c.cellWidth, lastRowTop + 5), 0xAAAAAAu);
    EXPECT_EQ(at(c.cellWidth, lastRowTop + 4), kBlack);
    EXPECT_EQ(pixels.back(), kBlack);  // all of it drawn

    cells.resize(kScreenCellBytes);  // a 25-row screen's cells for a 50-row look
    std::fill(pixels.begin(), pixels.end(), 0x123456);
    RenderFrame(cells, look, pixels);
    EXPECT_EQ(pixels.front(), 0x123456u);
  }
}

}  // namespace
