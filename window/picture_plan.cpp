// Where the frame and pictures lie in the window.
#include "window/picture_plan.h"

#include <algorithm>
#include <cstdint>

namespace {

// The largest rectangle of `w` : `h` that fits `width` x `height`.
SDL_Rect FitKeepingShape(int width, int height, int w, int h) {
  if (static_cast<long>(width) * h <= static_cast<long>(height) * w) {
    return {0, 0, width, static_cast<int>(static_cast<long>(width) * h / w)};
  }
  return {0, 0, static_cast<int>(static_cast<long>(height) * w / h), height};
}

}  // namespace

PicturePlan PicturePlanFor(int width, int height, int frameWidth, int frameHeight, bool stretched) {
  PicturePlan plan;
  if (width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0) return plan;
  // The picture at 1x: the frame, or as wide and 3/4 as high on a 4:3 monitor.
  const int pictureHeight = stretched ? frameWidth * 3 / 4 : frameHeight;
  const SDL_Rect fit = FitKeepingShape(width, height, frameWidth, pictureHeight);
  const int whole = std::min(width / frameWidth, height / pictureHeight);
  SDL_Rect& r = plan.target;
  // Whole multiples of the picture keep the frame's columns sharp: taken unless they leave
  // more than an eighth of the width the window has room for.
  if (whole >= 1 && frameWidth * whole * 8 >= fit.w * 7) {
    r = {0, 0, frameWidth * whole, pictureHeight * whole};
  } else {
    r = fit;
  }
  // Across, the whole number nearest the target (the filter shrinks a little rather than
  // stretch a lot); down, the largest that the 4:3 stretch then takes further.
  plan.scaleX = std::max(1, (r.w + frameWidth / 2) / frameWidth);
  plan.scaleY = stretched ? r.h / frameHeight : plan.scaleX;
  plan.scaleY = std::max(plan.scaleY, 1);
  const int scaledHeight = frameHeight * plan.scaleY;
  // A frame within 2% of 4:3 (the 640x475 of 8x19 cells) is shown unstretched, centred; one
  // that reaches it by whole numbers needs no filter either.
  plan.linear = r.w != frameWidth * plan.scaleX || (r.h != scaledHeight && (r.h - scaledHeight) * 50 > r.h);
  if (!plan.linear) r.h = scaledHeight;
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return plan;
}

SDL_Rect ImageRectFor(int imageWidth, int imageHeight, int width, int height) {
  if (width <= 0 || height <= 0 || imageWidth <= 0 || imageHeight <= 0) return {0, 0, 0, 0};
  const int scale = std::min(width / imageWidth, height / imageHeight);
  int w = 0, h = 0;
  if (scale >= 1) {
    w = imageWidth * scale;
    h = imageHeight * scale;
  } else if (std::int64_t{width} * imageHeight <= std::int64_t{height} * imageWidth) {
    w = width;
    h = std::max(1, static_cast<int>(std::int64_t{width} * imageHeight / imageWidth));
  } else {
    h = height;
    w = std::max(1, static_cast<int>(std::int64_t{height} * imageWidth / imageHeight));
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}
