// How a DOS text attribute is shown on a terminal of a given colour depth: the colour pair
// and terminal colours the presenter defines, and the plain SGR form used to leave the last
// screen behind in the user's terminal.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen_buffer.h"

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
// Monochrome have no bright backgrounds and show the dark one.
CellRendition RenditionOf(std::uint8_t attribute, TerminalColorMode mode, bool iceColors = false);

// Highest pair number the mode uses (pairs 1..n, or 0..63 in Eight).
int HighestPairUsed(TerminalColorMode mode, bool iceColors = false);

// The SGR sequence that sets all of the attribute's rendition at once ("\x1b[0;...m").
std::string SgrFor(std::uint8_t attribute, TerminalColorMode mode, bool iceColors = false);

// The screen as lines of UTF-8 text with SGR colours, down to its last row that shows
// anything; trailing blank cells of a row are left out. Every line ends with a colour reset,
// an erase to its end and "\n"; the text ends with an erase below.
std::string ScreenAsColoredText(const ScreenBuffer& screen, TerminalColorMode mode);
