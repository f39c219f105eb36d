// Exact 24-bit colours a cell may carry over the palette colours of its attribute (24-bit
// ANSI art, TundraDraw). Most screens have none, so they live apart from the cell bytes.
#pragma once

#include <cstdint>

#include "console/vga_palette.h"

// 0 for none (the attribute's palette colour shows), else kExactColorSet | 0xRRGGBB.
using ExactColor = std::uint32_t;
inline constexpr ExactColor kNoExactColor = 0;
inline constexpr ExactColor kExactColorSet = 0x01000000u;

constexpr ExactColor MakeExactColor(Rgb c) {
  return kExactColorSet | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}
constexpr Rgb RgbOfExactColor(ExactColor c) {
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

struct ExactCellColors {
  ExactColor foreground = kNoExactColor;
  ExactColor background = kNoExactColor;

  constexpr bool Any() const { return (foreground | background) != 0; }
  constexpr bool operator==(const ExactCellColors&) const = default;
};

// What a cell shows in the end: its exact colours where it has them, else the palette
// entries of its attribute's foreground and background numbers.
constexpr Rgb ShownForeground(const Palette& palette, int foregroundNumber, ExactCellColors exact) {
  return exact.foreground != 0 ? RgbOfExactColor(exact.foreground) : palette[foregroundNumber & 15];
}
constexpr Rgb ShownBackground(const Palette& palette, int backgroundNumber, ExactCellColors exact) {
  return exact.background != 0 ? RgbOfExactColor(exact.background) : palette[backgroundNumber & 15];
}
