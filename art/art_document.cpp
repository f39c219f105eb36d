// The art document's canvas and its palette helpers.
#include "art/art_document.h"

#include <algorithm>

// Looks up cells of an art document with bounds checks and grows its canvas as cells are written.
// The cells lie in one vector, row after row, so a 1-based position becomes (row - 1) * columns +
// (column - 1). Put goes through Reserve, which adds whole blank rows up to the limit MaxRows
// works out from the width.
const char* ArtKindName(ArtKind kind) {
  switch (kind) {
    case ArtKind::XBin:
      return "XBin";
    case ArtKind::BinaryText:
      return "BinaryText";
    case ArtKind::Artworx:
      return "Artworx";
    case ArtKind::IceDraw:
      return "iCE Draw";
    case ArtKind::Tundra:
      return "TundraDraw";
    case ArtKind::PcBoard:
      return "PCBoard";
    case ArtKind::Avatar:
      return "Avatar";
  }
  return "?";
}

ArtCell ArtDocument::Cell(int column, int row) const {
  if (column < 1 || column > columns || row < 1 || row > Rows()) return {};
  return cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column - 1)];
}

std::span<const ArtCell> ArtDocument::Row(int row) const {
  if (row < 1 || row > Rows()) return {};
  return std::span(cells).subspan(static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns),
                                  static_cast<std::size_t>(columns));
}

bool ArtDocument::HasExactColors() const {
  return std::any_of(cells.begin(), cells.end(),
                     [](const ArtCell& cell) { return cell.foreground.IsExact() || cell.background.IsExact(); });
}

int ArtCanvas::MaxRows() const {
  // Rounded down to whole rows: at 80 columns, 4,194,304 / 80 gives 52,428. A width of zero gives
  // 0 rather than a division by zero.
  return document_.columns > 0 ? static_cast<int>(kArtMaxCells / static_cast<std::size_t>(document_.columns)) : 0;
}

bool ArtCanvas::Reserve(int rows) {
  if (rows > MaxRows()) return false;
  if (rows > document_.Rows()) {
    // Growing may move the cells, so a span taken from Row() before this must not be used after
    // it.
    document_.cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(document_.columns));
  }
  return true;
}

bool ArtCanvas::Put(int column, int row, const ArtCell& cell) {
  // Reserve is tested last, so a bad column or row adds no rows.
  if (column < 1 || column > document_.columns || row < 1 || !Reserve(row)) return false;
  document_.cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(document_.columns) +
                  static_cast<std::size_t>(column - 1)] = cell;
  return true;
}

std::array<Rgb, 16> ArtPaletteFromDac(std::span<const std::uint8_t, 48> dac) {
  std::array<Rgb, 16> palette{};
  for (std::size_t i = 0; i < 16; ++i) {
    palette[i] = {ArtDacTo8Bit(dac[i * 3]), ArtDacTo8Bit(dac[i * 3 + 1]), ArtDacTo8Bit(dac[i * 3 + 2])};
  }
  return palette;
}
