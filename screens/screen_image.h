// Full-screen pictures compiled into the program, and their copy into the screen.
#pragma once

#include <cstdint>

// 6-byte header (80, 25, 4000, little-endian words) and 4000 cell bytes, 4006 bytes in all.
struct ScreenImage {
  std::uint8_t header[6];
  std::uint8_t cells[4000];
};
static_assert(sizeof(ScreenImage) == 4006);

extern const ScreenImage IntroImage;
extern const ScreenImage MenuImage;
extern const ScreenImage ExitImage;
// The MOD and VOC playback screens are the same picture.
extern const ScreenImage& ModLogoImage;
extern const ScreenImage& VocLogoImage;

// Copies the 4000 cell bytes at once; cursor position, cursor shape and colours unchanged.
void ShowScreenImage(const ScreenImage& image);
