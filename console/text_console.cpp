// The text console over the virtual screen, with the DOS console's control characters and
// its scrolling at the bottom row.
#include "console/text_console.h"

#include <string>

#include "console/ctrl_break.h"
#include "console/screen_buffer.h"

namespace {

// Bit 7 is blink, bits 4-6 the background and bits 0-3 the foreground; the writes, clears and line
// feeds below pass it on.
std::uint8_t g_textAttr = 0x07;

// Leaves the break check to its callers, so WriteString checks once per string and not once per
// character.
void WriteOne(std::uint8_t code) {
  auto& screen = VirtualScreen();
  switch (code) {
    case 13:
      ScreenSetCursor(1, screen.cursorRow);
      break;
    case 10:
      ScreenLineFeed(g_textAttr);
      break;
    case 8:
      // Backspace only moves the cursor: no blank is written, and in column 1 nothing happens.
      if (screen.cursorColumn > 1) ScreenSetCursor(screen.cursorColumn - 1, screen.cursorRow);
      break;
    case 7:
      ScreenRingBell();
      break;
    default:
      ScreenPutGlyph(code, g_textAttr, true);
      break;
  }
}

}  // namespace

void MoveCursor(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > ScreenRowCount()) return;
  ScreenSetCursor(column, row);
}

int CursorColumn() { return VirtualScreen().cursorColumn; }
int CursorRow() { return VirtualScreen().cursorRow; }

void SetTextColor(int color) {
  std::uint8_t foreground = static_cast<std::uint8_t>(color & 0x0F);
  // Blink is decided anew on each call, since the mask below keeps only the background: over 0x17,
  // colour 20 gives 0x84 and then 0x94, and a later colour 4 gives 0x14.
  if (color >= 16) foreground |= 0x80;
  g_textAttr = static_cast<std::uint8_t>((g_textAttr & 0x70) | foreground);
}

void SetTextBackground(int color) {
  // Foreground and blink stay; the colour is cut to three bits, so 9 over 0x07 gives 0x17.
  g_textAttr = static_cast<std::uint8_t>((g_textAttr & 0x8F) | ((color & 0x07) << 4));
}

std::uint8_t TextAttribute() { return g_textAttr; }
void SetTextAttribute(std::uint8_t attribute) { g_textAttr = attribute; }

void ClearScreen() {
  CheckBreak();
  ScreenClear(g_textAttr);
  ScreenSetCursor(1, 1);
}

void DeleteLine() {
  CheckBreak();
  ScreenDeleteRow(VirtualScreen().cursorRow, g_textAttr);
}

void WriteChar(std::uint8_t code) {
  CheckBreak();
  WriteOne(code);
}

void WriteGlyph(std::uint8_t code) {
  CheckBreak();
  ScreenPutGlyph(code, g_textAttr, true);
}

void WriteString(std::string_view text) {
  CheckBreak();
  for (char c : text) WriteOne(static_cast<std::uint8_t>(c));
}

void WriteInteger(long value) { WriteString(std::to_string(value)); }

void WriteLineEnd() { WriteString("\r\n"); }

void HideCursor() { ScreenSetCursorVisible(false); }
void RestoreCursor() { ScreenSetCursorVisible(true); }

void ResetTextConsoleState() {
  const auto& screen = VirtualScreen();
  // Reads the cell at the cursor, so the cursor must already be in its starting place.
  g_textAttr = static_cast<std::uint8_t>(CellAttr(screen.cursorColumn, screen.cursorRow) & 0x7F);
}
