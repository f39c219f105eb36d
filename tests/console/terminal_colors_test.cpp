// DOS attributes on terminals of each colour depth: the mode chosen, the colour pairs and
// colours defined for every attribute, and the screen left behind as SGR text at the end.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/screen_buffer.h"
#include "console/terminal_colors.h"
#include "console/vga_palette.h"

namespace {

TEST(TerminalColors, ModeForTheTerminal) {
  const struct {
    int colors, pairs;
    TerminalColorMode expected;
  } cases[] = {
      {1 << 24, 65536, TerminalColorMode::Direct},  // xterm-direct
      {256, 65536, TerminalColorMode::Xterm256},    // xterm-256color, tmux-256color
      {256, 32767, TerminalColorMode::Xterm256},   {16, 256, TerminalColorMode::Sixteen},  // xterm-16color
      {8, 64, TerminalColorMode::Eight},                                                   // linux, screen, xterm
      {256, 64, TerminalColorMode::Eight},  // too few pairs for 16 foregrounds
      {16, 128, TerminalColorMode::Eight},  // pairs 1..128 need 129
      {8, 63, TerminalColorMode::Monochrome},      {0, 0, TerminalColorMode::Monochrome},  // vt100
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColorMode(c.colors, c.pairs), c.expected) << c.colors << " colours, " << c.pairs << " pairs";
  }
}

constexpr TerminalColorMode kColorModes[] = {TerminalColorMode::Eight, TerminalColorMode::Sixteen,
                                             TerminalColorMode::Xterm256, TerminalColorMode::Direct};

TEST(TerminalColors, OnePairPerColourCombinationWithinTheLimit) {
  for (TerminalColorMode mode : kColorModes) {
    std::set<int> pairs;
    for (int attribute = 0; attribute < 128; ++attribute) {
      const CellRendition r = RenditionOf(static_cast<std::uint8_t>(attribute), mode);
      EXPECT_GE(r.pair, 0);
      EXPECT_LE(r.pair, HighestPairUsed(mode));
      pairs.insert(r.pair);
      // Blink changes the attributes only, never the pair.
      const CellRendition blinking = RenditionOf(static_cast<std::uint8_t>(attribute | 0x80), mode);
      EXPECT_EQ(blinking.pair, r.pair);
      EXPECT_TRUE(blinking.blink);
      EXPECT_FALSE(r.blink);
    }
    EXPECT_EQ(pairs.size(), mode == TerminalColorMode::Eight ? 64u : 128u);
  }
  // Only pair 0 is undefinable, and the 8-colour scheme makes it black on black.
  EXPECT_EQ(RenditionOf(0x00, TerminalColorMode::Eight).pair, 0);
  EXPECT_GE(RenditionOf(0x00, TerminalColorMode::Xterm256).pair, 1);
}

// The end-to-end harness reads colours back through DosColorOfTerminalIndex: every
// indexed mode must land on the very DOS colour it started from.
TEST(TerminalColors, IndexedColoursReadBackAsTheirDosColour) {
  for (TerminalColorMode mode : {TerminalColorMode::Sixteen, TerminalColorMode::Xterm256}) {
    for (int attribute = 0; attribute < 128; ++attribute) {
      const CellRendition r = RenditionOf(static_cast<std::uint8_t>(attribute), mode);
      EXPECT_EQ(DosColorOfTerminalIndex(r.foreground), attribute & 15) << attribute;
      EXPECT_EQ(DosColorOfTerminalIndex(r.background), attribute >> 4) << attribute;
      EXPECT_FALSE(r.bold);
    }
  }
  for (int attribute = 0; attribute < 128; ++attribute) {
    const CellRendition r = RenditionOf(static_cast<std::uint8_t>(attribute), TerminalColorMode::Eight);
    EXPECT_EQ(DosColorOfTerminalIndex(r.foreground), attribute & 7) << attribute;
    EXPECT_EQ(DosColorOfTerminalIndex(r.background), attribute >> 4) << attribute;
    EXPECT_EQ(r.bold, (attribute & 8) != 0) << attribute;
  }
}

