// Showing a compiled-in picture: one block copy of its cells into the virtual screen.
// The pictures themselves are generated at build time from screens/art/.
#include "screens/screen_image.h"

#include "console/screen_buffer.h"

// The MOD and VOC playback screens share one picture.
extern const ScreenImage PlaybackLogoImage;
const ScreenImage& ModLogoImage = PlaybackLogoImage;
const ScreenImage& VocLogoImage = PlaybackLogoImage;

void ShowScreenImage(const ScreenImage& image) {
  // The header is never read: the copy is always the 4000 cell bytes behind it.
  ScreenCopyCells(image.cells);
}
