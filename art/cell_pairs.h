// Character/attribute pairs laid row after row over a document's width, as BinaryText,
// Artworx and iCE Draw store their cells.
#pragma once

#include "art/art_byte_reader.h"
#include "art/art_document.h"

class CellPairWriter {
 public:
  explicit CellPairWriter(ArtDocument& document) : document_(document), canvas_(document) {}
  // False once the canvas is at its limit.
  bool Put(std::uint8_t character, std::uint8_t attribute) {
    if (!canvas_.Put(column_, row_, ArtCellOf(character, attribute))) return false;
    if (++column_ > document_.columns) {
      column_ = 1;
      ++row_;
    }
    return true;
  }

 private:
  ArtDocument& document_;
  ArtCanvas canvas_;
  int column_ = 1, row_ = 1;
};

// Every whole pair to the end. Returns false when a byte was left over or the canvas
// filled up first (the document is then cut short).
inline bool ReadAllCellPairs(ArtByteReader& in, ArtDocument& document) {
  CellPairWriter writer(document);
  std::uint8_t character = 0, attribute = 0;
  while (in.Left() >= 2) {
    in.Byte(character);
    in.Byte(attribute);
    if (!writer.Put(character, attribute)) return false;
  }
  return in.AtEnd();
}
