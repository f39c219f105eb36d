// The art formats' writers, the inverse of the readers in art/.
#include "tools/art/art_writers.h"

#include <algorithm>
#include <cstring>

#include "vga/vga_fonts.h"

namespace {

// Low byte first, and only the low 16 bits are kept: 200 columns go out as C8 00, and a value over
// 65535 silently loses its upper part.
void PutWord(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// Most significant byte first, the opposite of PutWord. WriteTundra uses it for the row and column
// of its position command.
void PutLongBe(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Foreground in the low nibble, background in the high one, so foreground 15 on background 1 gives
// 0x1F. Both must be palette entries 0 to 15; exact colours are resolved by RgbOf instead.
std::uint8_t AttributeOf(const ArtCell& cell) {
  return static_cast<std::uint8_t>(cell.foreground.PaletteIndex() | cell.background.PaletteIndex() << 4);
}

// The files that use this hold 6 bits a channel, so the low two bits are lost: 0xFC becomes 63,
// and so does 0xFF.
void PutDac(std::string& out, const Rgb& rgb) {
  for (std::uint8_t v : {rgb.r, rgb.g, rgb.b}) out += static_cast<char>(v >> 2);
}

// The document's font is used only when both its height and glyph count match. Otherwise zero
// bytes of the same size take its place, because the data around the font sits at fixed distances
// (16 by 256 is 4096 bytes).
std::string FontBytes(const ArtDocument& document, int height, int glyphs) {
  if (document.font && document.font->height == height && document.font->glyphCount == glyphs) {
    return std::string(document.font->bits.begin(), document.font->bits.end());
  }
  return std::string(static_cast<std::size_t>(height * glyphs), '\0');
}

// One XBin cell pair: in 512-glyph mode the glyph's bank rides in attribute bit 3.
std::pair<std::uint8_t, std::uint8_t> XBinPair(const ArtCell& cell, bool font512) {
  std::uint8_t attribute = AttributeOf(cell);
  // Bit 3 of the foreground gives way to bit 8 of the glyph, which leaves 8 foreground colours.
  // Attribute 0x17 stays 0x17 for glyph 0x0DB and becomes 0x1F for glyph 0x1DB.
  if (font512) attribute = static_cast<std::uint8_t>((attribute & 0xF7) | (cell.glyph >> 8 & 1) << 3);
  return {static_cast<std::uint8_t>(cell.glyph & 0xFF), attribute};
}

// A row of pairs as XBin runs: both repeated, the character repeated, the attribute
// repeated, or a stretch of pairs as they are.
void CompressRow(std::string& out, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& row) {
  std::size_t i = 0;
  // Length of the run starting at i, by the given comparison with its first pair. It is at least 1
  // and at most 64, since a run's header has six bits for the length less one.
  auto sameWhile = [&](auto equal) {
    std::size_t n = 1;
    while (i + n < row.size() && n < 64 && equal(row[i + n], row[i])) ++n;
    return n;
  };
  while (i < row.size()) {
    const std::size_t both = sameWhile([](auto a, auto b) { return a == b; });
    const std::size_t chars = sameWhile([](auto a, auto b) { return a.first == b.first; });
    const std::size_t attrs = sameWhile([](auto a, auto b) { return a.second == b.second; });
    // Two equal pairs already pay: three bytes instead of four. The one-sided runs below cost two
    // bytes plus one a cell, so they only gain from three cells on (5 bytes against 6).
    if (both >= 2) {
      // The top two bits give the kind of run, the low six its length less one: five equal pairs
      // start with 0xC4.
      out += static_cast<char>(0xC0 | (both - 1));
      out += static_cast<char>(row[i].first);
      out += static_cast<char>(row[i].second);
      i += both;
    } else if (chars >= 3) {
      out += static_cast<char>(0x40 | (chars - 1));
      out += static_cast<char>(row[i].first);
      for (std::size_t k = 0; k < chars; ++k) out += static_cast<char>(row[i + k].second);
      i += chars;
    } else if (attrs >= 3) {
      out += static_cast<char>(0x80 | (attrs - 1));
      out += static_cast<char>(row[i].second);
      for (std::size_t k = 0; k < attrs; ++k) out += static_cast<char>(row[i + k].first);
      i += attrs;
    } else {
      // The stretch takes the pair at i and grows until the next two pairs are equal, leaving
      // those for a run of their own. Pairs A B C C give a stretch of two, then a run of two. Only
      // full equality stops it, so a run of characters or attributes alone can end up inside.
      std::size_t n = 1;
      while (i + n < row.size() && n < 64 && !(i + n + 1 < row.size() && row[i + n] == row[i + n + 1])) ++n;
      out += static_cast<char>(n - 1);
      for (std::size_t k = 0; k < n; ++k) {
        out += static_cast<char>(row[i + k].first);
        out += static_cast<char>(row[i + k].second);
      }
      i += n;
    }
  }
}

// Gives the real colour of either kind, for a format that stores RGB and has no palette.
Rgb RgbOf(const ArtDocument& document, ArtColor color) {
  return color.IsExact() ? color.ExactRgb() : document.palette[static_cast<std::size_t>(color.PaletteIndex())];
}

// Blank means equal to a default ArtCell in every cell; a blank glyph in other colours counts as
// content and keeps the row.
bool IsBlankRow(std::span<const ArtCell> row) {
  return std::all_of(row.begin(), row.end(), [](const ArtCell& cell) { return cell == ArtCell{}; });
}

// Where a row's text ends: after its last cell that is not a plain blank.
std::size_t RowLength(std::span<const ArtCell> row) {
  std::size_t length = row.size();
  while (length > 0 && row[length - 1] == ArtCell{}) --length;
  return length;
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string WriteXBin(const ArtDocument& document, const XBinWriteOptions& options) {
  const bool font = options.font && document.font.has_value();
  // Follows from the font being written, not just present: with options.font off, the glyph's bank
  // bit is dropped and the 512 flag stays clear.
  const bool font512 = font && document.font->glyphCount == 512;
  std::string out = "XBIN\x1a";
  PutWord(out, static_cast<unsigned>(document.columns));
  PutWord(out, static_cast<unsigned>(document.Rows()));
  out += static_cast<char>(font ? document.font->height : 16);
  // These bits announce which blocks follow, so they must agree with the conditions below. A
  // palette, a font and iCE colours without compression give 1 + 2 + 8 = 0x0B.
  out += static_cast<char>((options.palette ? 1 : 0) | (font ? 2 : 0) | (options.compress ? 4 : 0) |
                           (document.iceColors ? 8 : 0) | (font512 ? 16 : 0));
  if (options.palette) {
    for (const Rgb& rgb : document.palette) PutDac(out, rgb);
  }
  if (font) out.append(document.font->bits.begin(), document.font->bits.end());
  for (int row = 1; row <= document.Rows(); ++row) {
    std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs;
    for (const ArtCell& cell : document.Row(row)) pairs.push_back(XBinPair(cell, font512));
    if (options.compress) {
      // Called once a row, so no run crosses from one row into the next.
      CompressRow(out, pairs);
    } else {
      for (auto [character, attribute] : pairs) {
        out += static_cast<char>(character);
        out += static_cast<char>(attribute);
      }
    }
  }
  return out;
}

// There is no header, so the width is not in these bytes. MakeSampleFiles records it in the SAUCE
// file type as half the columns: 80 for 160.
std::string WriteBinaryText(const ArtDocument& document) {
  std::string out;
  for (const ArtCell& cell : document.cells) {
    out += static_cast<char>(cell.glyph & 0xFF);
    out += static_cast<char>(AttributeOf(cell));
  }
  return out;
}

std::string WriteArtworx(const ArtDocument& document) {
  // Where each of the 16 colours sits among the file's 64 palette entries: colour 6 is entry 20,
  // at byte 60, and colours 8 to 15 are the last eight entries. The other entries stay zero.
  static constexpr int kEntries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::string palette(192, '\0');
  for (int i = 0; i < 16; ++i) {
    std::string dac;
    PutDac(dac, document.palette[static_cast<std::size_t>(i)]);
    palette.replace(static_cast<std::size_t>(kEntries[i] * 3), 3, dac);
  }
  return std::string(1, '\x01') + palette + FontBytes(document, 16, 256) + WriteBinaryText(document);
}

std::string WriteIceDraw(const ArtDocument& document) {
  // Two literals, because in one the digit 1 would be read as part of the hex escape.
  std::string out =
      "\x04"
      "1.4";
  PutWord(out, 0);
  PutWord(out, 0);
  // The corners are inclusive and count from zero: 80 by 30 ends at 79, 29. The max keeps a
  // document without rows from wrapping to 65535.
  PutWord(out, static_cast<unsigned>(document.columns - 1));
  PutWord(out, static_cast<unsigned>(std::max(0, document.Rows() - 1)));
  const auto& cells = document.cells;
  for (std::size_t i = 0; i < cells.size();) {
    // Runs go over the cells as one stream and may cross row ends; the cap is what the count word
    // can hold.
    std::size_t n = 1;
    while (i + n < cells.size() && n < 65535 && cells[i + n] == cells[i]) ++n;
    const char character = static_cast<char>(cells[i].glyph & 0xFF);
    const char attribute = static_cast<char>(AttributeOf(cells[i]));
    // The pair (1, 0) itself can only be written as a run.
    if (n >= 4 || (character == 1 && attribute == 0)) {
      // A run takes six bytes whatever its length, so three plain cells cost the same and four
      // cost more.
      out += "\x01";
      // Added on its own, since a string literal appended as text would end at the zero.
      out += '\0';
      PutWord(out, static_cast<unsigned>(n));
    } else {
      // A short run is written one cell at a time; the next pass measures what is left of it.
      n = 1;
    }
    out += character;
    out += attribute;
    i += n;
  }
  // Font and palette close the file with a fixed 4096 + 48 bytes.
  out += FontBytes(document, 16, 256);
  for (const Rgb& rgb : document.palette) PutDac(out, rgb);
  return out;
}

std::string WriteTundra(const ArtDocument& document) {
  std::string out = "\x18TUNDRA24";
  // Unset until a cell is written, so the first one counts as new in both colours and sends both.
  std::optional<Rgb> foreground, background;
  bool skipped = false;
  auto putColor = [&](const Rgb& rgb) {
    out += '\0';
    out += static_cast<char>(rgb.r);
    out += static_cast<char>(rgb.g);
    out += static_cast<char>(rgb.b);
  };
  for (int row = 1; row <= document.Rows(); ++row) {
    const auto cells = document.Row(row);
    // The last row is written even when blank, so the stream still reaches the document's full
    // height.
    if (IsBlankRow(cells) && row < document.Rows()) {
      skipped = true;
      continue;
    }
    if (skipped) {
      // Jumps over the blank rows. Row and column count from zero: when row 8 was skipped, row 9
      // is announced as row 8, column 0.
      out += '\x01';
      PutLongBe(out, static_cast<std::uint32_t>(row - 1));
      PutLongBe(out, 0);
      skipped = false;
    }
    for (const ArtCell& cell : cells) {
      const Rgb fg = RgbOf(document, cell.foreground), bg = RgbOf(document, cell.background);
      const bool newFg = !foreground || std::memcmp(&*foreground, &fg, sizeof fg) != 0;
      const bool newBg = !background || std::memcmp(&*background, &bg, sizeof bg) != 0;
      const auto glyph = static_cast<std::uint8_t>(cell.glyph & 0xFF);
      // A glyph that is a command byte goes behind a colour command.
      const bool commandGlyph = glyph == 1 || glyph == 2 || glyph == 4 || glyph == 6;
      // A colour command: the command, the glyph, then the colours.
      if (newFg && newBg) {
        out += '\x06';
        out += static_cast<char>(glyph);
        putColor(fg);
        putColor(bg);
      } else if (newFg || commandGlyph) {
        out += '\x02';
        out += static_cast<char>(glyph);
        putColor(fg);
      } else if (newBg) {
        out += '\x04';
        out += static_cast<char>(glyph);
        putColor(bg);
      } else {
        out += static_cast<char>(glyph);
      }
      foreground = fg;
      background = bg;
    }
  }
  return out;
}

std::string WritePcBoard(const ArtDocument& document) {
  std::string out;
  // No attribute is -1, so the first cell always writes its colour code. After that the attribute
  // carries over from row to row.
  int attribute = -1;
  for (int row = 1; row <= document.Rows(); ++row) {
    const auto cells = document.Row(row);
    const std::size_t length = RowLength(cells);
    for (std::size_t i = 0; i < length; ++i) {
      const int cellAttribute = AttributeOf(cells[i]);
      if (cellAttribute != attribute) {
        // Background digit first, then foreground: 0x1F is written as @X1F.
        out += "@X";
        out += kHex[cellAttribute >> 4];
        out += kHex[cellAttribute & 15];
        attribute = cellAttribute;
      }
      out += static_cast<char>(cells[i].glyph & 0xFF);
    }
    // A full 80-column row fills the screen line and gets no line end. Shortened rows, and rows of
    // any other width, need CR LF; a blank row is nothing but that.
    if (length < cells.size() || document.columns != 80) out += "\r\n";
  }
  return out;
}

std::string WriteAvatar(const ArtDocument& document) {
  std::string out;
  int attribute = -1;
  for (int row = 1; row <= document.Rows(); ++row) {
    const auto cells = document.Row(row);
    const std::size_t length = RowLength(cells);
    for (std::size_t i = 0; i < length;) {
      const int cellAttribute = AttributeOf(cells[i]);
      if (cellAttribute != attribute) {
        out += "\x16\x01";
        // The attribute command carries seven bits, and bit 7 follows as a command of its own:
        // 0x9F becomes 16 01 1F 16 02.
        out += static_cast<char>(cellAttribute & 0x7F);
        if (cellAttribute & 0x80) out += "\x16\x02";
        attribute = cellAttribute;
      }
      std::size_t n = 1;
      while (i + n < length && n < 255 && cells[i + n] == cells[i]) ++n;
      const auto glyph = static_cast<std::uint8_t>(cells[i].glyph & 0xFF);
      // A repeat takes three bytes, so it costs no more from three cells on. Glyphs below 32 use
      // it even for a single cell, because as plain bytes they could be taken for control codes.
      // Eighty cells of 0xCD become 19 CD 50.
      if (n >= 3 || glyph < 32) {
        out += '\x19';
        out += static_cast<char>(glyph);
        out += static_cast<char>(n);
      } else {
        out.append(n, static_cast<char>(glyph));
      }
      i += n;
    }
    if (length < cells.size() || document.columns != 80) out += "\r\n";
  }
  return out;
}

std::string WithSauceRecord(const std::string& content, const SauceWriteFields& f) {
  // Cuts as well as pads, so each field has its exact width whatever the text's length.
  auto field = [](std::string text, std::size_t width, char pad) {
    text.resize(width, pad);
    return text;
  };
  // The parts must add up to the record's fixed 128 bytes, as it is found by its distance from the
  // end of the file: 90 up to the date, 16 of numbers and flags, 22 of font name.
  std::string record = "SAUCE00";
  record += field(f.title, 35, ' ') + field(f.author, 20, ' ') + field(f.group, 20, ' ') + "20270102";
  // Counts the content alone, without the Ctrl-Z and the record added after it.
  const auto size = static_cast<std::uint32_t>(content.size());
  PutWord(record, size & 0xFFFF);
  PutWord(record, size >> 16);
  record += static_cast<char>(f.dataType);
  record += static_cast<char>(f.fileType);
  PutWord(record, f.tInfo1);
  PutWord(record, f.tInfo2);
  PutWord(record, 0);
  PutWord(record, 0);
  record += '\0';  // no comments
  record += static_cast<char>(f.flags);
  record += field(f.font, 22, '\0');
  return content + "\x1a" + record;
}

ArtFont MakeSlantedFont(int height, int glyphCount) {
  ArtFont font;
  font.height = height;
  font.glyphCount = glyphCount;
  font.bits.resize(static_cast<std::size_t>(height * glyphCount));
  for (int glyph = 0; glyph < glyphCount; ++glyph) {
    for (int row = 0; row < height; ++row) {
      // The VGA glyph scaled to the height, its top rows shifted right: an italic.
      const std::uint8_t bits = VgaFont().Glyph(glyph & 255)[row * VgaFont().height / height];
      // Comes to 1 for the upper half and 0 for the lower: at height 16, row 7 gives 16 / 16 = 1
      // and row 8 gives 14 / 16 = 0.
      const int shift = (height - 1 - row) * 2 / height;
      std::uint8_t slanted = static_cast<std::uint8_t>(bits >> shift);
      if (glyph >= 256) slanted = static_cast<std::uint8_t>(~slanted);  // the second bank inverted
      // One byte a row, glyph after glyph: at height 16, glyph 65 starts at byte 1040.
      font.bits[static_cast<std::size_t>(glyph * height + row)] = slanted;
    }
  }
  return font;
}

ArtDocument MakeSampleArt(int columns, int rows, bool exact) {
  ArtDocument document;
  document.columns = columns;
  document.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), ArtCell{});
  static constexpr std::uint8_t kShades[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xC4, 0xCD};
  const std::string text = " ZULK art in every format ";
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      ArtCell& cell = document.cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
                                     static_cast<std::size_t>(column - 1)];
      // Tested before the blank rows, so a last row divisible by four, such as row 40 of 40, still
      // gets its line.
      if (row == 1 || row == rows) {
        cell = ArtCellOf(0xCD, 0x1F);  // a double line across the top and the bottom
      } else if (row % 4 == 0) {
        cell = {};  // blank rows, which the stream writers skip or end early
      } else if (row == 2 && column >= 3 && column < 3 + static_cast<int>(text.size())) {
        cell = ArtCellOf(static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - 3)]), 0x4E);
      } else {
        // Glyph and colours depend only on the position, so every run makes the same art. Column
        // 30 of row 3 gets 0xDF in foreground 1 on background 6.
        const int colour = (column + row) % 16;
        cell = ArtCellOf(kShades[(column / 3 + row) % 8],
                         static_cast<std::uint8_t>(colour | ((row + column / 10) % 16) << 4));
      }
      if (exact && row % 3 == 1 && row != 1 && row != rows) {
        // This also recolours blank rows such as row 4, which then no longer count as blank. The
        // casts wrap: row 13 gives 260, stored as 4.
        cell.foreground =
            ArtColor::Exact({static_cast<std::uint8_t>(column * 3), 0x80, static_cast<std::uint8_t>(row * 20)});
        cell.background = ArtColor::Exact({0x10, static_cast<std::uint8_t>(column * 2), 0x40});
      }
    }
  }
  return document;
}