// Without colours only brightness tells the colours apart: the menu's inactive keys (dark
// grey) must look fainter than its active ones (light grey), never bolder.
TEST(TerminalColors, MonochromeShowsBrightness) {
  const struct {
    std::uint8_t attribute;
    bool bold, dim, reverse;
  } cases[] = {
      {0x07, false, false, false},                              // light grey: plain
      {0x08, false, true, false},                               // dark grey: dim
      {0x01, false, true, false},                               // a dark colour: dim
      {0x06, false, true, false},  {0x09, true, false, false},  // the bright half: bold
      {0x0F, true, false, false},  {0x00, false, true, false},  // black on black stays unreversed
      {0x1F, true, false, false},                               // white on blue: the text is the lighter
      {0x17, false, false, false}, {0x70, false, false, true},  // black on light grey
      {0x71, false, false, true},                               // blue on light grey
      {0x79, true, false, true},                                // light blue is darker than light grey
      {0x7E, true, false, false},                               // yellow is lighter than light grey
      {0x23, false, true, false},                               // cyan on green: the text is the lighter
      {0x32, false, false, true},                               // green on cyan
      {0x8C, true, false, false},                               // blink changes none of it
  };
  for (const auto& c : cases) {
    const CellRendition r = RenditionOf(c.attribute, TerminalColorMode::Monochrome);
    EXPECT_EQ(r.bold, c.bold) << std::hex << static_cast<int>(c.attribute);
    EXPECT_EQ(r.dim, c.dim) << std::hex << static_cast<int>(c.attribute);
    EXPECT_EQ(r.reverse, c.reverse) << std::hex << static_cast<int>(c.attribute);
    EXPECT_EQ(r.pair, 0);
  }
}

TEST(TerminalColors, DirectColourIsTheVgaPalette) {
  const CellRendition brown = RenditionOf(0x16, TerminalColorMode::Direct);  // brown on blue
  EXPECT_EQ(brown.foreground, 0xAA5500);
  EXPECT_EQ(brown.background, 0x0000AA);
  EXPECT_EQ(RenditionOf(0x0F, TerminalColorMode::Direct).foreground, 0xFFFFFF);
  EXPECT_EQ(RenditionOf(0x08, TerminalColorMode::Direct).foreground, 0x555555);
  EXPECT_EQ(RenditionOf(0x06, TerminalColorMode::Xterm256).foreground, 130);  // #AF5F00
}

