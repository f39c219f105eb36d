// The font's line, block and shade glyphs reach the cell edges where they claim to, so that
// neighbouring cells join without gaps.
#include <gtest/gtest.h>

#include <bit>

#include "vga/vga_fonts.h"
#include "vga/vga_frame.h"

namespace {

std::span<const std::uint8_t, kGlyphHeight> Glyph(int code) {
  return std::span<const std::uint8_t, kGlyphHeight>(VgaFont().Glyph(code), kGlyphHeight);
}

enum Line { None, Single, Double };

// Pixels a vertical line of each style sets in a row, and rows a horizontal line sets.
constexpr std::uint8_t kVerticalBits[] = {0x00, 0x18, 0x36};  // columns 3-4; columns 2-3 and 5-6
bool HorizontalRow(Line style, int y) { return (style == Single && y == 7) || (style == Double && (y == 5 || y == 7)); }

struct BoxGlyph {
  std::uint8_t code;
  Line up, down, left, right;
};

constexpr BoxGlyph kBoxGlyphs[] = {
    {0xB3, Single, Single, None, None},     {0xB4, Single, Single, Single, None},
    {0xB5, Single, Single, Double, None},   {0xB6, Double, Double, Single, None},
    {0xB7, None, Double, Single, None},     {0xB8, None, Single, Double, None},
    {0xB9, Double, Double, Double, None},   {0xBA, Double, Double, None, None},
    {0xBB, None, Double, Double, None},     {0xBC, Double, None, Double, None},
    {0xBD, Double, None, Single, None},     {0xBE, Single, None, Double, None},
    {0xBF, None, Single, Single, None},     {0xC0, Single, None, None, Single},
    {0xC1, Single, None, Single, Single},   {0xC2, None, Single, Single, Single},
    {0xC3, Single, Single, None, Single},   {0xC4, None, None, Single, Single},
    {0xC5, Single, Single, Single, Single}, {0xC6, Single, Single, None, Double},
    {0xC7, Double, Double, None, Single},   {0xC8, Double, None, None, Double},
    {0xC9, None, Double, None, Double},     {0xCA, Double, None, Double, Double},
    {0xCB, None, Double, Double, Double},   {0xCC, Double, Double, None, Double},
    {0xCD, None, None, Double, Double},     {0xCE, Double, Double, Double, Double},
    {0xCF, Single, None, Double, Double},   {0xD0, Double, None, Single, Single},
    {0xD1, None, Single, Double, Double},   {0xD2, None, Double, Single, Single},
    {0xD3, Double, None, None, Single},     {0xD4, Single, None, None, Double},
    {0xD5, None, Single, None, Double},     {0xD6, None, Double, None, Single},
    {0xD7, Double, Double, Single, Single}, {0xD8, Single, Single, Double, Double},
    {0xD9, Single, None, Single, None},     {0xDA, None, Single, None, Single},
};

TEST(VgaFont, BoxLinesMeetAtTheCellEdges) {
  for (const BoxGlyph& box : kBoxGlyphs) {
    SCOPED_TRACE(testing::Message() << "glyph 0x" << std::hex << int{box.code});
    const auto glyph = Glyph(box.code);
    // Top and bottom rows: exactly the vertical strokes of the line going that way.
    EXPECT_EQ(glyph[0], kVerticalBits[box.up]);
    EXPECT_EQ(glyph[kGlyphHeight - 1], kVerticalBits[box.down]);
    // Leftmost and rightmost columns: exactly the horizontal strokes going that way.
    for (int y = 0; y < kGlyphHeight; ++y) {
      EXPECT_EQ((glyph[y] & 0x80) != 0, HorizontalRow(box.left, y)) << "row " << y;
      EXPECT_EQ((glyph[y] & 0x01) != 0, HorizontalRow(box.right, y)) << "row " << y;
    }
  }
}

TEST(VgaFont, BlocksFillTheirPartOfTheCellAndShadesTile) {
  for (int y = 0; y < kGlyphHeight; ++y) {
    SCOPED_TRACE(testing::Message() << "row " << y);
    EXPECT_EQ(Glyph(0xDB)[y], 0xFF);
    EXPECT_EQ(Glyph(0xDC)[y], y >= 7 ? 0xFF : 0x00);  // the VGA's halves: 7 rows and 9
    EXPECT_EQ(Glyph(0xDF)[y], y < 7 ? 0xFF : 0x00);
    EXPECT_EQ(Glyph(0xDD)[y], 0xF0);
    EXPECT_EQ(Glyph(0xDE)[y], 0x0F);
    // The pattern repeats every second row, also across the cell boundary (16 is even),
    // and each row is periodic across the cell's width.
    for (const int shade : {0xB0, 0xB1, 0xB2}) {
      const std::uint8_t bits = Glyph(shade)[y];
      EXPECT_EQ(bits, Glyph(shade)[y % 2]);
      EXPECT_EQ(bits >> 4, bits & 0x0F);
    }
  }
  // Light, medium and dark: a quarter, half and three quarters of the pixels set.
  const int expectedPixels[] = {32, 64, 96};
  for (int i = 0; i < 3; ++i) {
    int set = 0;
    for (const std::uint8_t bits : Glyph(0xB0 + i)) set += std::popcount(bits);
    EXPECT_EQ(set, expectedPixels[i]);
  }
}

TEST(VgaFont, BlanksAreBlankAndEveryOtherGlyphHasPixels) {
  for (int code = 0; code < 256; ++code) {
    int set = 0;
    for (const std::uint8_t bits : Glyph(code)) set += std::popcount(bits);
    const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(set == 0, blank) << "glyph 0x" << std::hex << code;
  }
}

}  // namespace
