// The frame scaled into the window's picture on the CPU, for the plans whose width is a
// whole multiple of the frame's: every picture row is one frame row widened by whole
// pixels, or two adjacent ones blended as SDL's linear filter blends them (7-bit weights
// at the same sample points), so the picture is SDL's, pixel for pixel. Only the rows a
// change reaches are drawn again. Pure: no SDL calls.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "window/picture_plan.h"

class PictureScaler {
 public:
  // True when `plan` for a frame `frameWidth` wide is whole numbers across.
  static bool Handles(const PicturePlan& plan, int frameWidth);
  // Sets up the rows of `plan` for a frame of `frameWidth` x `frameHeight`; false (and
  // nothing set up) when `plan` is not one this draws.
  bool Prepare(const PicturePlan& plan, int frameWidth, int frameHeight);
  // True when Prepare was last given this plan and frame.
  bool PreparedFor(const PicturePlan& plan, int frameWidth, int frameHeight) const;
  int Width() const { return width_; }
  int Height() const { return static_cast<int>(rows_.size()); }
  // The picture rows [first, second) drawn from frame rows `frameFirst`..`frameLast` - 1;
  // an empty pair when none is.
  std::pair<int, int> RowsDrawnFrom(int frameFirst, int frameLast) const;
  // Draws picture rows `first`..`last` - 1 from `frame` (frameWidth x frameHeight,
  // 0x00RRGGBB) into `out`, whose first row is picture row `first`, `outPitch` pixels apart.
  void Draw(const std::uint32_t* frame, int first, int last, std::uint32_t* out, int outPitch) const;

 private:
  // A picture row: frame rows `upper` and `lower` weighed (128 - weight) : weight.
  struct RowSource {
    int upper = 0;
    int lower = 0;
    int weight = 0;  // 0..127; 0 is `upper` alone
    bool operator==(const RowSource&) const = default;
  };
  PicturePlan plan_;
  int frameWidth_ = 0, frameHeight_ = 0;
  int width_ = 0;
  std::vector<RowSource> rows_;
  mutable std::vector<std::uint32_t> blended_;  // one frame row, blended before widening
};
