// Rows of the picture from rows of the frame: copied and widened, or two blended.
#include "window/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace {

// A frame row `frameWidth` wide, each pixel `scale` times, into `out`.
void Widen(const std::uint32_t* row, int frameWidth, int scale, std::uint32_t* out) {
  if (scale == 1) {
    std::memcpy(out, row, static_cast<std::size_t>(frameWidth) * sizeof(std::uint32_t));
  } else if (scale == 2) {
    for (int x = 0; x < frameWidth; ++x) out[2 * x] = out[2 * x + 1] = row[x];
  } else {
    for (int x = 0; x < frameWidth; ++x, out += scale) std::fill_n(out, scale, row[x]);
  }
}

// Each byte of `upper` and `lower` weighed (128 - weight) : weight, rounded down, as SDL's
// filter does; the sums stay within 16 bits, so this vectorises.
void Blend(const std::uint32_t* upper, const std::uint32_t* lower, int pixels, int weight, std::uint32_t* out) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(upper);
  const auto* b = reinterpret_cast<const std::uint8_t*>(lower);
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  const auto wa = static_cast<std::uint16_t>(128 - weight), wb = static_cast<std::uint16_t>(weight);
  const int bytes = pixels * 4;
  for (int i = 0; i < bytes; ++i) {
    o[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * wa + b[i] * wb) >> 7);
  }
}

}  // namespace

bool PictureScaler::Handles(const PicturePlan& plan, int frameWidth) {
  return frameWidth > 0 && plan.target.w > 0 && plan.target.h > 0 && plan.scaleX >= 1 && plan.scaleY >= 1 &&
         plan.target.w == frameWidth * plan.scaleX;
}

bool PictureScaler::PreparedFor(const PicturePlan& plan, int frameWidth, int frameHeight) const {
  return !rows_.empty() && frameWidth == frameWidth_ && frameHeight == frameHeight_ &&
         plan.target.w == plan_.target.w && plan.target.h == plan_.target.h && plan.scaleX == plan_.scaleX &&
         plan.scaleY == plan_.scaleY && plan.linear == plan_.linear;
}

bool PictureScaler::Prepare(const PicturePlan& plan, int frameWidth, int frameHeight) {
  rows_.clear();
  if (!Handles(plan, frameWidth) || frameHeight <= 0) return false;
  plan_ = plan;
  frameWidth_ = frameWidth;
  frameHeight_ = frameHeight;
  width_ = plan.target.w;
  const int height = plan.target.h;
  rows_.resize(static_cast<std::size_t>(height));
  blended_.resize(static_cast<std::size_t>(frameWidth));
  const int scaledHeight = frameHeight * plan.scaleY;
  if (!plan.linear) {
    for (int y = 0; y < height; ++y) {
      const int row = std::min(y / plan.scaleY, frameHeight - 1);
      rows_[static_cast<std::size_t>(y)] = {row, row, 0};
    }
    return true;
  }
  // SDL's filter from the frame at whole-number scales: picture row y samples the scaled rows
  // at (y + 0.5) * step - 0.5 in 16.16 fixed point, with the half step rounded as it rounds
  // it; samples above the first row or past the last but one take the edge row alone.
  const std::int64_t step = (std::int64_t{scaledHeight} << 16) / height;
  std::int64_t sample = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (int y = 0; y < height; ++y, sample += step) {
    RowSource source;
    if (sample < 0) {
      source = {0, 0, 0};
    } else if ((sample >> 16) > scaledHeight - 2) {
      source = {frameHeight - 1, frameHeight - 1, 0};
    } else {
      const int index = static_cast<int>(sample >> 16);
      source = {index / plan.scaleY, (index + 1) / plan.scaleY, static_cast<int>((sample >> 9) & 127)};
    }
    // One frame row on both sides, or all its weight on one: that row itself.
    if (source.weight == 0 || source.upper == source.lower) source = {source.upper, source.upper, 0};
    rows_[static_cast<std::size_t>(y)] = source;
  }
  return true;
}

std::pair<int, int> PictureScaler::RowsDrawnFrom(int frameFirst, int frameLast) const {
  int first = Height(), last = 0;
  for (int y = 0; y < Height(); ++y) {
    const RowSource& s = rows_[static_cast<std::size_t>(y)];
    const bool reached =
        (s.upper >= frameFirst && s.upper < frameLast) || (s.lower >= frameFirst && s.lower < frameLast);
    if (!reached) continue;
    first = std::min(first, y);
    last = y + 1;
  }
  if (last <= first) return {0, 0};
  return {first, last};
}

void PictureScaler::Draw(const std::uint32_t* frame, int first, int last, std::uint32_t* out, int outPitch) const {
  first = std::max(first, 0);
  last = std::min(last, Height());
  const std::size_t frameWidth = static_cast<std::size_t>(frameWidth_);
  for (int y = first; y < last; ++y, out += outPitch) {
    const RowSource& s = rows_[static_cast<std::size_t>(y)];
    // Rows drawn from the same sources as the one above are that row again.
    if (y > first && s == rows_[static_cast<std::size_t>(y - 1)]) {
      std::memcpy(out, out - outPitch, static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* upper = frame + static_cast<std::size_t>(s.upper) * frameWidth;
    if (s.weight == 0) {
      Widen(upper, frameWidth_, plan_.scaleX, out);
      continue;
    }
    const std::uint32_t* lower = frame + static_cast<std::size_t>(s.lower) * frameWidth;
    if (plan_.scaleX == 1) {
      Blend(upper, lower, frameWidth_, s.weight, out);
    } else {
      Blend(upper, lower, frameWidth_, s.weight, blended_.data());
      Widen(blended_.data(), frameWidth_, plan_.scaleX, out);
    }
  }
}
