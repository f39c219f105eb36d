// A cursor that writes glyphs onto a document's canvas the way a terminal of the document's
// width writes them: it wraps at the last column and a line feed below the last row makes
// the canvas one row taller. The stream formats (TundraDraw, PCBoard, Avatar) draw through
// it, and the formats of stored cells lay their cells row after row with it.
#pragma once

#include "art/art_document.h"

class ArtTextCanvas {
 public:
  explicit ArtTextCanvas(ArtDocument& document) : document_(document), canvas_(document) {}

  // The cell at the cursor; the cursor moves right, to the next row after the last column.
  // False once the canvas is at its limit.
  bool PutCell(const ArtCell& cell);
  // The glyph at the cursor in the current colours, as PutCell.
  bool PutGlyph(std::uint16_t glyph) { return PutCell({glyph, foreground, background}); }
  void CarriageReturn() { column_ = 1; }
  void LineFeed() { ++row_; }
  // 1-based; clamped to the width and to the rows a canvas may hold.
  void MoveTo(int column, int row);
  void MoveBy(int columns, int rows) { MoveTo(column_ + columns, row_ + rows); }
  // Everything blank, the cursor home.
  void Clear();
  // The cursor's row from the cursor to the last column blank in the current colours.
  void ClearToEndOfRow();

  int Column() const { return column_; }
  int Row() const { return row_; }
  ArtColor foreground = ArtColor::Index(7);
  ArtColor background = ArtColor::Index(0);
  void SetAttribute(std::uint8_t attribute) {
    foreground = ArtColor::Index(attribute & 15);
    background = ArtColor::Index(attribute >> 4);
  }
  // The attribute of the current colours (palette entries; an exact colour counts as 7 on 0).
  std::uint8_t Attribute() const;

 private:
  ArtDocument& document_;
  ArtCanvas canvas_;
  int column_ = 1, row_ = 1;
};
