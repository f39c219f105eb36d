// Cells to pixels, one glyph row at a time.
#include "vga/vga_frame.h"

#include <algorithm>

namespace {

constexpr std::array<std::uint32_t, 16> MakePixels() {
  std::array<std::uint32_t, 16> pixels{};
  for (int i = 0; i < 16; ++i) pixels[i] = PixelOf(kVgaPalette[i]);
  return pixels;
}
constexpr std::array<std::uint32_t, 16> kPixels = MakePixels();

// Frame number of the 70 Hz clock at `ms`.
std::int64_t FrameAt(std::int64_t ms) { return ms * kVgaFramesPerSecond / 1000; }

}  // namespace

void RenderFrameRows(std::span<const std::uint8_t, kScreenCellBytes> cells, const FrameLook& look, int firstRow,
                     int lastRow, std::span<std::uint32_t, kFramePixels> pixels) {
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, kScreenRows);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int offset = CellOffset(column, row);
      const std::uint8_t attribute = cells[offset + 1];
      const bool blinks = !look.iceColors && (attribute & 0x80) != 0;
      const std::uint32_t background = kPixels[look.iceColors ? attribute >> 4 : (attribute >> 4) & 7];
      const std::uint32_t foreground = kPixels[attribute & 0x0F];
      const bool textShown = !blinks || look.blinkShown;
      const bool cursorHere = look.cursorShown && look.cursorColumn == column && look.cursorRow == row;
      const Glyph& glyph = kVgaFont[cells[offset]];
      std::uint32_t* out = pixels.data() + (row - 1) * kGlyphHeight * kFrameWidth + (column - 1) * kGlyphWidth;
      for (int y = 0; y < kGlyphHeight; ++y, out += kFrameWidth) {
        std::uint8_t bits = textShown ? glyph[y] : 0;
        if (cursorHere && y >= kCursorFirstLine && y <= kCursorLastLine) bits = 0xFF;
        for (int x = 0; x < kGlyphWidth; ++x) out[x] = (bits & (0x80 >> x)) != 0 ? foreground : background;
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

bool ScreenHasBlinkingCells(std::span<const std::uint8_t, kScreenCellBytes> cells) {
  for (int offset = 1; offset < kScreenCellBytes; offset += 2) {
    if ((cells[offset] & 0x80) != 0) return true;
  }
  return false;
}
