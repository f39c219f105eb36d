// TundraDraw: a 9-byte header, then a stream of glyphs and commands that set exact colours
// or move the cursor, on 80 columns. A colour command is followed by its glyph and then the
// colours (the order ansilove reads, and real files hold).
#include <cstring>

#include "art/art_byte_reader.h"
#include "art/art_readers.h"
#include "art/art_text_canvas.h"

namespace {

constexpr int kTundraColumns = 80;
constexpr std::uint8_t kPosition = 1;
constexpr std::uint8_t kForeground = 2;
constexpr std::uint8_t kBackground = 4;
constexpr std::uint8_t kBoth = 6;

// A colour command's 4 bytes: 0, red, green, blue.
bool ReadColor(ArtByteReader& in, ArtColor& out) {
  const auto bytes = in.Take(4);
  if (bytes.empty()) return false;
  out = ArtColor::Exact({bytes[1], bytes[2], bytes[3]});
  return true;
}

}  // namespace

ArtReadResult ReadTundra(ArtBytes content, const ArtSauce& sauce) {
  if (content.size() < 9 || content[0] != 24 || std::memcmp(content.data() + 1, "TUNDRA24", 8) != 0) {
    return {{}, "not a TundraDraw file"};
  }
  ArtDocument document;
  document.kind = ArtKind::Tundra;
  document.columns = kTundraColumns;
  document.iceColors = true;  // its colours are exact; nothing blinks
  document.sauce = sauce;
  ArtByteReader in(content.subspan(9));
  ArtTextCanvas canvas(document);
  bool whole = true;
  std::uint8_t byte = 0;
  while (whole && in.Byte(byte)) {
    if (byte == kPosition) {
      // Row and column from 0, big-endian.
      std::uint32_t row = 0, column = 0;
      if (!in.LongBe(row) || !in.LongBe(column)) {
        whole = false;
        break;
      }
      // No further down than a row for each byte read so far: a canvas stays within what
      // the file's bytes could fill, whatever row a command names.
      const std::uint32_t reach = static_cast<std::uint32_t>(std::min<std::size_t>(in.Offset(), kArtMaxCells));
      canvas.MoveTo(static_cast<int>(std::min<std::uint32_t>(column, kTundraColumns)) + 1,
                    static_cast<int>(std::min(row, reach)) + 1);
      continue;
    }
    if (byte == kForeground || byte == kBackground || byte == kBoth) {
      // A colour command: the glyph it colours, then the colour or colours.
      const std::uint8_t command = byte;
      whole = in.Byte(byte);
      if (whole && (command == kForeground || command == kBoth)) whole = ReadColor(in, canvas.foreground);
      if (whole && (command == kBackground || command == kBoth)) whole = ReadColor(in, canvas.background);
    }
    if (whole) whole = canvas.PutGlyph(byte);
  }
  document.truncated = !whole;
  if (document.Rows() == 0) return {{}, "the TundraDraw file holds no cells"};
  return {std::move(document), {}};
}
