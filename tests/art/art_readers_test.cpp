// The art format readers: each writer's output read back as the document it was made from,
// what each format's own codes draw, and files that are cut short or whose headers lie.
#include <gtest/gtest.h>

#include <string>

#include "art/art_formats.h"
#include "art/art_readers.h"
#include "tools/art/art_writers.h"

namespace {

// Checks the art readers in two directions. Sample documents go through the writers and back
// through a reader, and must return with the same canvas and whatever palette and font the format
// stores. Hand-built byte strings then pin down what single codes, header fields and damaged files
// give, mostly as tables run by one loop under a trace that names the case. Bytes hands over a
// pointer into the string and its length, so the string has to live until the reader returns; the
// other helpers assemble headers, SAUCE records and samples.
ArtBytes Bytes(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// Low byte first: 300 is 0x012C and gives 2C 01. Building from two characters keeps a zero byte in
// the string, as in Word(80), which is 50 00.
std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)}; }

// Eleven bytes: the five of the signature, two words, the font height and the flags. The flag
// values the tests add up are 1 for a palette, 2 for a font, 4 for compressed runs, 8 for
// non-blink and 16 for 512 glyphs.
std::string XBinHeader(unsigned width, unsigned height, unsigned fontHeight, unsigned flags) {
  return std::string("XBIN\x1a", 5) + Word(width) + Word(height) + static_cast<char>(fontHeight) +
         static_cast<char>(flags);
}

// BinaryText's file type byte holds half the width: 66 means 132 columns, and 255 means 510, the
// widest it can say. Bit 0 of the flags asks for iCE colours.
SauceRecord BinaryTextSauce(std::uint8_t halfWidth, std::uint8_t flags = 0) {
  SauceRecord record;
  record.dataType = SauceDataType::BinaryText;
  record.fileType = halfWidth;
  record.flags = flags;
  return record;
}

// A document as a reader gives it back: the writer's kind and what the format keeps.
void ExpectSameCanvas(const ArtDocument& want, const ArtDocument& got) {
  // The sizes are asserted first so that Cell is not asked for a position outside the canvas that
  // came back. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.columns, want.columns);
  ASSERT_EQ(got.Rows(), want.Rows());
  for (int row = 1; row <= want.Rows(); ++row) {
    for (int column = 1; column <= want.columns; ++column) {
      ASSERT_EQ(got.Cell(column, row), want.Cell(column, row)) << "column " << column << " row " << row;
    }
  }
}

// The changed entry has blue at 0xFF because blue is the component the round trip compares: 0xFF
// >> 2 is 63, which widens to 255 again, while the standard VGA blue has 0xAA there.
ArtDocument Sample(int columns, int rows) {
  ArtDocument document = MakeSampleArt(columns, rows);
  document.palette[1] = {0x10, 0x20, 0xFF};  // not the VGA's, so a palette that is lost shows
  return document;
}

}  // namespace

