// An art document on the virtual screen: the screen it asks for (width, iCE colours, palette,
// its own font and the SAUCE font name, letter spacing and aspect) and its rows painted onto
// the screen's rows, as the display reveals them.
#pragma once

#include <optional>

#include "art/art_document.h"
#include "console/screen_font.h"

// The look a document asks of a pixel display: its own font (winning over the SAUCE name),
// else the font its SAUCE record names, with the record's letter spacing and aspect.
ScreenArtLook ArtLookOf(const ArtDocument& document);

// For the time of a display: the document's width (80 at least), iCE flag, palette and
// look on the screen, and the rows of its font's text mode (`rows` when the user chose a
// font; 25 under a font of its own); 80x25, blink, VGA's palette and no look again when it
// goes.
class ArtDocumentScreenMode {
 public:
  explicit ArtDocumentScreenMode(const ArtDocument& document, std::optional<int> rows = {});
  ~ArtDocumentScreenMode();
  ArtDocumentScreenMode(const ArtDocumentScreenMode&) = delete;
  ArtDocumentScreenMode& operator=(const ArtDocumentScreenMode&) = delete;
};

// Document row `row` (1..Rows()) onto screen row `screenRow` (1..rows), from column 1: glyphs
// of a 512-glyph font by attribute bit 3, exact colours as exact colours. Columns past the
// document's width are left as they are.
void PaintArtRow(const ArtDocument& document, int row, int screenRow);
