// The virtual 80x25 colour text screen: 4000 bytes of character/attribute cells laid out
// like colour text video memory, plus the hardware cursor (wider or taller only while art
// asks for it). Everything that draws (the text
// console, picture copies, the ANSI driver) acts on this one buffer; the presenter mirrors it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/exact_colors.h"
#include "console/screen_changes.h"
#include "console/screen_font.h"
#include "console/screen_geometry.h"
#include "console/vga_palette.h"

struct ScreenBuffer {
  // Row by row from the top, two bytes a cell: character code, then attribute
  // (bits 0-3 foreground, 4-6 background, 7 blink).
  std::array<std::uint8_t, kScreenCellBytes> cells{};
  int cursorColumn = 1;  // 1..80
  int cursorRow = 1;     // 1..rows
  bool cursorVisible = true;
  unsigned pendingBells = 0;      // bells rung since the presenter last looked
  std::uint64_t changeCount = 0;  // bumped by every change, so the presenter can skip idle frames
  ScreenChanges changes;          // rows changed since the presenter last took them

  // Wide or tall art: while the ANSI display shows it, the screen has `columns` (81..65,535)
  // cells a row or `rows` (26..50: the VGA's 80x50 and the EGA's 80x43 text modes) rows,
  // kept in `wideCells`; otherwise 80x25, in `cells`, and `wideCells` is empty.
  int columns = kScreenColumns;
  int rows = kScreenRows;
  std::vector<std::uint8_t> wideCells;
  // The first column a presenter narrower than `columns` shows; it keeps it in range.
  int viewColumn = 1;
  // iCE colours: attribute bit 7 selects a bright background (colours 8-15), not blink.
  bool iceColors = false;
  // The font, letter spacing and aspect the art asks of a pixel display.
  ScreenArtLook artLook;
  // What the attributes' colour numbers show: VGA's, or the palette an art file brings.
  Palette palette = kVgaPalette;
  // Exact colours, one entry a cell in the layout of the cells in use; empty while no cell
  // has any (a screen cleared or copied whole drops them).
  std::vector<ExactCellColors> exactColors;
};

// Art documents reach 65,535 columns; ANSI art's SAUCE width stops at 255 (kSauceWidestScreen).
inline constexpr int kWidestScreenColumns = 65535;
inline constexpr int kTallestScreenRows = 50;

// The one screen of the process.
ScreenBuffer& VirtualScreen();

// The changes since the last call, for a presenter that sends only what changed; the record
// starts afresh.
ScreenChanges TakeScreenChanges(ScreenBuffer& screen);

// The cells of a row (1..rows) of whatever width the screen has.
const std::uint8_t* ScreenRowCells(const ScreenBuffer& screen, int row);

// The exact colours of a row's cells, or nullptr when the screen has none.
const ExactCellColors* ScreenRowExactColors(const ScreenBuffer& screen, int row);

// The width the writers wrap and clamp at: 80, or the wide art's while it is shown.
int ScreenColumns();
// Sets the width (80..65,535; anything else is 80). The left 80 columns carry over both ways,
// the new ones are blank, the cursor column is clamped; everything is redrawn.
void ScreenSetColumns(int columns);
// The number of rows (25..50; anything else is 25), kept as the width is: the top rows
// carry over both ways, the cursor row is clamped, everything is redrawn.
int ScreenRowCount();
void ScreenSetRows(int rows);
void ScreenSetViewColumn(int column);
void ScreenSetIceColors(bool on);
void ScreenSetArtLook(ScreenArtLook look);
// The palette (VGA's again with kVgaPalette); every cell is redrawn when it changes.
void ScreenSetPalette(const Palette& palette);

std::uint8_t CellChar(int column, int row);
std::uint8_t CellAttr(int column, int row);
ExactCellColors CellExactColors(int column, int row);

// Primitive operations shared by the text console and the ANSI driver. They do not move the
// cursor unless they say so.
void ScreenPutCell(int column, int row, std::uint8_t ch, std::uint8_t attr);
void ScreenPutCell(int column, int row, std::uint8_t ch, std::uint8_t attr, ExactCellColors exact);
void ScreenScrollUp(std::uint8_t fillAttr);                           // rows 2.. move up, the last blank
void ScreenClear(std::uint8_t fillAttr, ExactCellColors fillExact = {});  // all cells blank, cursor unchanged
void ScreenDeleteRow(int row, std::uint8_t fillAttr);                 // rows below move up, the last blank
void ScreenClearRowFrom(int column, int row, std::uint8_t fillAttr,
                        ExactCellColors fillExact = {});  // to the last column
void ScreenSetCursor(int column, int row);                            // clamps nothing: callers validate
void ScreenCopyCells(const std::uint8_t* cells4000);                  // whole-screen block copy (80x25)
void ScreenSetCursorVisible(bool visible);
void ScreenRingBell();

// The writers' cursor rules. A line feed goes down one row, the column kept; on row 25 the
// screen scrolls instead, the new row blank in `fillAttr`.
void ScreenLineFeed(std::uint8_t fillAttr);
// `ch` at the cursor, which moves right. Writing the last column (80, or the wide art's)
// moves it to column 1 of the next row at once (scrolling on row 25, the new row in
// `attr`); with `wrap` off it stays on the last column and the next glyph overwrites it.
void ScreenPutGlyph(std::uint8_t ch, std::uint8_t attr, bool wrap);
// The same with exact colours for the glyph, and the attribute a row scrolled in by the
// wrap is blank in given apart.
void ScreenPutGlyph(std::uint8_t ch, std::uint8_t attr, ExactCellColors exact, bool wrap, std::uint8_t scrollFillAttr);
