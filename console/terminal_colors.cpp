// DOS attributes on terminals of every colour depth.
#include "console/terminal_colors.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "console/cp437.h"
#include "console/vga_palette.h"

namespace {

constexpr int kDirectColors = 1 << 24;

int PackedRgb(Rgb c) { return (c.r << 16) | (c.g << 8) | c.b; }

// Perceived brightness of a VGA colour (ITU-R BT.601 weights), 0..255000.
int Brightness(int dosColor) {
  const Rgb& c = kVgaPalette[dosColor & 15];
  return 299 * c.r + 587 * c.g + 114 * c.b;
}

// A distance between colours that weighs green over red over blue, as the eye does.
int ColorDistance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// With iCE colours bit 7 is part of the background (dark grey over black).
bool IsBlankCell(std::uint8_t ch, std::uint8_t attribute, bool iceColors) {
  const bool blankGlyph = ch == 0x00 || ch == 0x20 || ch == 0xFF;
  return blankGlyph && (attribute & (iceColors ? 0xF0 : 0x70)) == 0;
}

bool WideMode(TerminalColorMode mode) {
  return mode != TerminalColorMode::Eight && mode != TerminalColorMode::Monochrome;
}

// The background number of an attribute: bit 7 adds the bright half with iCE colours,
// where the mode has bright backgrounds.
int BackgroundNumber(std::uint8_t attribute, TerminalColorMode mode, bool iceColors) {
  const bool bit7 = (attribute & 0x80) != 0;
  return ((attribute >> 4) & 7) | (iceColors && bit7 && WideMode(mode) ? 8 : 0);
}

// Sixteen, Eight and Monochrome by VGA colour numbers (fg 0..15, bg 0..15; Eight and
// Monochrome take bg 0..7).
CellRendition NarrowRendition(int fg, int bg, bool blink, TerminalColorMode mode) {
  CellRendition r;
  r.blink = blink;
  switch (mode) {
    case TerminalColorMode::Sixteen:
      // Every fg/bg combination has its own pair.
      r.pair = 1 + bg * 16 + fg;
      r.foreground = DosToAnsi16(fg);
      r.background = DosToAnsi16(bg);
      break;
    case TerminalColorMode::Eight:
      // 64 pairs: pair 0 is black on black (the presenter tells ncurses so).
      bg &= 7;
      r.pair = bg * 8 + (fg & 7);
      r.foreground = DosToAnsi16(fg & 7);
      r.background = DosToAnsi16(bg);
      r.bold = fg >= 8;
      break;
    default:
      // Brightness is all there is: the bright colours bold, light grey plain, dark grey
      // and the dark colours dim, and a background lighter than its text turns the cell
      // round. A reversed cell is not dimmed: its field is the text colour then.
      bg &= 7;
      r.reverse = Brightness(bg) > Brightness(fg);
      r.bold = fg >= 9;
      r.dim = !r.reverse && fg != 7 && fg < 9;
      break;
  }
  return r;
}

// Direct and Xterm256 by the colours themselves.
CellRendition WideRendition(Rgb fg, Rgb bg, bool blink, int pair, TerminalColorMode mode) {
  CellRendition r;
  r.blink = blink;
  r.pair = pair;
  if (mode == TerminalColorMode::Direct) {
    r.foreground = PackedRgb(fg);
    r.background = PackedRgb(bg);
  } else {
    r.foreground = NearestXterm256(fg);
    r.background = NearestXterm256(bg);
  }
  return r;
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

int NearestVgaColor(Rgb color, bool darkOnly) {
  int best = 0;
  for (int i = 1; i < (darkOnly ? 8 : 16); ++i) {
    if (ColorDistance(color, kVgaPalette[i]) < ColorDistance(color, kVgaPalette[best])) best = i;
  }
  return best;
}

int NearestXterm256(Rgb color) {
  for (int dos = 0; dos < 16; ++dos) {
    if (kVgaPalette[dos] == color) return kDosToXterm256[dos];
  }
  constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
  auto nearestLevel = [&](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
    }
    return best;
  };
  const int r = nearestLevel(color.r), g = nearestLevel(color.g), b = nearestLevel(color.b);
  const Rgb cube{static_cast<std::uint8_t>(kCubeLevels[r]), static_cast<std::uint8_t>(kCubeLevels[g]),
                 static_cast<std::uint8_t>(kCubeLevels[b])};
  // The grey ramp: 232..255 are 8, 18, ..., 238.
  const int average = (color.r + color.g + color.b) / 3;
  const int step = std::clamp((average - 8 + 5) / 10, 0, 23);
  const auto level = static_cast<std::uint8_t>(8 + 10 * step);
  const Rgb grey{level, level, level};
  if (ColorDistance(color, grey) < ColorDistance(color, cube)) return 232 + step;
  return 16 + 36 * r + 6 * g + b;
}

CellRendition RenditionOf(std::uint8_t attribute, TerminalColorMode mode, bool iceColors, const Palette& palette) {
  int fg = attribute & 15;
  int bg = BackgroundNumber(attribute, mode, iceColors);
  const bool blink = (attribute & 0x80) != 0 && !iceColors;
  if (mode == TerminalColorMode::Direct || mode == TerminalColorMode::Xterm256) {
    return WideRendition(palette[fg], palette[bg], blink, 1 + bg * 16 + fg, mode);
  }
  if (palette != kVgaPalette) {
    fg = NearestVgaColor(palette[fg]);
    bg = NearestVgaColor(palette[bg], bg < 8);  // a dark background stays within pairs 1..128
  }
  return NarrowRendition(fg, bg, blink, mode);
}

CellRendition RenditionOfExact(std::uint8_t attribute, ExactCellColors exact, TerminalColorMode mode, bool iceColors,
                               const Palette& palette, bool brightBackgrounds) {
  const bool blink = (attribute & 0x80) != 0 && !iceColors;
  const Rgb fg = ShownForeground(palette, attribute & 15, exact);
  const Rgb bg = ShownBackground(palette, BackgroundNumber(attribute, mode, iceColors), exact);
  if (mode == TerminalColorMode::Direct || mode == TerminalColorMode::Xterm256) {
    return WideRendition(fg, bg, blink, kPairToAllocate, mode);
  }
  return NarrowRendition(NearestVgaColor(fg), NearestVgaColor(bg, !brightBackgrounds || !WideMode(mode)), blink,
                         mode);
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

std::string SgrForRendition(const CellRendition& r, TerminalColorMode mode) {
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

std::string SgrFor(std::uint8_t attribute, TerminalColorMode mode, bool iceColors) {
  return SgrForRendition(RenditionOf(attribute, mode, iceColors), mode);
}

std::string ScreenAsColoredText(const ScreenBuffer& screen, TerminalColorMode mode) {
  auto cellChar = [&screen](int column, int row) { return ScreenRowCells(screen, row)[(column - 1) * 2]; };
  auto cellAttr = [&screen](int column, int row) { return ScreenRowCells(screen, row)[(column - 1) * 2 + 1]; };
  auto lastShownColumn = [&](int row) {
    const ExactCellColors* exactColors = ScreenRowExactColors(screen, row);
    for (int column = screen.columns; column >= 1; --column) {
      if (!IsBlankCell(cellChar(column, row), cellAttr(column, row), screen.iceColors)) return column;
      if (exactColors != nullptr && exactColors[column - 1].background != kNoExactColor) return column;
    }
    return 0;
  };

  int lastRow = 0;
  for (int row = screen.rows; row >= 1 && lastRow == 0; --row) {
    if (lastShownColumn(row) > 0) lastRow = row;
  }
  // Rows written with blanks only still count down to the cursor, so the user's prompt
  // comes where the program's next line would have.
  const int cursorLine = screen.cursorColumn > 1 ? screen.cursorRow : screen.cursorRow - 1;
  lastRow = std::max(lastRow, cursorLine);

  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    const int lastColumn = lastShownColumn(row);
    const ExactCellColors* exactColors = ScreenRowExactColors(screen, row);
    int currentAttr = -1;
    ExactCellColors currentExact;
    for (int column = 1; column <= lastColumn; ++column) {
      const std::uint8_t attr = cellAttr(column, row);
      const ExactCellColors exact = exactColors != nullptr ? exactColors[column - 1] : ExactCellColors{};
      if (attr != currentAttr || exact != currentExact) {
        // A terminal's own SGR colours need no pairs: bright backgrounds are always there.
        text += SgrForRendition(exact.Any() ? RenditionOfExact(attr, exact, mode, screen.iceColors, screen.palette, true)
                                            : RenditionOf(attr, mode, screen.iceColors, screen.palette),
                                mode);
        currentAttr = attr;
        currentExact = exact;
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
