// The fonts compiled in: the tables tools/mkfont writes from the font sources in
// vga/fonts/ (glyphs as libansilove draws them, taken by tools/fonts_from_ansilove.py).
#pragma once

#include <cstddef>
#include <cstdint>

struct BuiltinFontData {
  const char* name;          // the source's file name without ".txt": "ibm-vga-437"
  int height;                // rows a glyph
  const std::uint8_t* rows;  // 256 x height bytes, as in ScreenFont
};

extern const BuiltinFontData kBuiltinFonts[];
extern const std::size_t kBuiltinFontCount;
