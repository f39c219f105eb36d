// Where the frame lies in the window: whole-number scales, the 4:3 stretch, the bars around.
#pragma once

#include <SDL.h>

// How a frame of `frameWidth` x `frameHeight` fills a drawable area of `width` x
// `height`: scaled by whole numbers (`scaleX`, `scaleY`) with nearest pixels, then, when
// `linear`, stretched to `target` with linear filtering. The picture is the frame's width
// and, stretched to 4:3, 3/4 of it high (640x480 for 640x400), or the frame in square
// pixels; `target` is its largest whole multiple that fits, unless that leaves more than an
// eighth of the width there is room for, and otherwise (also below 1x) the largest
// rectangle of its shape. A picture that whole numbers reach, or come within 2% of in
// height, is not filtered.
struct PicturePlan {
  SDL_Rect target{0, 0, 0, 0};  // centred in the area
  int scaleX = 1;
  int scaleY = 1;
  bool linear = false;
};
PicturePlan PicturePlanFor(int width, int height, int frameWidth, int frameHeight, bool stretched);

// Where a picture of `imageWidth` x `imageHeight` lies in a drawable area of `width` x
// `height`: scaled by the largest whole number that fits, centred; one larger than the area
// shrunk to fit with its aspect kept.
SDL_Rect ImageRectFor(int imageWidth, int imageHeight, int width, int height);
