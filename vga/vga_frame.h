// The 80x25 text screen drawn as the VGA draws it: 8x16 cells into a 640x400 picture (or
// 9-pixel cells into 720, or another font's height), the 16 palette colours (the VGA's
// unless the art brings its own) and exact 24-bit colours, blink (or iCE bright
// backgrounds) and the underline cursor. Pure: the window and the screenshots both draw
// through it.
#pragma once

#include <cstdint>
#include <span>

#include "console/exact_colors.h"
#include "console/screen_buffer.h"
#include "console/screen_font.h"
#include "console/vga_palette.h"

// The VGA's own cell: 8x16 (and a ninth blank or repeated column in the 720-pixel mode).
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kNineDotWidth = 9;

// The frame of the default cell.
constexpr int kFrameWidth = kScreenColumns * kGlyphWidth;  // 640
constexpr int kFrameHeight = kScreenRows * kGlyphHeight;   // 400
constexpr int kFramePixels = kFrameWidth * kFrameHeight;

// A pixel as 0x00RRGGBB (SDL's XRGB8888).
constexpr std::uint32_t PixelOf(const Rgb& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

struct FrameLook {
  bool blinkShown = true;            // blinking cells show their foreground in this phase
  bool iceColors = false;            // attribute bit 7 is a bright background, not blink
  bool cursorShown = false;          // draw the underline cursor (visible and in its lit phase)
  int cursorColumn = 1;              // 1..80
  int cursorRow = 1;                 // 1..rows
  int rows = kScreenRows;            // 25, or the 50 (43) of the VGA's (EGA's) 8x8 text mode
  const ScreenFont* font = nullptr;  // nothing for the IBM VGA 8x16
  // 9: the 720-pixel mode, whose ninth column is blank but for C0h-DFh, which repeat
  // their eighth so that lines and blocks join.
  int cellWidth = kGlyphWidth;
  Palette palette = kVgaPalette;  // what the attributes' colour numbers show
  // The cells' exact colours, 80 x rows in the cells' layout, or empty for none.
  std::span<const ExactCellColors> exactColors;
};

// The frame `look` draws: 80 cells of its width by its rows of its font's height.
int FrameWidth(const FrameLook& look);
int FrameHeight(const FrameLook& look);

// The underline cursor's pixel rows in a cell (the BIOS's lines 6-7 on a 16-line font);
// other heights put it as far from the bottom.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;

// Draws screen rows `firstRow`..`lastRow` (1..look.rows) of the 80 x look.rows cells (4000
// bytes for 25 rows) into `pixels` (FrameWidth x FrameHeight, row-major; at least that many).
void RenderFrameRows(std::span<const std::uint8_t> cells, const FrameLook& look, int firstRow, int lastRow,
                     std::span<std::uint32_t> pixels);
inline void RenderFrame(std::span<const std::uint8_t> cells, const FrameLook& look, std::span<std::uint32_t> pixels) {
  RenderFrameRows(cells, look, 1, look.rows, pixels);
}

// VGA timing at 70 frames a second: blinking text is shown 16 frames and hidden 16, the
// cursor lit 8 and dark 8.
constexpr int kVgaFramesPerSecond = 70;
constexpr int kBlinkHalfPeriodFrames = 16;
constexpr int kCursorHalfPeriodFrames = 8;
bool BlinkShownAt(std::int64_t ms);
bool CursorShownAt(std::int64_t ms);
// The first millisecond after `ms` at which the cursor or blink phase changes (the
// cursor's half period divides the blink's, so this covers both).
std::int64_t NextPhaseChangeMs(std::int64_t ms);

// True when some cell blinks (attribute bit 7 outside iCE mode): only then does the frame
// change with the blink phase.
bool ScreenHasBlinkingCells(std::span<const std::uint8_t> cells);
