// How a DOS text attribute is shown on a terminal of a given colour depth: the colour pair
// and terminal colours the presenter defines, and the plain SGR form used to leave the last
// screen behind in the user's terminal.
#pragma once

#include <cstdint>
#include <string>

#include "console/exact_colors.h"
#include "console/screen_buffer.h"
#include "console/vga_palette.h"

enum class TerminalColorMode {
  Monochrome,  // no colours: bold, plain or dim by brightness, reverse for a lighter background
  Eight,       // 8 colours in 64 pairs, bold for the bright half
  Sixteen,     // the terminal's 16 colours (brown is the theme's yellow)
  Xterm256,    // fixed xterm-256 indices nearest to the VGA colours
  Direct,      // the VGA RGB values themselves
};

// The best mode a terminal with `colors` colours and `colorPairs` pairs can show.
TerminalColorMode ChooseColorMode(int colors, int colorPairs);

struct CellRendition {
  int pair = 0;        // colour pair number (0 in Monochrome; in Eight, pair 0 is black on black)
  int foreground = 0;  // terminal colour: index, or 0xRRGGBB in Direct
  int background = 0;
  bool bold = false;
  bool dim = false;  // only in Monochrome; ignored where the terminal has no dim mode
  bool blink = false;
  bool reverse = false;
};

// `attribute`: bits 0-3 foreground, 4-6 background, 7 blink. With `iceColors` bit 7 makes
// the background bright (colours 8-15, pairs 129-256) and nothing blinks; Eight and
// Monochrome have no bright backgrounds and show the dark one. `palette` is what the colour
// numbers show: Direct shows it exactly, Xterm256 the nearest of the cube and grey ramp,
// the others the nearest VGA colour (each attribute keeps a pair of 1..256 or 0..63).
CellRendition RenditionOf(std::uint8_t attribute, TerminalColorMode mode, bool iceColors = false,
                          const Palette& palette = kVgaPalette);

// The pair of a Direct or Xterm256 rendition of exact colours: the presenter finds a pair
// for its foreground and background itself.
inline constexpr int kPairToAllocate = -1;

// A cell with exact colours over its attribute (either colour may be absent). Direct shows
// them exactly and Xterm256 the nearest index, both with kPairToAllocate; the other modes
// show the nearest VGA colours through the attributes' pairs (a bright background only with
// `brightBackgrounds`: the terminal has the pairs 129-256).
CellRendition RenditionOfExact(std::uint8_t attribute, ExactCellColors exact, TerminalColorMode mode, bool iceColors,
                               const Palette& palette, bool brightBackgrounds);

// The VGA colour (0..15, or 0..7 with `darkOnly`) nearest to `color`.
int NearestVgaColor(Rgb color, bool darkOnly = false);
// The xterm-256 index nearest to `color` in the colour cube or grey ramp; the VGA colours
// give their table entries (kDosToXterm256).
int NearestXterm256(Rgb color);

// Highest pair number the mode uses (pairs 1..n, or 0..63 in Eight).
int HighestPairUsed(TerminalColorMode mode, bool iceColors = false);

// The SGR sequence that sets all of the attribute's rendition at once ("\x1b[0;...m").
std::string SgrFor(std::uint8_t attribute, TerminalColorMode mode, bool iceColors = false);
std::string SgrForRendition(const CellRendition& rendition, TerminalColorMode mode);

// The screen as lines of UTF-8 text with SGR colours (its palette and exact colours too), down to its last row that shows
// anything; trailing blank cells of a row are left out. Every line ends with a colour reset,
// an erase to its end and "\n"; the text ends with an erase below.
std::string ScreenAsColoredText(const ScreenBuffer& screen, TerminalColorMode mode);
