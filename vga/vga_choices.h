// How the window and the screenshots draw the screen: the font, the cell width and the
// pixel aspect, from what the shown art asks (console/screen_font.h) and what the user chose
// on the command line, which wins; a font the art carries wins over both.
#pragma once

#include <memory>

#include "console/screen_font.h"

struct VgaChoices {
  std::shared_ptr<const ScreenFont> font;    // --font; nothing when not given
  int letterSpacing = 0;                     // --letter-spacing 8 or 9; 0 when not given
  PixelAspect aspect = PixelAspect::Unsaid;  // --aspect
  int textRows = 0;                          // the rows --font's name asks (25, 43, 50); 0: none
};

// Set once at start-up from the command line.
void SetVgaChoices(VgaChoices choices);
const VgaChoices& CurrentVgaChoices();

struct VgaLook {
  const ScreenFont* font = nullptr;  // never nothing
  int cellWidth = 8;                 // 8, or 9 in the 720-pixel mode
  bool stretched = true;             // shown at 4:3 as on a VGA monitor, else square pixels
};

// The look of a screen whose art asks for `art`. Without any word: the IBM VGA 8x16 in
// 8-pixel cells, stretched to 4:3.
VgaLook VgaLookFor(const ScreenArtLook& art);
