// Exact colours and the palette on the virtual screen: the layer appears with the first exact
// cell, moves with scrolls and width changes, and goes with whole-screen clears and copies.
#include <gtest/gtest.h>

#include <array>

#include "console/screen_buffer.h"
#include "tests/support/console_fixture.h"

namespace {

constexpr ExactCellColors kOrangeOnNavy{MakeExactColor({0xFF, 0x80, 0x00}), MakeExactColor({0x00, 0x00, 0x40})};

// The virtual screen outlives a single test, so each test here must hand it back as the others
// expect it.
class ExactColorsTest : public ConsoleTest {
 protected:
  // The width goes back first, so that the clear fills a screen of the usual 80 columns; that
  // clear, given no exact colours, also drops the layer. The base class comes last.
  void TearDown() override {
    ScreenSetColumns(kScreenColumns);
    ScreenSetPalette(kVgaPalette);
    ScreenClear(0x07);
    ConsoleTest::TearDown();
  }
};

}  // namespace

TEST_F(ExactColorsTest, APlainScreenHasNoLayerAndTheFirstExactCellMakesIt) {
  ScreenClear(0x07);
  ScreenPutCell(3, 4, 'x', 0x1F);
  EXPECT_TRUE(VirtualScreen().exactColors.empty());
  EXPECT_EQ(ScreenRowExactColors(VirtualScreen(), 4), nullptr);

  // One exact cell is enough to make the layer for the whole screen: 80 x 25 = 2000 entries, in
  // which the cells without exact colours hold the empty value.
  ScreenPutCell(5, 4, 'y', 0x07, kOrangeOnNavy);
  EXPECT_EQ(VirtualScreen().exactColors.size(), 80u * 25u);
  EXPECT_EQ(CellExactColors(5, 4), kOrangeOnNavy);
  EXPECT_EQ(CellExactColors(3, 4), ExactCellColors{});
  EXPECT_EQ(RgbOfExactColor(CellExactColors(5, 4).foreground), (Rgb{0xFF, 0x80, 0x00}));
  // A plain write over it takes the exact colours away.
  ScreenPutCell(5, 4, 'z', 0x07);
  EXPECT_EQ(CellExactColors(5, 4), ExactCellColors{});
}

TEST_F(ExactColorsTest, TheLayerFollowsEveryCellOperation) {
  const struct {
    const char* what;
    void (*operation)();
    // Columns and rows count from 1, so 0 can match no cell the search below visits.
    int column, row;  // where the exact cell put at 10,5 is afterwards (0: gone)
    bool layerKept;
  } cases[] = {
      {"scroll", [] { ScreenScrollUp(0x07); }, 10, 4, true},
      {"row deleted above", [] { ScreenDeleteRow(2, 0x07); }, 10, 4, true},
      {"row deleted below", [] { ScreenDeleteRow(6, 0x07); }, 10, 5, true},
      {"its row deleted", [] { ScreenDeleteRow(5, 0x07); }, 0, 0, true},
      {"row cleared from it", [] { ScreenClearRowFrom(10, 5, 0x07); }, 0, 0, true},
      {"row cleared after it", [] { ScreenClearRowFrom(11, 5, 0x07); }, 10, 5, true},
      {"screen cleared", [] { ScreenClear(0x07); }, 0, 0, false},
      {"picture copied", [] {
         static const std::array<std::uint8_t, kScreenCellBytes> picture{};
         ScreenCopyCells(picture.data());
       }, 0, 0, false},
      {"wider", [] { ScreenSetColumns(132); }, 10, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from 80 columns without a layer, whatever the case before it left behind.
    ScreenSetColumns(kScreenColumns);
    ScreenClear(0x07);
    ScreenPutCell(10, 5, 'x', 0x07, kOrangeOnNavy);
    c.operation();
    EXPECT_EQ(VirtualScreen().exactColors.empty(), !c.layerKept);
    // The whole screen is searched, not just the expected place, so that a colour left behind at
    // 10,5 after a move counts as a second find.
    int found = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns(); ++column) {
        if (CellExactColors(column, row).Any()) {
          ++found;
          EXPECT_EQ(column, c.column);
          EXPECT_EQ(row, c.row);
          // The character must have moved together with its colours.
          EXPECT_EQ(CellChar(column, row), 'x');
        }
      }
    }
    EXPECT_EQ(found, c.column != 0 ? 1 : 0);
  }
}

TEST_F(ExactColorsTest, ClearsFillWithExactColoursWhenGivenThem) {
  ScreenClear(0x07, kOrangeOnNavy);
  EXPECT_EQ(CellExactColors(1, 1), kOrangeOnNavy);
  EXPECT_EQ(CellExactColors(80, 25), kOrangeOnNavy);
  // The clear takes in column 40 itself and leaves 39 alone.
  ScreenClearRowFrom(40, 3, 0x07);
  EXPECT_EQ(CellExactColors(39, 3), kOrangeOnNavy);
  EXPECT_EQ(CellExactColors(40, 3), ExactCellColors{});
  // A scroll brings its new row in without exact colours.
  ScreenScrollUp(0x07);
  EXPECT_EQ(CellExactColors(1, 25), ExactCellColors{});
  // This was row 25 before the scroll; its colours came up with it.
  EXPECT_EQ(CellExactColors(1, 24), kOrangeOnNavy);
}

TEST_F(ExactColorsTest, WidthChangesKeepTheLeftColumnsColours) {
  ScreenSetColumns(160);
  ScreenPutCell(80, 2, 'a', 0x07, kOrangeOnNavy);
  ScreenPutCell(150, 2, 'b', 0x07, kOrangeOnNavy);
  // Narrowing from 160 to 80 columns cuts off column 150 for good: widening to 255 afterwards
  // brings that column back without colours, while column 80, the last one kept, still has its
  // own.
  ScreenSetColumns(kScreenColumns);
  EXPECT_EQ(CellExactColors(80, 2), kOrangeOnNavy);
  EXPECT_EQ(VirtualScreen().exactColors.size(), 80u * 25u);
  ScreenSetColumns(255);
  EXPECT_EQ(CellExactColors(80, 2), kOrangeOnNavy);
  EXPECT_EQ(CellExactColors(150, 2), ExactCellColors{});
}

TEST_F(ExactColorsTest, APaletteChangeRedrawsEverything) {
  Palette grey = kVgaPalette;
  grey[1] = {0x30, 0x30, 0x30};
  // Takes what is pending, so that the next record holds the palette change alone.
  TakeScreenChanges(VirtualScreen());
  ScreenSetPalette(grey);
  EXPECT_EQ(VirtualScreen().palette[1], (Rgb{0x30, 0x30, 0x30}));
  // Row 1 is bit 0 and row 25 is bit 24, so this mask has all 25 rows set.
  EXPECT_EQ(TakeScreenChanges(VirtualScreen()).DirtyRows(), (1u << kScreenRows) - 1);
  ScreenSetPalette(grey);  // the same again changes nothing
  EXPECT_FALSE(TakeScreenChanges(VirtualScreen()).Any());
}
