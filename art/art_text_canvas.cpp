// The stream formats' cursor over the canvas.
#include "art/art_text_canvas.h"

#include <algorithm>

// Keeps a 1-based cursor over the canvas and writes cells through ArtCanvas, which adds rows on
// demand and refuses cells past its limit.
bool ArtTextCanvas::PutCell(const ArtCell& cell) {
  if (!canvas_.Put(column_, row_, cell)) return false;
  if (++column_ > document_.columns) {
    column_ = 1;
    ++row_;
  }
  return true;
}

void ArtTextCanvas::MoveTo(int column, int row) {
  column_ = std::clamp(column, 1, document_.columns);
  // The inner max keeps the upper bound from falling below 1, as std::clamp requires.
  row_ = std::clamp(row, 1, std::max(1, canvas_.MaxRows()));
}

void ArtTextCanvas::Clear() {
  document_.cells.clear();
  column_ = row_ = 1;
}

void ArtTextCanvas::ClearToEndOfRow() {
  // Counts with its own column, so the cursor stays put.
  for (int column = column_; column <= document_.columns; ++column) {
    if (!canvas_.Put(column, row_, {' ', foreground, background})) return;
  }
}

std::uint8_t ArtTextCanvas::Attribute() const {
  const int fg = foreground.IsExact() ? 7 : foreground.PaletteIndex();
  const int bg = background.IsExact() ? 0 : background.PaletteIndex();
  return static_cast<std::uint8_t>(fg | bg << 4);
}
