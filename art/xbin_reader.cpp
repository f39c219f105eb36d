// XBin: an 11-byte header, then the palette, the font and the cells its flags announce.
#include <algorithm>
#include <cstring>

#include "art/art_byte_reader.h"
#include "art/art_readers.h"
#include "art/art_text_canvas.h"

namespace {

// Reads an XBin file front to back with one ArtByteReader: header, optional palette, optional
// font, then cells. Each section begins where the last one ended, and a palette or font cut short
// is an error, while missing cells mark the document truncated as long as a row was drawn. Plain
// and run-length cells both go through CellSink, which puts them on the canvas and tells the loops
// when the announced height is reached. Its height must be set before the first Put.
constexpr std::uint8_t kPaletteFlag = 1;
constexpr std::uint8_t kFontFlag = 2;
constexpr std::uint8_t kCompressedFlag = 4;
constexpr std::uint8_t kNonBlinkFlag = 8;
constexpr std::uint8_t kFont512Flag = 16;

// Cells go onto the canvas in reading order, row after row.
class CellSink {
 public:
  CellSink(ArtDocument& document, bool font512) : canvas_(document), font512_(font512) {}
  // False once the canvas is full or at the limit.
  bool Put(std::uint8_t character, std::uint8_t attribute) {
    if (Full()) return false;
    ArtCell cell = ArtCellOf(character, attribute);
    // Bit 3 moves up to bit 8: character 0x41 with attribute 0x1C gives glyph 0x141 and foreground
    // 4. The background stays as ArtCellOf set it.
    if (font512_) {
      // Attribute bit 3 picks the second 256 glyphs; the foreground has 8 colours.
      cell.glyph = static_cast<std::uint16_t>(character | (attribute & 8) << 5);
      cell.foreground = ArtColor::Index(attribute & 7);
    }
    return canvas_.PutCell(cell);
  }
  // Rows count from 1, so a height of 25 is full when the cursor reaches row 26. While height_ is
  // still 0, the sink is full at once.
  bool Full() const { return canvas_.Row() > height_; }
  void SetHeight(int height) { height_ = height; }

 private:
  ArtTextCanvas canvas_;
  bool font512_;
  int height_ = 0;
};

}  // namespace

ArtReadResult ReadXBin(ArtBytes content, const ArtSauce& sauce) {
  ArtByteReader in(content);
  const auto magic = in.Take(5);
  if (magic.empty() || std::memcmp(magic.data(), "XBIN\x1a", 5) != 0) return {{}, "not an XBin file"};
  std::uint16_t width = 0, height = 0;
  std::uint8_t fontHeight = 0, flags = 0;
  if (!in.WordLe(width) || !in.WordLe(height) || !in.Byte(fontHeight) || !in.Byte(flags)) {
    return {{}, "the XBin header is cut short"};
  }
  if (width == 0) return {{}, "the XBin header gives no width"};
  if (height == 0) return {{}, "the XBin header gives no height"};
  // Some writers leave the font height 0 for the usual 16.
  if (fontHeight == 0) fontHeight = 16;
  if (fontHeight > ArtFont::kMaxHeight) return {{}, "the XBin font is higher than 32 rows"};

  ArtDocument document;
  document.kind = ArtKind::XBin;
  document.columns = width;
  document.iceColors = (flags & kNonBlinkFlag) != 0;
  document.sauce = sauce;
  if (flags & kPaletteFlag) {
    const auto dac = in.Take(48);
    if (dac.empty()) return {{}, "the XBin palette is cut short"};
    document.palette = ArtPaletteFromDac(dac.first<48>());
  }
  const bool font512 = (flags & kFont512Flag) != 0;
  if (flags & kFontFlag) {
    ArtFont font;
    font.height = fontHeight;
    font.glyphCount = font512 ? 512 : 256;
    // Each glyph row is one byte: 16 rows of 256 glyphs take 4,096 bytes, 32 rows of 512 take
    // 16,384.
    const auto bits = in.Take(static_cast<std::size_t>(font.height * font.glyphCount));
    if (bits.empty()) return {{}, "the XBin font is cut short"};
    font.bits.assign(bits.begin(), bits.end());
    document.font = std::move(font);
  }

  CellSink sink(document, font512);
  sink.SetHeight(height);
  bool ok = true;
  if (!(flags & kCompressedFlag)) {
    std::uint8_t character = 0, attribute = 0;
    // Ends at the height, so bytes after the last cell are ignored and do not count as a cut.
    while (ok && !sink.Full()) {
      if (!in.Byte(character) || !in.Byte(attribute)) {
        ok = false;
        break;
      }
      ok = sink.Put(character, attribute);
    }
  } else {
    // Runs of 1..64 cells: the top two bits of the count byte say what repeats.
    std::uint8_t count = 0;
    while (ok && !sink.Full()) {
      if (!in.Byte(count)) {
        ok = false;
        break;
      }
      // A count byte of 0x85 is type 2, length 6: one attribute, then six characters. Type 1
      // repeats the character, 3 repeats both, 0 neither.
      const int type = count >> 6;
      const int length = (count & 63) + 1;
      std::uint8_t character = 0, attribute = 0;
      if (type == 1 && !in.Byte(character)) ok = false;
      if (type == 2 && !in.Byte(attribute)) ok = false;
      if (type == 3 && !(in.Byte(character) && in.Byte(attribute))) ok = false;
      // A run may cross row ends; the Full test stops one that would go past the last row.
      for (int i = 0; ok && i < length && !sink.Full(); ++i) {
        if ((type == 0 || type == 2) && !in.Byte(character)) ok = false;
        if (ok && (type == 0 || type == 1) && !in.Byte(attribute)) ok = false;
        if (ok) ok = sink.Put(character, attribute);
      }
    }
  }
  // Short data and a canvas at its limit both leave the sink unfilled, so this one test covers
  // them.
  document.truncated = !sink.Full();
  if (document.Rows() == 0) return {{}, "the XBin file holds no cells"};
  return {std::move(document), {}};
}
