// The command line's choices over the art's wishes.
#include "vga/vga_choices.h"

#include <utility>

#include "vga/vga_fonts.h"

namespace {

// Keeps one process-wide set of choices and settles each look's font, cell width and aspect from
// it and the art.
VgaChoices& Choices() {
  static VgaChoices choices;
  return choices;
}

}  // namespace

void SetVgaChoices(VgaChoices choices) { Choices() = std::move(choices); }

const VgaChoices& CurrentVgaChoices() { return Choices(); }

VgaLook VgaLookFor(const ScreenArtLook& art) {
  const VgaChoices& chosen = Choices();
  VgaLook look;
  if (art.font != nullptr && art.font->IsValid()) {
    look.font = art.font.get();
  } else if (chosen.font != nullptr) {
    // Borrowed, not owned: the look must not outlive the stored choices that hold this font.
    look.font = chosen.font.get();
  } else if (const ScreenFont* named = FontForSauceName(art.fontName)) {
    look.font = named;
  } else {
    look.font = &VgaFont();
  }
  const int spacing = chosen.letterSpacing != 0 ? chosen.letterSpacing : art.letterSpacing;
  // A chosen 8 beats the art's 9; 0 from both gives 8.
  look.cellWidth = spacing == 9 ? 9 : 8;
  const PixelAspect aspect = chosen.aspect != PixelAspect::Unsaid ? chosen.aspect : art.aspect;
  // Unsaid on both sides still stretches.
  look.stretched = aspect != PixelAspect::Square;
  return look;
}