// Writes each document with its format's writer and reads it back. Palette and font are compared
// only where the case says the format keeps them, since BinaryText, PCBoard and Avatar carry
// neither.
TEST(ArtReaders, ReadBackWhatOurWritersWrote) {
  struct Case {
    const char* what;
    ArtKind kind;
    ArtDocument document;
    // A plain function pointer drops default arguments, so WriteXBin with its optional settings is
    // wrapped in a lambda, which may capture nothing if it is to convert.
    std::string (*write)(const ArtDocument&);
    // Needed by the 132-column BinaryText case: such a file is nothing but character and attribute
    // pairs, and without a record it is read as 160 columns wide.
    ArtSauce sauce;
    bool keepsPalette, keepsFont;
  };
  ArtDocument withFont = Sample(80, 30);
  withFont.font = MakeSlantedFont(16, 256);
  // 132 is neither 80 nor 160, so a reader that falls back on a default width fails the size check
  // at once.
  ArtDocument wide = Sample(132, 12);
  const Case cases[] = {
      {"XBin, compressed", ArtKind::XBin, withFont, [](const ArtDocument& d) { return WriteXBin(d); }, {}, true, true},
      {"XBin, raw",
       ArtKind::XBin,
       withFont,
       [](const ArtDocument& d) { return WriteXBin(d, {.compress = false}); },
       {},
       true,
       true},
      {"XBin, 300 columns",
       ArtKind::XBin,
       Sample(300, 5),
       [](const ArtDocument& d) { return WriteXBin(d); },
       {},
       true,
       false},
      {"BinaryText, 160 columns without SAUCE", ArtKind::BinaryText, Sample(160, 9), WriteBinaryText, {}, false, false},
      {"BinaryText, SAUCE's width", ArtKind::BinaryText, wide, WriteBinaryText, BinaryTextSauce(66), false, false},
      {"Artworx", ArtKind::Artworx, withFont, WriteArtworx, {}, true, true},
      {"iCE Draw", ArtKind::IceDraw, withFont, WriteIceDraw, {}, true, true},
      {"iCE Draw, 132 columns", ArtKind::IceDraw, wide, WriteIceDraw, {}, true, false},
      {"PCBoard", ArtKind::PcBoard, Sample(80, 20), WritePcBoard, {}, false, false},
      {"Avatar", ArtKind::Avatar, Sample(80, 20), WriteAvatar, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.write(c.document);
    const ArtReadResult result = ReadArtDocument(c.kind, Bytes(bytes), c.sauce);
    ASSERT_TRUE(result.document) << result.error;
    const ArtDocument& got = *result.document;
    EXPECT_EQ(got.kind, c.kind);
    // Equal cells alone would not show a reader that takes a whole file for a cut one.
    EXPECT_FALSE(got.truncated);
    ExpectSameCanvas(c.document, got);
    if (c.keepsPalette) {
      for (std::size_t i = 0; i < 16; ++i) {
        // 6-bit values: the low two bits of 8 are the top two again.
        EXPECT_EQ(got.palette[i].b, ArtDacTo8Bit(c.document.palette[i].b >> 2)) << i;
      }
    }
    // Artworx and iCE Draw files have a font block of their own, so a font comes back even when
    // the document had none, as in the 132-column iCE Draw case.
    EXPECT_EQ(got.font.has_value(), c.keepsFont || c.kind == ArtKind::Artworx || c.kind == ArtKind::IceDraw);
    if (c.keepsFont) {
      EXPECT_EQ(got.font, c.document.font);
    }
  }
}

// TundraDraw stores colours as RGB, so a palette index in the sample comes back as an exact
// colour. Comparing whole cells, as ExpectSameCanvas does, would therefore fail, and the test
// compares resolved RGB values instead.
TEST(ArtReaders, TundraKeepsExactColoursAndSkipsBlankRows) {
  const ArtDocument document = MakeSampleArt(80, 14, true);
  const ArtReadResult result = ReadTundra(Bytes(WriteTundra(document)), {});
  ASSERT_TRUE(result.document) << result.error;
  const ArtDocument& got = *result.document;
  ASSERT_EQ(got.Rows(), document.Rows());
  for (int row = 1; row <= document.Rows(); ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ArtCell want = document.Cell(column, row);
      const ArtCell cell = got.Cell(column, row);
      // Checked before the skip below, so the rows that a position command jumps over must still
      // come back with the sample's glyphs.
      EXPECT_EQ(cell.glyph, want.glyph);
      // Brings both ways of giving a colour to RGB; an index is looked up in the palette of the
      // document that was written, not in the one read back.
      auto rgb = [&](ArtColor c) {
        return c.IsExact() ? c.ExactRgb() : document.palette[static_cast<std::size_t>(c.PaletteIndex())];
      };
      // Rows 4, 8 and 12 of the 14 stop here.
      if (row % 4 == 0) continue;  // skipped by a position command: blank in the default colours
      const Rgb wantFg = rgb(want.foreground), gotFg = cell.foreground.ExactRgb();
      ASSERT_TRUE(cell.foreground.IsExact());
      EXPECT_EQ(std::tie(gotFg.r, gotFg.g, gotFg.b), std::tie(wantFg.r, wantFg.g, wantFg.b)) << column << "," << row;
    }
  }
}

