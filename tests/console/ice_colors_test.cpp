// iCE colours on every colour scheme: bit 7 is a bright background where the scheme has
// one, the dark one where it has not, and never blink.
#include <gtest/gtest.h>

#include <set>

#include "console/terminal_colors.h"
#include "console/vga_palette.h"

TEST(IceColors, BitSevenIsABrightBackgroundAndNeverBlinks) {
  for (TerminalColorMode mode : {TerminalColorMode::Monochrome, TerminalColorMode::Eight, TerminalColorMode::Sixteen,
                                 TerminalColorMode::Xterm256, TerminalColorMode::Direct}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const bool brightBackgrounds = mode != TerminalColorMode::Eight && mode != TerminalColorMode::Monochrome;
    std::set<int> pairs;
    for (int attribute = 0; attribute < 256; ++attribute) {
      const auto code = static_cast<std::uint8_t>(attribute);
      const CellRendition ice = RenditionOf(code, mode, true);
      EXPECT_FALSE(ice.blink) << attribute;
      EXPECT_LE(ice.pair, HighestPairUsed(mode, true));
      pairs.insert(ice.pair);
      const CellRendition same = RenditionOf(code & 0x7F, mode);
      if (attribute < 0x80 || !brightBackgrounds) {
        // Below bit 7, and without bright backgrounds, it looks like the blink-free colour.
        EXPECT_EQ(ice.pair, same.pair) << attribute;
        EXPECT_EQ(ice.background, same.background) << attribute;
      } else {
        EXPECT_EQ(ice.foreground, same.foreground) << attribute;
        // The background is the colour that bright foreground would have.
        const auto bright = static_cast<std::uint8_t>(((attribute >> 4) & 7) | 8);
        EXPECT_EQ(ice.background, RenditionOf(bright, mode).foreground) << attribute;
      }
    }
    EXPECT_EQ(pairs.size(), mode == TerminalColorMode::Monochrome ? 1u : mode == TerminalColorMode::Eight ? 64u : 256u);
  }
  // The bright backgrounds are the VGA's colours 8-15.
  const CellRendition yellowOnWhite = RenditionOf(0xFE, TerminalColorMode::Direct, true);
  EXPECT_EQ(yellowOnWhite.background, 0xFFFFFF);
  EXPECT_EQ(yellowOnWhite.foreground, 0xFFFF55);
  EXPECT_EQ(DosColorOfTerminalIndex(RenditionOf(0x9F, TerminalColorMode::Xterm256, true).background), 9);
  EXPECT_EQ(DosColorOfTerminalIndex(RenditionOf(0xC0, TerminalColorMode::Sixteen, true).background), 12);
}

TEST(IceColors, SgrGivesBrightBackgrounds) {
  const struct {
    std::uint8_t attribute;
    TerminalColorMode mode;
    const char* expected;
  } cases[] = {
      {0x8E, TerminalColorMode::Sixteen, "\x1b[0;93;100m"},
      {0xF0, TerminalColorMode::Xterm256, "\x1b[0;38;5;16;48;5;231m"},
      {0xC7, TerminalColorMode::Direct, "\x1b[0;38;2;170;170;170;48;2;255;85;85m"},
      {0x9F, TerminalColorMode::Eight, "\x1b[0;37;44;1m"},  // the nearest: the dark background
      {0x70, TerminalColorMode::Sixteen, "\x1b[0;30;47m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SgrFor(c.attribute, c.mode, true), c.expected) << static_cast<int>(c.attribute);
  }
}
