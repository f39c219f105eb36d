// What every art format reader's fuzz target checks. The input's first byte says whether a
// SAUCE record comes with the file (odd: its data type, file type and flags are the next
// three bytes); the rest is the file's content. The reader must give a document or an
// error, never both; a document of 1..65,535 columns and at least one row, no more cells
// than the limit and than `cellBound` allows for the content's size, glyphs within its font,
// a font of 1..32 rows and 256 or 512 glyphs; and the same bytes read again give the same
// document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "art/art_readers.h"

namespace art_fuzz {

[[noreturn]] inline void Fail(const char* target, const char* what) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

using Reader = ArtReadResult (*)(ArtBytes, const ArtSauce&);
// The most cells `contentBytes` can describe in the format, for a canvas `columns` wide.
using CellBound = std::size_t (*)(std::size_t contentBytes, int columns);

inline int Check(const char* target, const std::uint8_t* data, std::size_t size, Reader read, CellBound cellBound) {
  if (size < 1) return 0;
  ArtSauce sauce;
  std::size_t skip = 1;
  if ((data[0] & 1) && size >= 4) {
    sauce = SauceRecord{};
    sauce->dataType = static_cast<SauceDataType>(data[1] % 9);
    sauce->fileType = data[2];
    sauce->flags = data[3];
    skip = 4;
  }
  const ArtBytes content(data + skip, size - skip);
  const ArtReadResult result = read(content, sauce);
  if (result.document.has_value() == !result.error.empty()) Fail(target, "a document and an error, or neither");
  if (!result.document) return 0;
  const ArtDocument& d = *result.document;
  if (d.columns < 1 || d.columns > kArtMaxColumns) Fail(target, "a width outside 1..65535");
  if (d.Rows() < 1) Fail(target, "a document without rows");
  if (d.cells.size() % static_cast<std::size_t>(d.columns) != 0) Fail(target, "a last row cut short");
  if (d.cells.size() > kArtMaxCells) Fail(target, "more cells than a canvas may hold");
  if (d.cells.size() > cellBound(content.size(), d.columns)) Fail(target, "more cells than the bytes can describe");
  const int glyphs = d.font ? d.font->glyphCount : 256;
  if (d.font && (d.font->height < 1 || d.font->height > 32 || (glyphs != 256 && glyphs != 512) ||
                 d.font->bits.size() != static_cast<std::size_t>(d.font->height * glyphs))) {
    Fail(target, "a font of the wrong shape");
  }
  for (const ArtCell& cell : d.cells) {
    if (cell.glyph >= glyphs && !(glyphs == 256 && cell.glyph < 512 && d.kind == ArtKind::XBin)) {
      Fail(target, "a glyph past the font");
    }
  }
  const ArtReadResult again = read(content, sauce);
  if (!again.document || again.document->cells != d.cells || again.document->columns != d.columns) {
    Fail(target, "the same bytes read differently");
  }
  return 0;
}

// Rounded up to whole rows.
inline std::size_t WholeRows(std::size_t cells, int columns) {
  const auto width = static_cast<std::size_t>(columns);
  return (cells + width - 1) / width * width;
}

}  // namespace art_fuzz