TEST(TerminalColors, SgrForEachMode) {
  const struct {
    std::uint8_t attribute;
    TerminalColorMode mode;
    const char* expected;
  } cases[] = {
      {0x07, TerminalColorMode::Xterm256, "\x1b[0;38;5;248;48;5;16m"},
      {0x8E, TerminalColorMode::Sixteen, "\x1b[0;93;40;5m"},
      {0x1F, TerminalColorMode::Eight, "\x1b[0;37;44;1m"},
      {0x06, TerminalColorMode::Direct, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {0x0F, TerminalColorMode::Monochrome, "\x1b[0;1m"},
      {0x70, TerminalColorMode::Monochrome, "\x1b[0;7m"},
      {0x88, TerminalColorMode::Monochrome, "\x1b[0;2;5m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SgrFor(c.attribute, c.mode), c.expected) << static_cast<int>(c.attribute);
  }
}

TEST(TerminalColors, NearestColoursOfTheCubeAndOfVga) {
  const struct {
    Rgb color;
    int xterm256, vga;
  } cases[] = {
      {{0xAA, 0x55, 0x00}, 130, 6},   // the VGA colours give their table entries
      {{0x55, 0x55, 0xFF}, 63, 9},
      {{0xFF, 0x00, 0x00}, 196, 4},   // pure red: the cube's corner, VGA's red
      {{0x80, 0x80, 0x80}, 244, 7},   // mid grey: the grey ramp
      {{0x5F, 0x87, 0xAF}, 67, 7},    // a cube colour itself
      {{0x10, 0x10, 0x10}, 233, 0},
      {{0xF0, 0xF0, 0xF8}, 255, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.color.r} << "," << int{c.color.g} << "," << int{c.color.b});
    EXPECT_EQ(NearestXterm256(c.color), c.xterm256);
    EXPECT_EQ(NearestVgaColor(c.color), c.vga);
  }
  EXPECT_EQ(NearestVgaColor({0x55, 0x55, 0xF0}), 9);
  EXPECT_EQ(NearestVgaColor({0x55, 0x55, 0xF0}, true), 1);  // only the dark half: blue
}

TEST(TerminalColors, APaletteShowsExactlyInDirectAndNearestElsewhere) {
  Palette palette = kVgaPalette;
  palette[1] = {0xFF, 0x00, 0x00};  // blue's number shows red
  palette[14] = {0x10, 0x10, 0x10};
  const CellRendition direct = RenditionOf(0x1E, TerminalColorMode::Direct, false, palette);
  EXPECT_EQ(direct.foreground, 0x101010);
  EXPECT_EQ(direct.background, 0xFF0000);
  EXPECT_EQ(direct.pair, RenditionOf(0x1E, TerminalColorMode::Direct).pair);  // the attribute's own pair
  const CellRendition xterm = RenditionOf(0x1E, TerminalColorMode::Xterm256, false, palette);
  EXPECT_EQ(xterm.foreground, 233);
  EXPECT_EQ(xterm.background, 196);
  // The narrow modes pick the pair of the nearest VGA colours, a dark background kept dark.
  const CellRendition sixteen = RenditionOf(0x1E, TerminalColorMode::Sixteen, false, palette);
  EXPECT_EQ(sixteen.pair, RenditionOf(0x40, TerminalColorMode::Sixteen).pair);
  EXPECT_EQ(sixteen.background, DosToAnsi16(4));
  const CellRendition eight = RenditionOf(0x1E, TerminalColorMode::Eight, false, palette);
  EXPECT_EQ(eight.pair, RenditionOf(0x40, TerminalColorMode::Eight).pair);
  EXPECT_FALSE(eight.bold);
}

TEST(TerminalColors, ExactColoursInEachMode) {
  const ExactCellColors exact{MakeExactColor({0xFF, 0x80, 0x00}), MakeExactColor({0x60, 0x60, 0xFF})};
  const ExactCellColors foregroundOnly{MakeExactColor({0xFF, 0x80, 0x00}), kNoExactColor};
  const struct {
    TerminalColorMode mode;
    ExactCellColors colors;
    int pair, foreground, background;
    bool bold;
  } cases[] = {
      {TerminalColorMode::Direct, exact, kPairToAllocate, 0xFF8000, 0x6060FF, false},
      {TerminalColorMode::Direct, foregroundOnly, kPairToAllocate, 0xFF8000, 0x0000AA, false},  // blue from 0x17
      {TerminalColorMode::Xterm256, exact, kPairToAllocate, 208, 63, false},
      {TerminalColorMode::Sixteen, exact, 1 + 9 * 16 + 12, DosToAnsi16(12), DosToAnsi16(9), false},
      {TerminalColorMode::Eight, foregroundOnly, 1 * 8 + 4, DosToAnsi16(4), DosToAnsi16(1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const CellRendition r = RenditionOfExact(0x17, c.colors, c.mode, false, kVgaPalette, true);
    EXPECT_EQ(r.pair, c.pair);
    EXPECT_EQ(r.foreground, c.foreground);
    EXPECT_EQ(r.background, c.background);
    EXPECT_EQ(r.bold, c.bold);
  }
  // Without the bright backgrounds' pairs the nearest dark background stands in.
  const ExactCellColors lightGreen{kNoExactColor, MakeExactColor({0x40, 0xFF, 0x40})};
  EXPECT_EQ(RenditionOfExact(0x17, lightGreen, TerminalColorMode::Sixteen, false, kVgaPalette, true).pair,
            1 + 10 * 16 + 7);
  EXPECT_EQ(RenditionOfExact(0x17, lightGreen, TerminalColorMode::Sixteen, false, kVgaPalette, false).pair,
            1 + 2 * 16 + 7);
  EXPECT_TRUE(RenditionOfExact(0x97, exact, TerminalColorMode::Direct, false, kVgaPalette, true).blink);
  EXPECT_FALSE(RenditionOfExact(0x97, exact, TerminalColorMode::Direct, true, kVgaPalette, true).blink);
}

ScreenBuffer BlankScreen() {
  ScreenBuffer screen;
  for (int i = 0; i < kScreenCellBytes; i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = 0x07;
  }
  return screen;
}

void Put(ScreenBuffer& screen, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  screen.cells[CellOffset(column, row)] = ch;
  screen.cells[CellOffset(column, row) + 1] = attr;
}

TEST(TerminalColors, ScreenLeftBehindEndsAtItsLastRowThatShowsAnything) {
  ScreenBuffer screen = BlankScreen();
  Put(screen, 1, 1, 'H', 0x07);
  Put(screen, 2, 1, 'i', 0x07);
  Put(screen, 3, 3, 0x01, 0x1F);  // a glyph, not a control
  Put(screen, 4, 3, 0x1B, 0x1F);
  Put(screen, 1, 4, ' ', 0x40);   // a lit background counts
  Put(screen, 1, 6, 0xFF, 0x07);  // blanks of every kind do not
  Put(screen, 2, 6, 0x00, 0x0C);
  const std::string expected =
      "\x1b[0;37;40mHi\x1b[0m\x1b[K\n"
      "\x1b[0m\x1b[K\n"
      "\x1b[0;37;40m  \x1b[0;37;44;1m\xE2\x98\xBA\xE2\x86\x90\x1b[0m\x1b[K\n"
      "\x1b[0;30;41m \x1b[0m\x1b[K\n"
      "\x1b[J";
  EXPECT_EQ(ScreenAsColoredText(screen, TerminalColorMode::Eight), expected);
}

TEST(TerminalColors, ScreenLeftBehindReachesDownToTheCursor) {
  ScreenBuffer screen = BlankScreen();
  Put(screen, 1, 1, 'X', 0x07);
  screen.cursorColumn = 1;
  screen.cursorRow = 4;  // three rows written, the next one not begun
  EXPECT_EQ(ScreenAsColoredText(screen, TerminalColorMode::Eight),
            "\x1b[0;37;40mX\x1b[0m\x1b[K\n\x1b[0m\x1b[K\n\x1b[0m\x1b[K\n\x1b[J");
  screen.cursorColumn = 5;  // a row begun counts
  EXPECT_EQ(ScreenAsColoredText(screen, TerminalColorMode::Eight),
            "\x1b[0;37;40mX\x1b[0m\x1b[K\n\x1b[0m\x1b[K\n\x1b[0m\x1b[K\n\x1b[0m\x1b[K\n\x1b[J");
}

TEST(TerminalColors, BlankScreenLeavesNothing) {
  EXPECT_EQ(ScreenAsColoredText(BlankScreen(), TerminalColorMode::Xterm256), "");
  ScreenBuffer zeroed;  // never written: character 0, attribute 0
  EXPECT_EQ(ScreenAsColoredText(zeroed, TerminalColorMode::Xterm256), "");
}

}  // namespace

namespace {

TEST(TerminalColors, ScreenLeftBehindShowsExactColoursAndThePalette) {
  ScreenBuffer screen = BlankScreen();
  screen.palette[7] = {0x11, 0x22, 0x33};
  Put(screen, 1, 1, 'a', 0x07);
  Put(screen, 2, 1, 'b', 0x07);
  Put(screen, 4, 1, ' ', 0x07);  // a blank with an exact background still shows
  screen.exactColors.resize(80 * 25);
  screen.exactColors[1] = {MakeExactColor({1, 2, 3}), kNoExactColor};
  screen.exactColors[3] = {kNoExactColor, MakeExactColor({9, 8, 7})};
  EXPECT_EQ(ScreenAsColoredText(screen, TerminalColorMode::Direct),
            "\x1b[0;38;2;17;34;51;48;2;0;0;0ma"
            "\x1b[0;38;2;1;2;3;48;2;0;0;0mb"
            "\x1b[0;38;2;17;34;51;48;2;0;0;0m "
            "\x1b[0;38;2;17;34;51;48;2;9;8;7m "
            "\x1b[0m\x1b[K\n\x1b[J");
}

}  // namespace
