// The fonts the window draws with: the IBM VGA 8x16 by default, the IBM PC and Amiga fonts
// an art file's SAUCE record names, looked up by those names with the usual fallbacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_font.h"

// The IBM VGA 8x16, code page 437.
const ScreenFont& VgaFont();

// A compiled-in font by its source's name ("ibm-vga-437", "amiga-topaz-2plus"), or the
// heights made from the 8x16 ones: "ibm-ega-NNN" (8x14) and "ibm-vga25g-NNN" (8x19).
// Nothing for other names.
const ScreenFont* BuiltinFont(std::string_view name);

// The font a SAUCE record names, case aside: "IBM VGA" (8x16), "IBM VGA50" (8x8),
// "IBM EGA" (8x14), "IBM EGA43" (8x8), "IBM VGA25G" (8x19), each also with a code page
// ("IBM VGA 850"; one there is no font for gives the plain name's), and the Amiga fonts
// ("Amiga Topaz 1", "Amiga Topaz 2+", "Amiga MicroKnight", "Amiga P0T-NOoDLE",
// "Amiga mOsOul"; a "+" no font has is dropped, an unknown Amiga font is Topaz 1). Nothing
// for a name of no such font (and for "").
const ScreenFont* FontForSauceName(std::string_view name);

// The names FontForSauceName knows without a fallback, for --font's list.
std::vector<std::string> SauceFontNames();
