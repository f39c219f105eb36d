// The text console: cursor, colours and writes that go straight into the virtual screen
// with the DOS console rules (CR, LF, BS and BEL act, every other code shows its glyph).
#pragma once

#include <cstdint>
#include <string_view>

// Cursor position, 1-based. Off-screen positions are ignored.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();

// Colours. A text colour of 16 or more becomes (value mod 16) with blink.
void SetTextColor(int color);
void SetTextBackground(int color);  // 0..7
std::uint8_t TextAttribute();
void SetTextAttribute(std::uint8_t attribute);

// Blanks in the current attribute, cursor to 1,1.
void ClearScreen();
// Deletes the cursor's row: rows below move up, the last row is blank in the current attribute.
void DeleteLine();

void WriteChar(std::uint8_t code);
// Shows `code` as its glyph even when it is CR, LF, BS or BEL: text taken from a file.
void WriteGlyph(std::uint8_t code);
void WriteString(std::string_view text);
void WriteInteger(long value);
void WriteLineEnd();  // CR LF

// Cursor shapes: hidden (start line 32h, end line 0) and the normal one (lines 6 and 7).
void HideCursor();
void RestoreCursor();

// Takes over the attribute under the cursor (without blink) as the current attribute;
// run once at start-up.
void ResetTextConsoleState();
