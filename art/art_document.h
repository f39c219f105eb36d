// One art document for every kind of text-mode art: a canvas of cells, each a glyph and a
// foreground and background that are palette entries or exact colours, with the palette,
// the font, the iCE flag and the SAUCE record the file brings. The readers fill it; the
// display, the window and ansidump take it from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "art/sauce.h"
#include "console/vga_palette.h"

// A palette entry (0..15) or an exact 24-bit colour.
class ArtColor {
 public:
  constexpr ArtColor() = default;
  static constexpr ArtColor Index(int index) { return ArtColor(static_cast<std::uint32_t>(index & 15)); }
  static constexpr ArtColor Exact(Rgb rgb) {
    return ArtColor(kExactBit | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b);
  }

  constexpr bool IsExact() const { return (value_ & kExactBit) != 0; }
  constexpr int PaletteIndex() const { return static_cast<int>(value_ & 15); }  // for entries only
  constexpr Rgb ExactRgb() const {
    return {static_cast<std::uint8_t>(value_ >> 16), static_cast<std::uint8_t>(value_ >> 8),
            static_cast<std::uint8_t>(value_)};
  }
  constexpr bool operator==(const ArtColor&) const = default;

 private:
  static constexpr std::uint32_t kExactBit = 1u << 24;
  explicit constexpr ArtColor(std::uint32_t value) : value_(value) {}
  std::uint32_t value_ = 0;
};

struct ArtCell {
  // 0..255, or 0..511 with a font of 512 glyphs.
  std::uint16_t glyph = ' ';
  ArtColor foreground = ArtColor::Index(7);
  // Entries 8..15 are bright backgrounds with the document's iCE flag, else blink over
  // entries 0..7, as attribute bit 7 is on the VGA.
  ArtColor background = ArtColor::Index(0);
  bool operator==(const ArtCell&) const = default;
};

// A DOS attribute byte (bits 0-3 foreground, 4-7 background) as a cell's two colours.
constexpr ArtCell ArtCellOf(std::uint16_t glyph, std::uint8_t attribute) {
  return {glyph, ArtColor::Index(attribute & 15), ArtColor::Index(attribute >> 4)};
}

// A font of its own: 8 pixels wide, `height` rows, one byte a row, glyph after glyph.
struct ArtFont {
  static constexpr int kMaxHeight = 32;
  int height = 16;                 // 1..32
  int glyphCount = 256;            // 256 or 512
  std::vector<std::uint8_t> bits;  // height * glyphCount bytes
  bool operator==(const ArtFont&) const = default;
};

enum class ArtKind : std::uint8_t { XBin, BinaryText, Artworx, IceDraw, Tundra, PcBoard, Avatar };
// "XBin", "BinaryText", ... as the menu and ansidump name the kind.
const char* ArtKindName(ArtKind kind);

// What a canvas may hold in all: 65,535 columns by 64 rows, 4,096 rows of 1,024 columns. Every
// reader stops there, so a file that describes more (a compressed run of a few bytes can
// describe many cells) never costs more memory than this.
inline constexpr std::size_t kArtMaxCells = std::size_t{1} << 22;
inline constexpr int kArtMaxColumns = 65535;

struct ArtDocument {
  ArtKind kind = ArtKind::BinaryText;
  int columns = 80;  // 1..65,535
  // Rows are added as the data fills them: a header's height is never allocated ahead.
  std::vector<ArtCell> cells;  // rows * columns, row by row from the top
  std::array<Rgb, 16> palette = kVgaPalette;
  std::optional<ArtFont> font;  // none: the VGA 8x16 font
  bool iceColors = false;
  std::optional<SauceRecord> sauce;
  // The data ended before what its header announced (the rest of the canvas is blank).
  bool truncated = false;

  int Rows() const { return columns > 0 ? static_cast<int>(cells.size() / static_cast<std::size_t>(columns)) : 0; }
  // 1-based, as the screen counts. Out of range: a blank cell.
  ArtCell Cell(int column, int row) const;
  std::span<const ArtCell> Row(int row) const;  // 1..Rows()
  bool HasExactColors() const;
};

// Writes cells into a document's canvas, growing it row by row up to kArtMaxCells.
class ArtCanvas {
 public:
  explicit ArtCanvas(ArtDocument& document) : document_(document) {}
  // False when the cell lies past what a canvas may hold; the reader stops there.
  bool Put(int column, int row, const ArtCell& cell);
  // Makes the canvas at least `rows` high (blank rows), within the same limit.
  bool Reserve(int rows);
  // The most rows a canvas of this width may have.
  int MaxRows() const;

 private:
  ArtDocument& document_;
};

// The 6-bit VGA DAC value (0..63) as 8 bits, 63 -> 255. Values over 63 keep their low 6 bits,
// as the DAC does.
constexpr std::uint8_t ArtDacTo8Bit(std::uint8_t value) {
  value &= 63;
  return static_cast<std::uint8_t>(value << 2 | value >> 4);
}
// 16 RGB triples of 6-bit values, 48 bytes.
std::array<Rgb, 16> ArtPaletteFromDac(std::span<const std::uint8_t, 48> dac);