// In a run byte the top two bits choose the kind and the low six hold the count less one. 0x01 is
// two plain pairs, 0x42 three cells sharing a character, 0x82 three sharing an attribute, and 0xC3
// four copies of one pair, which fill a 2 by 2 canvas across the row end. 0xFF asks for 64 cells
// where the canvas has two.
TEST(ArtReaders, XBinHeaderFlagsAndRuns) {
  const std::string palette(48, '\x3F');
  struct Case {
    const char* what;
    std::string file;
    // The rows that come out, which may be fewer than the header claims: 2 by 9 cells over five
    // bytes leave two whole pairs and an odd byte, so one row with truncated set.
    int rows;
    // With 512 glyphs, attribute bit 3 is no longer part of the colour. 0x1F on G means glyph G +
    // 256 in colour 7 on 1, and 0x17 on H stays in the first bank. Those two cells are written out
    // because ArtCellOf takes a plain attribute.
    ArtCell first, last;  // cells 1,1 and the last of the canvas
    bool ice = false;
    bool truncated = false;
  };
  // Literals are split after an escape because \x takes in every hex digit that follows: "\x1f"
  // joined to "B" in one literal would be read as a single escape.
  const Case cases[] = {
      {"raw cells",
       XBinHeader(2, 1, 16, 0) + "A\x1f"
                                 "B\x2e",
       1, ArtCellOf('A', 0x1F), ArtCellOf('B', 0x2E)},
      {"non-blink flag", XBinHeader(1, 1, 16, 8) + "A\x9f", 1, ArtCellOf('A', 0x9F), ArtCellOf('A', 0x9F), true},
      {"uncompressed run",
       XBinHeader(2, 1, 16, 4) + "\x01"
                                 "A\x1f"
                                 "B\x2e",
       1, ArtCellOf('A', 0x1F), ArtCellOf('B', 0x2E)},
      {"character run",
       XBinHeader(3, 1, 16, 4) + "\x42"
                                 "C\x01\x02\x03",
       1, ArtCellOf('C', 1), ArtCellOf('C', 3)},
      {"attribute run",
       XBinHeader(3, 1, 16, 4) + "\x82\x4f"
                                 "xyz",
       1, ArtCellOf('x', 0x4F), ArtCellOf('z', 0x4F)},
      {"both repeated, across rows",
       XBinHeader(2, 2, 16, 4) + "\xc3"
                                 "D\x07",
       2, ArtCellOf('D', 7), ArtCellOf('D', 7)},
      {"a run past the canvas stops at its end",
       XBinHeader(2, 1, 16, 4) + "\xff"
                                 "E\x07",
       1, ArtCellOf('E', 7), ArtCellOf('E', 7)},
      {"font height 0 reads as 16", XBinHeader(1, 1, 0, 2) + std::string(16 * 256, '\x18') + "F\x07", 1,
       ArtCellOf('F', 7), ArtCellOf('F', 7)},
      {"512 glyphs: bit 3 picks the bank",
       XBinHeader(2, 1, 8, 2 | 16) + std::string(8 * 512, '\0') +
           "G\x1f"
           "H\x17",
       1, ArtCell{'G' + 256, ArtColor::Index(7), ArtColor::Index(1)},
       ArtCell{'H', ArtColor::Index(7), ArtColor::Index(1)}},
      {"height past the data",
       XBinHeader(2, 9, 16, 0) + "A\x1f"
                                 "B\x2e"
                                 "C",
       1, ArtCellOf('A', 0x1F), ArtCellOf('B', 0x2E), false, true},
      {"a run cut short",
       XBinHeader(4, 1, 16, 4) + "\x03"
                                 "A\x1f"
                                 "B",
       1, ArtCellOf('A', 0x1F), ArtCell{}, false, true},
      {"65,535 columns over 10 bytes",
       XBinHeader(65535, 1, 16, 0) + "A\x1f"
                                     "B\x1f"
                                     "C\x1f"
                                     "D\x1f"
                                     "E\x1f",
       1, ArtCellOf('A', 0x1F), ArtCell{}, false, true},
      {"palette values over 63 keep their low bits", XBinHeader(1, 1, 16, 1) + std::string(48, '\x7F') + "A\x07", 1,
       ArtCellOf('A', 7), ArtCellOf('A', 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArtReadResult result = ReadXBin(Bytes(c.file), {});
    ASSERT_TRUE(result.document) << result.error;
    const ArtDocument& d = *result.document;
    EXPECT_EQ(d.Rows(), c.rows);
    EXPECT_EQ(d.Cell(1, 1), c.first);
    // The bottom right cell, blank where the data ran out: five pairs in a row of 65,535 columns
    // still give a padded row that ends in an empty ArtCell.
    EXPECT_EQ(d.cells.back(), c.last);
    EXPECT_EQ(d.iceColors, c.ice);
    EXPECT_EQ(d.truncated, c.truncated);
  }
  // The table does not look at palettes, so its last file is read again here. 0x7F loses its top
  // bit to become 0x3F, or 63, the brightest 6-bit value, which widens to 255.
  const ArtReadResult bright = ReadXBin(Bytes(XBinHeader(1, 1, 16, 1) + std::string(48, '\x7F') + "A\x07"), {});
  EXPECT_EQ(bright.document->palette[5].g, 255);
}

// When not one cell can be shown, the reader must return no document and a message. Damage that
// leaves at least one cell is handled differently: the next test expects a document for it.
TEST(ArtReaders, HeadersThatLeaveNothingToShowAreErrors) {
  struct Case {
    const char* what;
    ArtKind kind;
    std::string file;
  };
  // Several sizes are one byte short of what the header promises, 47 of 48 palette bytes and 4095
  // of 4096 font bytes, to catch a bounds check that is off by one. The font of height 33 is
  // present in full, so it is the height itself that is refused. Artworx's 1 + 192 + 4096 bytes
  // are all header, with no pair after them.
  const Case cases[] = {
      {"XBin: empty", ArtKind::XBin, ""},
      {"XBin: not the signature", ArtKind::XBin, "XBIM\x1a" + Word(80) + Word(25) + "\x10\x00"},
      {"XBin: header cut short", ArtKind::XBin, XBinHeader(80, 25, 16, 0).substr(0, 9)},
      {"XBin: width 0", ArtKind::XBin, XBinHeader(0, 25, 16, 0) + "A\x07"},
      {"XBin: height 0", ArtKind::XBin, XBinHeader(80, 0, 16, 0) + "A\x07"},
      {"XBin: font height 33", ArtKind::XBin, XBinHeader(1, 1, 33, 2) + std::string(33 * 256, '\0') + "A\x07"},
      {"XBin: palette cut short", ArtKind::XBin, XBinHeader(1, 1, 16, 1) + std::string(47, '\0')},
      {"XBin: font cut short", ArtKind::XBin, XBinHeader(1, 1, 16, 2) + std::string(4095, '\0')},
      {"XBin: no cells", ArtKind::XBin, XBinHeader(80, 25, 16, 0)},
      {"BinaryText: empty", ArtKind::BinaryText, ""},
      {"BinaryText: one byte", ArtKind::BinaryText, "A"},
      {"Artworx: palette cut short", ArtKind::Artworx, std::string(100, '\1')},
      {"Artworx: no cells", ArtKind::Artworx, std::string(1 + 192 + 4096, '\0')},
      {"iCE Draw: not the signature", ArtKind::IceDraw,
       "\x04"
       "2.0" +
           std::string(8, '\0') + "A\x07"},
      {"iCE Draw: header cut short", ArtKind::IceDraw,
       "\x04"
       "1.4\0\0"},
      {"TundraDraw: not the signature", ArtKind::Tundra, "\x18TUNDRA25A"},
      {"TundraDraw: nothing after the header", ArtKind::Tundra, "\x18TUNDRA24"},
      {"TundraDraw: a colour cut short", ArtKind::Tundra, "\x18TUNDRA24\x02\x00\xff"},
      {"PCBoard: only codes", ArtKind::PcBoard, "@X1F@CLS@"},
      {"Avatar: only a command", ArtKind::Avatar, "\x16\x01\x1f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArtReadResult result = ReadArtDocument(c.kind, Bytes(c.file), {});
    EXPECT_FALSE(result.document);
    EXPECT_FALSE(result.error.empty());
  }
}

// Data that yields a cell is shown, and truncated tells whether something was missing. The width
// comes from the SAUCE record or the format's header, and the rows from the cells that were found.
TEST(ArtReaders, CutShortOrOversizedDataShowsWhatItHolds) {
  struct Case {
    const char* what;
    ArtKind kind;
    std::string file;
    ArtSauce sauce;
    int columns, rows;
    bool truncated;
  };
  // In iCE Draw files the font and the palette, 4096 and 48 bytes, stand after the cells. Without
  // them the cells are still shown, but the document counts as truncated.
  const std::string iceTail = std::string(4096, '\0') + std::string(48, '\0');
  // 321 bytes are 160 pairs, one full row, and an odd byte that sets truncated; 12 bytes at half
  // width 1 are six pairs, so three rows of two. iCE Draw's third word is the last column counted
  // from 0: 1 gives 2 columns and 79 gives 80, while 65535 is held at 65,535. Literals with zero
  // bytes are given their length, because a string made from a bare literal ends at the first NUL.
  const Case cases[] = {
      {"BinaryText: an odd byte at the end", ArtKind::BinaryText, std::string(321, 'x'), {}, 160, 1, true},
      {"BinaryText: SAUCE width 0 means 160", ArtKind::BinaryText, std::string(320, 'x'), BinaryTextSauce(0), 160, 1,
       false},
      {"BinaryText: SAUCE says 2 columns", ArtKind::BinaryText, std::string(12, 'x'), BinaryTextSauce(1), 2, 3, false},
      {"BinaryText: 510 columns", ArtKind::BinaryText, std::string(1020, 'x'), BinaryTextSauce(255), 510, 1, false},
      {"iCE Draw: x2 = 65535 is 65,535 columns",
       ArtKind::IceDraw,
       "\x04"
       "1.4" +
           Word(0) + Word(0) + Word(65535) + Word(0) + "A\x07" + iceTail,
       {},
       65535,
       1,
       false},
      {"iCE Draw: no font or palette",
       ArtKind::IceDraw,
       "\x04"
       "1.4" +
           Word(0) + Word(0) + Word(1) + Word(0) + "A\x07",
       {},
       2,
       1,
       true},
      {"iCE Draw: a run past the canvas limit",
       ArtKind::IceDraw,
       "\x04"
       "1.4" +
           Word(0) + Word(0) + Word(79) + Word(0) +
           [] {
             // Each six-byte record is the run marker 01 00, the count FF FF and one pair. A
             // hundred of them ask for 6,553,500 cells from 600 bytes, and the canvas has to stop
             // at kArtMaxCells.
             std::string runs;
             for (int i = 0; i < 100; ++i)
               runs += std::string(
                   "\x01\x00\xff\xff"
                   "A\x07",
                   6);
             return runs;
           }() +
           iceTail,
       {},
       80,
       static_cast<int>(kArtMaxCells / 80),
       true},
      {"TundraDraw: a position far below the data",
       ArtKind::Tundra,
       std::string("\x18TUNDRA24\x01\x7f\xff\xff\xff\x00\x00\x00\x05Z", 19),
       {},
       80,
       10,
       false},
      {"TundraDraw: a position cut short", ArtKind::Tundra, std::string("\x18TUNDRA24Q\x01\x00", 12), {}, 80, 1, true},
      {"Avatar: a repeat cut short", ArtKind::Avatar, "AB\x19", {}, 80, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArtReadResult result = ReadArtDocument(c.kind, Bytes(c.file), c.sauce);
    ASSERT_TRUE(result.document) << result.error;
    EXPECT_EQ(result.document->columns, c.columns);
    EXPECT_EQ(result.document->Rows(), c.rows);
    EXPECT_EQ(result.document->truncated, c.truncated);
    // Holds for every case, so memory stays bounded whatever size a file claims.
    EXPECT_LE(result.document->cells.size(), kArtMaxCells);
  }
}

// Each case reads a short stream and looks at one cell, by column and row counted from 1. ANSI
// colours are reordered to the VGA's: in 1;31;44 red becomes 4, bold adds 8 and the blue
// background is 1, which gives attribute 0x1C.
TEST(ArtReaders, StreamFormatsDrawTheirCodes) {
  struct Case {
    const char* what;
    ArtKind kind;
    std::string file;
    int column, row;
    ArtCell cell;
  };
  // TundraDraw positions count from 0, so row 2, column 5 puts P at column 6 of row 3. Avatar's
  // count from 1 with the row first: from row 3, column 7, one step up, two right and one left end
  // at column 8 of row 2. Avatar's ^V^A drops the top bit, turning 0x9E into 0x1E, and ^V^B puts
  // it back.
  const Case cases[] = {
      {"PCBoard: @X is background then foreground", ArtKind::PcBoard, "@X1Eab", 2, 1, ArtCellOf('b', 0x1E)},
      {"PCBoard: lower-case hex digits", ArtKind::PcBoard, "@X4fa", 1, 1, ArtCellOf('a', 0x4F)},
      {"PCBoard: blink in the background digit", ArtKind::PcBoard, "@X9Fa", 1, 1, ArtCellOf('a', 0x9F)},
      {"PCBoard: other macros stay as written", ArtKind::PcBoard, "@USER@", 1, 1, ArtCellOf('@', 0x07)},
      {"PCBoard: @X without two hex digits stays", ArtKind::PcBoard, "@XZ1", 2, 1, ArtCellOf('X', 0x07)},
      {"PCBoard: @CLS@ clears and homes", ArtKind::PcBoard, "abc\r\nde@CLS@@X2Fz", 1, 1, ArtCellOf('z', 0x2F)},
      {"PCBoard: CR LF ends a line", ArtKind::PcBoard, "ab\r\ncd", 2, 2, ArtCellOf('d', 0x07)},
      {"PCBoard: ANSI colours and moves mixed in", ArtKind::PcBoard, "\x1b[5;10H\x1b[1;31;44mq", 10, 5,
       ArtCellOf('q', 0x1C)},
      {"PCBoard: wraps at 80 columns", ArtKind::PcBoard, std::string(80, '-') + "w", 1, 2, ArtCellOf('w', 0x07)},
      {"PCBoard: the first Ctrl-Z ends it", ArtKind::PcBoard,
       "ab\x1a"
       "cd",
       3, 1, ArtCell{}},
      {"TundraDraw: a colour command, its glyph, then the colour", ArtKind::Tundra,
       std::string("\x18TUNDRA24\x02G\x00\x12\x34\x56", 15), 1, 1,
       ArtCell{'G', ArtColor::Exact({0x12, 0x34, 0x56}), ArtColor::Index(0)}},
      {"TundraDraw: both colours", ArtKind::Tundra,
       std::string("\x18TUNDRA24Q\x06H\x00\x01\x02\x03\x00\x04\x05\x06", 20), 2, 1,
       ArtCell{'H', ArtColor::Exact({1, 2, 3}), ArtColor::Exact({4, 5, 6})}},
      {"TundraDraw: a position from row 0, column 0", ArtKind::Tundra,
       std::string("\x18TUNDRA24\x01\x00\x00\x00\x02\x00\x00\x00\x05P", 19), 6, 3, ArtCellOf('P', 0x07)},
      {"Avatar: ^V^A sets the attribute", ArtKind::Avatar,
       "\x16\x01\x1e"
       "a",
       1, 1, ArtCellOf('a', 0x1E)},
      {"Avatar: ^V^A masks blink, ^V^B sets it", ArtKind::Avatar,
       "\x16\x01\x9e"
       "a\x16\x02"
       "b",
       2, 1, ArtCellOf('b', 0x9E)},
      {"Avatar: ^Y repeats", ArtKind::Avatar, "\x19Z\x05", 5, 1, ArtCellOf('Z', 0x07)},
      {"Avatar: ^Y of a control glyph", ArtKind::Avatar, "\x19\x0c\x01", 1, 1, ArtCellOf(0x0C, 0x07)},
      {"Avatar: ^V^H moves to row, column", ArtKind::Avatar,
       "\x16\x08\x03\x07"
       "m",
       7, 3, ArtCellOf('m', 0x07)},
      {"Avatar: ^V^C..^V^F move one step", ArtKind::Avatar,
       "\x16\x08\x03\x07\x16\x03\x16\x06\x16\x06\x16\x05"
       "u",
       8, 2, ArtCellOf('u', 0x07)},
      {"Avatar: ^V^G clears to the end of the row", ArtKind::Avatar, "abc\x16\x08\x01\x02\x16\x01\x20\x16\x07", 3, 1,
       ArtCellOf(' ', 0x20)},
      {"Avatar: ^L clears, attribute 3", ArtKind::Avatar,
       "abc\x0c"
       "d",
       1, 1, ArtCellOf('d', 0x03)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArtReadResult result = ReadArtDocument(c.kind, Bytes(c.file), {});
    ASSERT_TRUE(result.document) << result.error;
    EXPECT_EQ(result.document->Cell(c.column, c.row), c.cell);
  }
}

// Attribute 0x9F has its top bit set, which means blink, or a bright background under iCE colours,
// so the reader has to pass the choice on. BinaryText takes it from the record's flag; iCE Draw
// sets it with no record given.
TEST(ArtReaders, SauceSaysIceColoursAndTheKindOfAnAnsFile) {
  const std::string pairs = "A\x9f";
  EXPECT_FALSE(ReadBinaryText(Bytes(pairs), BinaryTextSauce(1)).document->iceColors);
  EXPECT_TRUE(ReadBinaryText(Bytes(pairs), BinaryTextSauce(1, 1)).document->iceColors);
  EXPECT_TRUE(ReadIceDraw(Bytes("\x04"
                                "1.4" +
                                std::string(8, '\0') + "A\x07"),
                          {})
                  .document->iceColors);

  struct Case {
    const char* name;
    SauceDataType dataType;
    std::uint8_t fileType;
    // Empty when neither name nor record points to one of these formats, as for a plain ANSI file.
    std::optional<ArtKind> kind;
  };
  // The .ANS extension does not decide by itself: in a Character record, file type 4 means
  // PCBoard, 5 Avatar and 1 plain ANSI. Only the last part of a path counts, so a directory called
  // DIR.XB does not make its LOGO.ANS an XBin file.
  const Case cases[] = {
      {"ART.XB", SauceDataType::XBin, 0, ArtKind::XBin},
      {"art.xbin", SauceDataType::None, 0, ArtKind::XBin},
      {"WIDE.BIN", SauceDataType::BinaryText, 80, ArtKind::BinaryText},
      {"pic.adf", SauceDataType::None, 0, ArtKind::Artworx},
      {"PIC.IDF", SauceDataType::None, 0, ArtKind::IceDraw},
      {"true.tnd", SauceDataType::Character, 8, ArtKind::Tundra},
      {"BBS.PCB", SauceDataType::None, 0, ArtKind::PcBoard},
      {"BBS.AVT", SauceDataType::None, 0, ArtKind::Avatar},
      {"BBS.ANS", SauceDataType::Character, 4, ArtKind::PcBoard},
      {"BBS.ANS", SauceDataType::Character, 5, ArtKind::Avatar},
      {"LOGO.ANS", SauceDataType::Character, 1, std::nullopt},
      {"LOGO.ANS", SauceDataType::None, 4, std::nullopt},
      {"DIR.XB\\LOGO.ANS", SauceDataType::None, 0, std::nullopt},
      {"README", SauceDataType::None, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SauceLayout layout;
    // None stands for a file with no record at all, so the file type in such a case never reaches
    // ArtKindOfName: LOGO.ANS with None and 4 must not become PCBoard.
    if (c.dataType != SauceDataType::None) {
      layout.record = SauceRecord{};
      layout.record->dataType = c.dataType;
      layout.record->fileType = c.fileType;
    }
    EXPECT_EQ(ArtKindOfName(c.name, layout), c.kind);
  }
}
