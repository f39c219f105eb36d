// The window's 8x16 code page 437 font, compiled in from vga/cp437_8x16.txt.
#pragma once

#include <array>
#include <cstdint>

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;

// One byte a row from the top; bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

extern const std::array<Glyph, 256> kVgaFont;
