// Cells to pixels, one glyph row at a time.
#include "vga/vga_frame.h"

#include <algorithm>

#include "vga/vga_fonts.h"

namespace {

std::array<std::uint32_t, 16> PixelsOf(const Palette& palette) {
  std::array<std::uint32_t, 16> pixels{};
  for (int i = 0; i < 16; ++i) pixels[i] = PixelOf(palette[i]);
  return pixels;
}

std::uint32_t ExactPixel(ExactColor color) { return color & 0xFFFFFFu; }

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
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int offset = CellOffset(column, row);
      const std::uint8_t attribute = cells[offset + 1];
      const bool blinks = !look.iceColors && (attribute & 0x80) != 0;
      std::uint32_t background = palettePixels[look.iceColors ? attribute >> 4 : (attribute >> 4) & 7];
      std::uint32_t foreground = palettePixels[attribute & foregroundMask];
      if (haveExact) {
        const ExactCellColors exact = look.exactColors[static_cast<std::size_t>(offset / 2)];
        if (exact.foreground != kNoExactColor) foreground = ExactPixel(exact.foreground);
        if (exact.background != kNoExactColor) background = ExactPixel(exact.background);
      }
      const bool textShown = !blinks || look.blinkShown;
      const bool cursorHere = look.cursorShown && look.cursorColumn == column && look.cursorRow == row;
      const std::uint8_t ch = cells[offset];
      const std::uint8_t* glyph = font.Glyph(ch | (secondHalfByBit3 && (attribute & 0x08) != 0 ? 0x100 : 0));
      // The ninth column: the eighth again for the line graphics, blank otherwise.
      const bool ninthRepeats = ch >= 0xC0 && ch <= 0xDF;
      std::uint32_t* out = pixels.data() + (row - 1) * font.height * frameWidth + (column - 1) * cellWidth;
      for (int y = 0; y < font.height; ++y, out += frameWidth) {
        std::uint8_t bits = textShown ? glyph[y] : 0;
        const bool cursorLine = cursorHere && y >= cursorFirst && y <= cursorLast;
        if (cursorLine) bits = 0xFF;
        for (int x = 0; x < kGlyphWidth; ++x) out[x] = (bits & (0x80 >> x)) != 0 ? foreground : background;
        if (cellWidth > kGlyphWidth)
          out[kGlyphWidth] = cursorLine || (ninthRepeats && (bits & 1) != 0) ? foreground : background;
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
