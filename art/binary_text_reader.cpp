// BinaryText and Artworx: bare cells, the second behind a palette and a font.
#include "art/art_readers.h"
#include "art/cell_pairs.h"

namespace {

// Turns two formats of plain character/attribute cells into an ArtDocument. Both readers fill in
// the document's settings first, let ReadAllCellPairs draw the remaining bytes, and pass the
// outcome to Finish, which marks a cut or reports an error. BinaryText takes its width from the
// SAUCE record or a default, while Artworx has a fixed width and reads its palette and font from
// the file.
constexpr int kBinaryTextDefaultColumns = 160;
constexpr int kArtworxColumns = 80;
constexpr std::size_t kArtworxPaletteBytes = 192;  // 64 EGA entries
constexpr std::size_t kEightBySixteenFontBytes = 4096;
// The EGA entries the 16 text colours stand on.
constexpr std::array<std::size_t, 16> kArtworxTextColorEntries = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                  56, 57, 58, 59, 60, 61, 62, 63};

// A file type of 40 gives 80 columns; 255 gives the widest, 510.
int BinaryTextColumns(const ArtSauce& sauce) {
  // The file type byte holds half the width; 0 gives none.
  if (sauce && sauce->dataType == SauceDataType::BinaryText && sauce->fileType != 0) return sauce->fileType * 2;
  return kBinaryTextDefaultColumns;
}

ArtReadResult Finish(ArtDocument document, bool whole) {
  document.truncated = !whole;
  if (document.Rows() == 0) return {{}, "the file holds no cells"};
  return {std::move(document), {}};
}

}  // namespace

ArtReadResult ReadBinaryText(ArtBytes content, const ArtSauce& sauce) {
  ArtDocument document;
  document.kind = ArtKind::BinaryText;
  document.columns = BinaryTextColumns(sauce);
  document.iceColors = sauce && sauce->IceColors();
  document.sauce = sauce;
  ArtByteReader in(content);
  const bool whole = ReadAllCellPairs(in, document);
  return Finish(std::move(document), whole);
}

ArtReadResult ReadArtworx(ArtBytes content, const ArtSauce& sauce) {
  ArtByteReader in(content);
  std::uint8_t version = 0;
  const bool header = in.Byte(version);
  const auto dac = in.Take(kArtworxPaletteBytes);
  const auto font = in.Take(kEightBySixteenFontBytes);
  // All three reads are checked here, before dac and font are indexed: Take yields an empty span
  // when too few bytes are left.
  if (!header || dac.empty() || font.empty()) return {{}, "the Artworx palette or font is cut short"};
  ArtDocument document;
  document.kind = ArtKind::Artworx;
  document.columns = kArtworxColumns;
  // Artworx draws with 16 background colours.
  document.iceColors = true;
  document.sauce = sauce;
  for (std::size_t i = 0; i < 16; ++i) {
    // Three bytes per entry: text colour 6 stands on entry 20, so its red, green and blue are
    // bytes 60 to 62.
    const std::size_t entry = kArtworxTextColorEntries[i] * 3;
    document.palette[i] = {ArtDacTo8Bit(dac[entry]), ArtDacTo8Bit(dac[entry + 1]), ArtDacTo8Bit(dac[entry + 2])};
  }
  document.font = ArtFont{16, 256, {font.begin(), font.end()}};
  const bool whole = ReadAllCellPairs(in, document);
  return Finish(std::move(document), whole);
}
