// DOS attributes on terminals of every colour depth.
#include "console/terminal_colors.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/vga_palette.h"

namespace {

constexpr int kDirectColors = 1 << 24;

int PackedRgb(int dosColor) {
  const Rgb& c = kVgaPalette[dosColor & 15];
  return (c.r << 16) | (c.g << 8) | c.b;
}

// Perceived brightness of a VGA colour (ITU-R BT.601 weights), 0..255000.
int Brightness(int dosColor) {
  const Rgb& c = kVgaPalette[dosColor & 15];
  return 299 * c.r + 587 * c.g + 114 * c.b;
}

// With iCE colours bit 7 is part of the background (dark grey over black).
bool IsBlankCell(std::uint8_t ch, std::uint8_t attribute, bool iceColors) {
  const bool blankGlyph = ch == 0x00 || ch == 0x20 || ch == 0xFF;
  return blankGlyph && (attribute & (iceColors ? 0xF0 : 0x70)) == 0;
}

}  // namespace

TerminalColorMode ChooseColorMode(int colors, int colorPairs) {
  // Pairs 1..128 cover every foreground over the eight backgrounds.
  if (colorPairs > 128) {
    if (colors >= kDirectColors) return TerminalColorMode::Direct;
    if (colors >= 256) return TerminalColorMode::Xterm256;
    if (colors >= 16) return TerminalColorMode::Sixteen;
  }
  if (colors >= 8 && colorPairs >= 64) return TerminalColorMode::Eight;
  return TerminalColorMode::Monochrome;
}

CellRendition RenditionOf(std::uint8_t attribute, TerminalColorMode mode, bool iceColors) {
  const int fg = attribute & 15;
  const bool bit7 = (attribute & 0x80) != 0;
  const bool wideMode = mode != TerminalColorMode::Eight && mode != TerminalColorMode::Monochrome;
  const int bg = ((attribute >> 4) & 7) | (iceColors && bit7 && wideMode ? 8 : 0);
  CellRendition r;
  r.blink = bit7 && !iceColors;
  // With 16 or more colours every fg/bg combination has its own pair.
  const int widePair = 1 + bg * 16 + fg;
  switch (mode) {
    case TerminalColorMode::Direct:
      r.pair = widePair;
      r.foreground = PackedRgb(fg);
      r.background = PackedRgb(bg);
      break;
    case TerminalColorMode::Xterm256:
      r.pair = widePair;
      r.foreground = kDosToXterm256[fg];
      r.background = kDosToXterm256[bg];
      break;
    case TerminalColorMode::Sixteen:
      r.pair = widePair;
      r.foreground = DosToAnsi16(fg);
      r.background = DosToAnsi16(bg);
      break;
    case TerminalColorMode::Eight:
      // 64 pairs: pair 0 is black on black (the presenter tells ncurses so).
      r.pair = bg * 8 + (fg & 7);
      r.foreground = DosToAnsi16(fg & 7);
      r.background = DosToAnsi16(bg);
      r.bold = fg >= 8;
      break;
    case TerminalColorMode::Monochrome:
      // Brightness is all there is: the bright colours bold, light grey plain, dark grey
      // and the dark colours dim, and a background lighter than its text turns the cell
      // round. A reversed cell is not dimmed: its field is the text colour then.
      r.reverse = Brightness(bg) > Brightness(fg);
      r.bold = fg >= 9;
      r.dim = !r.reverse && fg != 7 && fg < 9;
      break;
  }
  return r;
}

int HighestPairUsed(TerminalColorMode mode, bool iceColors) {
  switch (mode) {
    case TerminalColorMode::Monochrome:
      return 0;
    case TerminalColorMode::Eight:
      return 63;
    default:
      return iceColors ? 256 : 128;
  }
}

std::string SgrFor(std::uint8_t attribute, TerminalColorMode mode, bool iceColors) {
  const CellRendition r = RenditionOf(attribute, mode, iceColors);
  std::string sgr = "\x1b[0";
  auto add = [&sgr](const std::string& part) { sgr += ';' + part; };
  switch (mode) {
    case TerminalColorMode::Direct: {
      auto rgb = [](int v) {
        return std::to_string((v >> 16) & 255) + ';' + std::to_string((v >> 8) & 255) + ';' + std::to_string(v & 255);
      };
      add("38;2;" + rgb(r.foreground));
      add("48;2;" + rgb(r.background));
      break;
    }
    case TerminalColorMode::Xterm256:
      add("38;5;" + std::to_string(r.foreground));
      add("48;5;" + std::to_string(r.background));
      break;
    case TerminalColorMode::Sixteen:
      add(std::to_string(r.foreground < 8 ? 30 + r.foreground : 90 + r.foreground - 8));
      add(std::to_string(r.background < 8 ? 40 + r.background : 100 + r.background - 8));
      break;
    case TerminalColorMode::Eight:
      add(std::to_string(30 + r.foreground));
      add(std::to_string(40 + r.background));
      break;
    case TerminalColorMode::Monochrome:
      break;
  }
  if (r.bold) add("1");
  if (r.dim) add("2");
  if (r.blink) add("5");
  if (r.reverse) add("7");
  return sgr + 'm';
}

std::string ScreenAsColoredText(const ScreenBuffer& screen, TerminalColorMode mode) {
  auto cellChar = [&screen](int column, int row) { return ScreenRowCells(screen, row)[(column - 1) * 2]; };
  auto cellAttr = [&screen](int column, int row) { return ScreenRowCells(screen, row)[(column - 1) * 2 + 1]; };
  auto lastShownColumn = [&](int row) {
    for (int column = screen.columns; column >= 1; --column) {
      if (!IsBlankCell(cellChar(column, row), cellAttr(column, row), screen.iceColors)) return column;
    }
    return 0;
  };

  int lastRow = 0;
  for (int row = kScreenRows; row >= 1 && lastRow == 0; --row) {
    if (lastShownColumn(row) > 0) lastRow = row;
  }
  // Rows written with blanks only still count down to the cursor, so the user's prompt
  // comes where the program's next line would have.
  const int cursorLine = screen.cursorColumn > 1 ? screen.cursorRow : screen.cursorRow - 1;
  lastRow = std::max(lastRow, cursorLine);

  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    const int lastColumn = lastShownColumn(row);
    int currentAttr = -1;
    for (int column = 1; column <= lastColumn; ++column) {
      const std::uint8_t attr = cellAttr(column, row);
      if (attr != currentAttr) {
        text += SgrFor(attr, mode, screen.iceColors);
        currentAttr = attr;
      }
      AppendUtf8(text, Cp437ToUnicode(cellChar(column, row)));
    }
    // The rest of each row, and the rows below, may still hold what a child program drew
    // on the normal screen: erased, so the text stands as the screen showed it.
    text += "\x1b[0m\x1b[K\n";
  }
  if (!text.empty()) text += "\x1b[J";
  return text;
}
