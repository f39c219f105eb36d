// What the art on the screen asks of a display that draws pixels (the window and the
// screenshots; the terminal draws with its own font and ignores it): a font the art carries
// or names, the letter spacing and the pixel aspect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A bitmap font: 8 pixels wide, 1-32 rows high, 256 glyphs, or 512 where attribute bit 3
// picks the second 256 (and the foreground has 8 colours).
struct ScreenFont {
  static constexpr int kWidth = 8;
  static constexpr int kMaxHeight = 32;

  int height = 16;
  int glyphCount = 256;
  // glyphCount x height bytes, glyph after glyph: a byte a row from the top, bit 7 leftmost.
  std::vector<std::uint8_t> rows;

  bool IsValid() const {
    return height >= 1 && height <= kMaxHeight && (glyphCount == 256 || glyphCount == 512) &&
           rows.size() == static_cast<std::size_t>(glyphCount * height);
  }
  const std::uint8_t* Glyph(int index) const { return rows.data() + static_cast<std::size_t>(index * height); }
};

// How wide the pixels are against their height on the display the art was drawn for.
enum class PixelAspect : std::uint8_t {
  Unsaid,   // the display's choice
  Stretch,  // a 4:3 monitor's tall pixels
  Square,
};

struct ScreenArtLook {
  // A font the art carries (XBin, Artworx, iCE Draw): drawn instead of any other.
  std::shared_ptr<const ScreenFont> font;
  // The font the art's SAUCE record names ("IBM VGA", "Amiga Topaz 1+"), "" for none.
  std::string fontName;
  int letterSpacing = 0;  // 8 or 9 pixels a cell; 0 when unsaid
  PixelAspect aspect = PixelAspect::Unsaid;

  bool operator==(const ScreenArtLook&) const = default;
};

// The rows of the text mode a font's name belongs to: 50 for the VGA's 8x8 ("IBM VGA50",
// its code pages too), 43 for the EGA's ("IBM EGA43"), 25 for every other. Case and blanks
// do not count, as in SAUCE records.
inline int TextRowsOfFontName(std::string_view name) {
  std::string squeezed;
  for (const char c : name) {
    if (c != ' ') squeezed += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  if (squeezed.starts_with("IBMVGA50")) return 50;
  if (squeezed.starts_with("IBMEGA43")) return 43;
  return 25;
}
