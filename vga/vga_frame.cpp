// Cells to pixels, one glyph row at a time.
#include "vga/vga_frame.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "vga/vga_fonts.h"

namespace {

std::array<std::uint32_t, 16> PixelsOf(const Palette& palette) {
  std::array<std::uint32_t, 16> pixels{};
  for (int i = 0; i < 16; ++i) pixels[i] = PixelOf(palette[i]);
  return pixels;
}

std::uint32_t ExactPixel(ExactColor color) { return color & 0xFFFFFFu; }

// Each glyph row's 8 bits as 8 whole-pixel masks, most significant bit leftmost, so a row is
// drawn as background ^ ((foreground ^ background) & mask) without a branch per pixel.
using GlyphRowMasks = std::array<std::array<std::uint32_t, kGlyphWidth>, 256>;
constexpr GlyphRowMasks MakeGlyphRowMasks() {
  GlyphRowMasks masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < kGlyphWidth; ++x) masks[bits][x] = (bits & (0x80 >> x)) != 0 ? 0xFFFFFFFFu : 0u;
  }
  return masks;
}
constexpr GlyphRowMasks kGlyphRowMasks = MakeGlyphRowMasks();

// Frame number of the 70 Hz clock at `ms`.
std::int64_t FrameAt(std::int64_t ms) { return ms * kVgaFramesPerSecond / 1000; }

}  // namespace

int FrameWidth(const FrameLook& look) { return kScreenColumns * look.cellWidth; }
int FrameHeight(const FrameLook& look) {
  return look.rows * (look.font != nullptr ? look.font->height : kGlyphHeight);
}

void RenderFrameRows(std::span<const std::uint8_t> cells, const FrameLook& look, int firstRow, int lastRow,
                     std::span<std::uint32_t> pixels) {
  const ScreenFont& font = look.font != nullptr ? *look.font : VgaFont();
  const int frameWidth = FrameWidth(look);
  const int cellWidth = look.cellWidth;
  // With 512 glyphs attribute bit 3 picks the second 256, so it is no colour.
  const bool secondHalfByBit3 = font.glyphCount == 512;
  const std::uint8_t foregroundMask = secondHalfByBit3 ? 0x07 : 0x0F;
  const int cursorLast = std::max(font.height - (kGlyphHeight - kCursorLastLine), 0);
  const int cursorFirst = std::max(font.height - (kGlyphHeight - kCursorFirstLine), 0);
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, look.rows);
  if (static_cast<int>(pixels.size()) < frameWidth * FrameHeight(look)) return;
  if (cells.size() < static_cast<std::size_t>(kScreenColumns * 2 * lastRow)) return;
  const std::array<std::uint32_t, 16> palettePixels = PixelsOf(look.palette);
  const bool haveExact = look.exactColors.size() >= static_cast<std::size_t>(kScreenColumns * lastRow);
  // A text row's cells are looked up once, then drawn a pixel row at a time across the
  // frame, so the pixels go out in the order they lie in memory.
  struct CellInk {
    const std::uint8_t* glyph;
    std::uint8_t shown;  // 0xFF, or 0 for a blinking cell in its hidden phase
    bool ninthRepeats;   // C0h-DFh repeat their eighth column in the ninth; others leave it blank
    std::uint32_t foreground, background;
  };
  std::array<CellInk, kScreenColumns> ink{};
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int offset = CellOffset(column, row);
      const std::uint8_t attribute = cells[offset + 1];
      const bool blinks = !look.iceColors && (attribute & 0x80) != 0;
      CellInk& cell = ink[static_cast<std::size_t>(column - 1)];
      cell.background = palettePixels[look.iceColors ? attribute >> 4 : (attribute >> 4) & 7];
      cell.foreground = palettePixels[attribute & foregroundMask];
      if (haveExact) {
        const ExactCellColors exact = look.exactColors[static_cast<std::size_t>(offset / 2)];
        if (exact.foreground != kNoExactColor) cell.foreground = ExactPixel(exact.foreground);
        if (exact.background != kNoExactColor) cell.background = ExactPixel(exact.background);
      }
      cell.shown = !blinks || look.blinkShown ? 0xFF : 0;
      const std::uint8_t ch = cells[offset];
      cell.glyph = font.Glyph(ch | (secondHalfByBit3 && (attribute & 0x08) != 0 ? 0x100 : 0));
      cell.ninthRepeats = ch >= 0xC0 && ch <= 0xDF;
    }
    const bool cursorInRow = look.cursorShown && look.cursorRow == row && look.cursorColumn >= 1 &&
                             look.cursorColumn <= kScreenColumns;
    std::uint32_t* line = pixels.data() + static_cast<std::size_t>((row - 1) * font.height) * frameWidth;
    for (int y = 0; y < font.height; ++y, line += frameWidth) {
      std::uint32_t* out = line;
      for (const CellInk& cell : ink) {
        const std::uint8_t bits = cell.glyph[y] & cell.shown;
        const std::uint32_t difference = cell.foreground ^ cell.background;
        const std::array<std::uint32_t, kGlyphWidth>& mask = kGlyphRowMasks[bits];
        // Made apart from `out`, which could alias the cell's colours, so that it vectorises.
        std::array<std::uint32_t, kGlyphWidth> eight;
        for (int x = 0; x < kGlyphWidth; ++x) eight[x] = cell.background ^ (difference & mask[x]);
        std::memcpy(out, eight.data(), sizeof(eight));
        if (cellWidth > kGlyphWidth) out[kGlyphWidth] = cell.ninthRepeats && (bits & 1) != 0 ? cell.foreground : cell.background;
        out += cellWidth;
      }
      // The cursor's lines are its cell's foreground all across, the ninth column too.
      if (cursorInRow && y >= cursorFirst && y <= cursorLast) {
        const CellInk& cell = ink[static_cast<std::size_t>(look.cursorColumn - 1)];
        std::fill_n(line + (look.cursorColumn - 1) * cellWidth, cellWidth, cell.foreground);
      }
    }
  }
}

bool BlinkShownAt(std::int64_t ms) { return (FrameAt(ms) / kBlinkHalfPeriodFrames) % 2 == 0; }

bool CursorShownAt(std::int64_t ms) { return (FrameAt(ms) / kCursorHalfPeriodFrames) % 2 == 0; }

std::int64_t NextPhaseChangeMs(std::int64_t ms) {
  const std::int64_t nextFrame = (FrameAt(ms) / kCursorHalfPeriodFrames + 1) * kCursorHalfPeriodFrames;
  // The first whole millisecond whose frame number has reached `nextFrame`.
  return (nextFrame * 1000 + kVgaFramesPerSecond - 1) / kVgaFramesPerSecond;
}

bool ScreenHasBlinkingCells(std::span<const std::uint8_t> cells) {
  for (std::size_t offset = 1; offset < cells.size(); offset += 2) {
    if ((cells[offset] & 0x80) != 0) return true;
  }
  return false;
}
