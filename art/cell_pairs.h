// Character/attribute pairs laid row after row over a document's width, as BinaryText,
// Artworx and iCE Draw store their cells.
#pragma once

#include "art/art_byte_reader.h"
#include "art/art_document.h"
#include "art/art_text_canvas.h"

// Every whole pair to the end. Returns false when a byte was left over or the canvas
// filled up first (the document is then cut short).
inline bool ReadAllCellPairs(ArtByteReader& in, ArtDocument& document) {
  ArtTextCanvas canvas(document);
  std::uint8_t character = 0, attribute = 0;
  while (in.Left() >= 2) {
    in.Byte(character);
    in.Byte(attribute);
    if (!canvas.PutCell(ArtCellOf(character, attribute))) return false;
  }
  return in.AtEnd();
}
