// The frame scaled into the window's picture on the CPU as SDL's software renderer would
// scale it (whole numbers with nearest pixels, then SDL's linear filter: 7-bit weights at
// its sample points, one rounding at the end), pixel for pixel, so that only the rows a
// change reaches are drawn again. Where the picture is a whole multiple of the frame across,
// each picture row is one frame row widened, or two blended; elsewhere each frame row is
// first filtered across into a row kept for it (moved along when the frame scrolls), and
// picture rows blend two of those. Pure: no SDL calls.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "window/picture_plan.h"

class PictureScaler {
 public:
  // True when this draws `plan`: a picture at least a pixel in size.
  static bool Handles(const PicturePlan& plan);
  // Sets up the rows (and columns) of `plan` for a frame of `frameWidth` x `frameHeight`;
  // false (and nothing set up) when `plan` is not one this draws.
  bool Prepare(const PicturePlan& plan, int frameWidth, int frameHeight);
  // True when Prepare was last given this plan and frame.
  bool PreparedFor(const PicturePlan& plan, int frameWidth, int frameHeight) const;
  int Width() const { return width_; }
  int Height() const { return static_cast<int>(rows_.size()); }

  // What became of the frame since the last Draw, for the rows kept filtered across: rows
  // [first, last) drawn anew, and `count` rows moved from row `from` to row `to`.
  void FrameRowsChanged(int first, int last);
  void FrameRowsMoved(int to, int from, int count);

  // The picture rows [first, second) drawn from frame rows `frameFirst`..`frameLast` - 1;
  // an empty pair when none is.
  std::pair<int, int> RowsDrawnFrom(int frameFirst, int frameLast) const;
  // Draws picture rows `first`..`last` - 1 from `frame` (frameWidth x frameHeight,
  // 0x00RRGGBB) into `out`, whose first row is picture row `first`, `outPitch` pixels apart.
  void Draw(const std::uint32_t* frame, int first, int last, std::uint32_t* out, int outPitch);

  // Where a picture row or column takes its pixels: frame rows (columns) `a` and `b`, the
  // next, weighed (128 - weight) : weight.
  struct Source {
    int a = 0;
    int b = 0;
    int weight = 0;  // 0..127; 0 is `a` alone
    bool operator==(const Source&) const = default;
  };

 private:
  // The frame's row `row` filtered across, 4 channels of 16 bits a pixel.
  std::uint16_t* AcrossRow(int row);
  void DrawWidened(const std::uint32_t* frame, int first, int last, std::uint32_t* out, int outPitch);
  void DrawFiltered(const std::uint32_t* frame, int first, int last, std::uint32_t* out, int outPitch);

  PicturePlan plan_;
  int frameWidth_ = 0, frameHeight_ = 0;
  int width_ = 0;
  std::vector<Source> rows_;
  std::vector<Source> columns_;         // only where the picture is not whole numbers across
  std::vector<std::uint32_t> blended_;  // one frame row, blended before widening
  // The frame's rows filtered across; frame row r kept in slot (r + acrossBase_) % frameHeight,
  // so that a scroll of the whole frame moves no data.
  std::vector<std::uint16_t> across_;
  int acrossBase_ = 0;
  std::vector<std::uint8_t> acrossStale_;  // per frame row
};
