// iCE Draw: a 12-byte header, run-length cells, then the 8x16 font and the palette.
#include <algorithm>
#include <cstring>

#include "art/art_readers.h"
#include "art/cell_pairs.h"

namespace {

constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kFontBytes = 4096;
constexpr std::size_t kPaletteBytes = 48;

}  // namespace

ArtReadResult ReadIceDraw(ArtBytes content, const ArtSauce& sauce) {
  if (content.size() < kHeaderBytes || content[0] != 0x04 ||
      (std::memcmp(content.data() + 1, "1.4", 3) != 0 && std::memcmp(content.data() + 1, "1.3", 3) != 0)) {
    return {{}, "not an iCE Draw file"};
  }
  ArtByteReader header(content.subspan(4, 8));
  std::uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  header.WordLe(x1);
  header.WordLe(y1);
  header.WordLe(x2);
  header.WordLe(y2);
  ArtDocument document;
  document.kind = ArtKind::IceDraw;
  // The right corner's column + 1; 65,535 + 1 is one more than a canvas takes.
  document.columns = std::min(x2 + 1, kArtMaxColumns);
  document.iceColors = true;
  document.sauce = sauce;

  // The font and palette stand at the end; a file too short for them keeps the VGA ones
  // and all its bytes are cells.
  ArtBytes cells = content.subspan(kHeaderBytes);
  bool tailFound = true;
  if (cells.size() >= kFontBytes + kPaletteBytes) {
    const auto font = cells.subspan(cells.size() - kFontBytes - kPaletteBytes, kFontBytes);
    const auto dac = cells.last<kPaletteBytes>();
    document.font = ArtFont{16, 256, {font.begin(), font.end()}};
    document.palette = ArtPaletteFromDac(dac);
    cells = cells.first(cells.size() - kFontBytes - kPaletteBytes);
  } else {
    tailFound = false;
  }

  // A pair (1, 0) starts a run: a count, then the pair repeated.
  ArtByteReader in(cells);
  ArtTextCanvas canvas(document);
  std::uint8_t character = 0, attribute = 0;
  bool whole = true;
  while (whole && in.Left() >= 2) {
    in.Byte(character);
    in.Byte(attribute);
    int count = 1;
    if (character == 1 && attribute == 0) {
      std::uint16_t repeat = 0;
      if (!in.WordLe(repeat) || !in.Byte(character) || !in.Byte(attribute)) {
        whole = false;
        break;
      }
      count = repeat;
    }
    for (int i = 0; i < count && whole; ++i) whole = canvas.PutCell(ArtCellOf(character, attribute));
  }
  document.truncated = !tailFound || !whole || !in.AtEnd();
  if (document.Rows() == 0) return {{}, "the iCE Draw file holds no cells"};
  return {std::move(document), {}};
}