namespace {

// Width and rows are passed by hand and must match the art given to the writer.
SauceWriteFields SampleFields(const char* title, std::uint8_t dataType, std::uint8_t fileType, std::uint16_t width,
                              std::uint16_t rows, std::uint8_t flags = 0) {
  return {title, "Artist", "ZULK crew", dataType, fileType, width, rows, flags, "IBM VGA"};
}

}  // namespace

std::vector<ArtSampleFile> MakeSampleFiles() {
  ArtDocument xbin = MakeSampleArt(80, 40);
  xbin.font = MakeSlantedFont(16, 256);
  // Multiples of four, which survive the cut to 6 bits in PutDac.
  xbin.palette[1] = {0x20, 0x40, 0xFC};
  xbin.iceColors = true;
  // 512 glyphs: 8 foreground colours, every seventh cell from the second bank.
  ArtDocument wideXbin = MakeSampleArt(200, 30);
  wideXbin.font = MakeSlantedFont(8, 512);
  for (std::size_t i = 0; i < wideXbin.cells.size(); ++i) {
    ArtCell& cell = wideXbin.cells[i];
    // XBinPair puts the bank in attribute bit 3, so foregrounds 8 to 15 could not be kept with 512
    // glyphs.
    cell.foreground = ArtColor::Index(cell.foreground.PaletteIndex() & 7);
    if (i % 7 == 0) cell.glyph = static_cast<std::uint16_t>(cell.glyph | 256);
  }
  ArtDocument adf = MakeSampleArt(80, 30);
  adf.font = MakeSlantedFont(16, 256);
  ArtDocument idf = MakeSampleArt(80, 30);
  idf.font = MakeSlantedFont(16, 256);
  idf.palette[4] = {0xFC, 0x80, 0x00};
  const ArtDocument text = MakeSampleArt(80, 30);
  return {
      {"ZULK.XB", WithSauceRecord(WriteXBin(xbin), SampleFields("XBin with a font of its own", 6, 0, 80, 40))},
      {"WIDE.XB", WithSauceRecord(WriteXBin(wideXbin, {.palette = false}),
                                  SampleFields("XBin of 200 columns, 512 glyphs", 6, 0, 200, 30))},
      {"ZULK.BIN", WithSauceRecord(WriteBinaryText(MakeSampleArt(160, 30)),
                                   SampleFields("BinaryText of 160 columns", 5, 80, 0, 0, 1))},
      {"ZULK.ADF", WithSauceRecord(WriteArtworx(adf), SampleFields("Artworx", 5, 40, 0, 0))},
      {"ZULK.IDF", WithSauceRecord(WriteIceDraw(idf), SampleFields("iCE Draw", 5, 40, 0, 0))},
      {"ZULK.TND", WithSauceRecord(WriteTundra(MakeSampleArt(80, 30, true)),
                                   SampleFields("TundraDraw in 24-bit colour", 1, 8, 80, 30))},
      {"ZULK.PCB", WithSauceRecord(WritePcBoard(text), SampleFields("PCBoard colour codes", 1, 4, 80, 30, 1))},
      {"PCBOARD.ANS", WithSauceRecord(WritePcBoard(text), SampleFields("PCBoard codes in an .ANS", 1, 4, 80, 30))},
      {"ZULK.AVT", WithSauceRecord(WriteAvatar(text), SampleFields("Avatar/0", 1, 5, 80, 30))},
  };
}
