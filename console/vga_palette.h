// The 16 VGA text colours in DOS order and how they map onto terminal colour numbers.
// Shared by the presenters, the ANSI driver and the end-to-end harness, which reads the
// colours back.
#pragma once

#include <array>
#include <cstdint>

struct Rgb {
  std::uint8_t r, g, b;
  constexpr bool operator==(const Rgb&) const = default;
};

// The 16 colours the attributes' colour numbers 0..15 stand for.
using Palette = std::array<Rgb, 16>;

constexpr Palette kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// DOS colours are BGR-ordered (1 blue, 4 red); terminal colours are RGB-ordered.
constexpr std::array<int, 8> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int DosToAnsi16(int dos) { return kDosToAnsi[dos & 7] + (dos & 8); }
// Swapping red and blue undoes itself, so the same table takes an ANSI colour number 0..7
// (black, red, green, yellow, blue, magenta, cyan, white) to its DOS colour.
constexpr int AnsiToDos(int ansi) { return kDosToAnsi[ansi & 7]; }
static_assert([] {
  for (int dos = 0; dos < 8; ++dos) {
    if (AnsiToDos(kDosToAnsi[dos]) != dos) return false;
  }
  return true;
}());

// Nearest entries of the xterm 256-colour cube and grey ramp (brown is #AF5F00).
constexpr std::array<int, 16> kDosToXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                                240, 63, 83, 87, 203, 207, 227, 231};

// The DOS colour that a terminal colour index stands for in either scheme, or -1.
constexpr int DosColorOfTerminalIndex(int index) {
  if (index >= 0 && index < 16) {
    for (int dos = 0; dos < 16; ++dos) {
      if (DosToAnsi16(dos) == index) return dos;
    }
  }
  for (int dos = 0; dos < 16; ++dos) {
    if (kDosToXterm256[dos] == index) return dos;
  }
  return -1;
}
