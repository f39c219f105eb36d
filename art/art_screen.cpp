// Art documents painted onto the virtual screen.
#include "art/art_screen.h"

#include <algorithm>
#include <memory>

#include "console/exact_colors.h"
#include "console/screen_buffer.h"

namespace {

// Shows an art document on the virtual screen. ArtDocumentScreenMode sets the screen up from the
// document, with the look ArtLookOf gathers from its font and SAUCE record, and puts defaults back
// when it is destroyed. PaintArtRow then copies one row at a time, so it is called while the mode
// object lives, or the width, palette and font are not the document's.
ExactColor ExactOf(ArtColor color) { return color.IsExact() ? MakeExactColor(color.ExactRgb()) : kNoExactColor; }

}  // namespace

ScreenArtLook ArtLookOf(const ArtDocument& document) {
  ScreenArtLook look;
  if (document.font) {
    auto font = std::make_shared<ScreenFont>();
    font->height = document.font->height;
    font->glyphCount = document.font->glyphCount;
    font->rows = document.font->bits;
    look.font = std::move(font);
  }
  if (document.sauce) {
    const SauceRecord& record = *document.sauce;
    look.fontName = record.fontName;
    // The font name is taken from any record, but the spacing and aspect only from records of
    // these data types.
    const bool flagged = record.dataType == SauceDataType::Character || record.dataType == SauceDataType::BinaryText ||
                         record.dataType == SauceDataType::XBin;
    if (flagged) {
      if (record.LetterSpacing() == SauceLetterSpacing::EightPixel) look.letterSpacing = 8;
      if (record.LetterSpacing() == SauceLetterSpacing::NinePixel) look.letterSpacing = 9;
      if (record.AspectRatio() == SauceAspectRatio::Stretch) look.aspect = PixelAspect::Stretch;
      if (record.AspectRatio() == SauceAspectRatio::Square) look.aspect = PixelAspect::Square;
    }
  }
  return look;
}

ArtDocumentScreenMode::ArtDocumentScreenMode(const ArtDocument& document, std::optional<int> rows) {
  // A narrower document still gets 80 columns and fills only the left part of them.
  ScreenSetColumns(std::max(document.columns, kScreenColumns));
  ScreenSetIceColors(document.iceColors);
  ScreenSetPalette(document.palette);
  ScreenArtLook look = ArtLookOf(document);
  // A font of its own is drawn whatever the rest says: the rows stay those of its 80x25.
  ScreenSetRows(look.font ? kScreenRows : rows.value_or(TextRowsOfFontName(look.fontName)));
  // Moved away last, because the choice of rows above still reads the look's font and font name.
  ScreenSetArtLook(std::move(look));
}

ArtDocumentScreenMode::~ArtDocumentScreenMode() {
  // These are fixed defaults, not the values found at construction, so a mode ending inside
  // another also ends the outer one's settings.
  ScreenSetArtLook({});
  ScreenSetPalette(kVgaPalette);
  ScreenSetIceColors(false);
  ScreenSetColumns(kScreenColumns);
  ScreenSetRows(kScreenRows);
}

void PaintArtRow(const ArtDocument& document, int row, int screenRow) {
  const auto cells = document.Row(row);
  const bool font512 = document.font && document.font->glyphCount == 512;
  // A row out of range gives an empty span, so nothing is painted; a document wider than the
  // screen is cut at its right edge.
  const int columns = std::min(static_cast<int>(cells.size()), ScreenColumns());
  for (int column = 1; column <= columns; ++column) {
    const ArtCell& cell = cells[static_cast<std::size_t>(column - 1)];
    // An exact colour has no palette index: the attribute carries 7 on 0 for it, and the colour
    // itself travels in `exact`.
    const int foreground = cell.foreground.IsExact() ? 7 : cell.foreground.PaletteIndex();
    const int background = cell.background.IsExact() ? 0 : cell.background.PaletteIndex();
    auto attribute = static_cast<std::uint8_t>(foreground | background << 4);
    // The second bank of a 512-glyph font is attribute bit 3, as the VGA selects it.
    if (font512) attribute = static_cast<std::uint8_t>((attribute & 0xF7) | (cell.glyph >> 8 & 1) << 3);
    const ExactCellColors exact{ExactOf(cell.foreground), ExactOf(cell.background)};
    // Only the low byte fits here: with a 512-glyph font, glyph 0x141 goes out as 0x41 with
    // attribute bit 3 set.
    ScreenPutCell(column, screenRow, static_cast<std::uint8_t>(cell.glyph & 0xFF), attribute, exact);
  }
}
