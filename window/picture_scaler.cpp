// Rows of the picture from rows of the frame: copied and widened, or blended.
#include "window/picture_scaler.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using Source = PictureScaler::Source;

// SDL's linear filter from `frameSize` pixels scaled by `scale` (nearest) to `targetSize`:
// target pixel i samples the scaled ones at (i + 0.5) * step - 0.5 in 16.16 fixed point,
// with the half step rounded as SDL rounds it; samples before the first pixel or past the
// last but one take the edge pixel alone.
std::vector<Source> FilterSamples(int frameSize, int scale, int targetSize) {
  std::vector<Source> samples(static_cast<std::size_t>(targetSize));
  const int scaledSize = frameSize * scale;
  const std::int64_t step = (std::int64_t{scaledSize} << 16) / targetSize;
  std::int64_t sample = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (Source& source : samples) {
    if (sample < 0) {
      source = {0, 0, 0};
    } else if ((sample >> 16) > scaledSize - 2) {
      source = {frameSize - 1, frameSize - 1, 0};
    } else {
      const int index = static_cast<int>(sample >> 16);
      source = {index / scale, (index + 1) / scale, static_cast<int>((sample >> 9) & 127)};
    }
    // One frame pixel on both sides, or all the weight on one: that pixel itself.
    if (source.weight == 0 || source.a == source.b) source = {source.a, source.a, 0};
    sample += step;
  }
  return samples;
}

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

// A frame row filtered across into `out`: each channel of the two pixels a column samples,
// weighed, kept unrounded (at most 255 * 128, so within 15 bits).
void FilterAcross(const std::uint32_t* row, const std::vector<Source>& columns, std::uint16_t* out) {
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (const Source& column : columns) {
    const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[column.a])), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[column.b])), zero);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(128 - column.weight))),
                                      _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(column.weight))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), sum);
    out += 4;
  }
#else
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
  for (const Source& column : columns) {
    const std::uint8_t* a = bytes + static_cast<std::size_t>(column.a) * 4;
    const std::uint8_t* b = bytes + static_cast<std::size_t>(column.b) * 4;
    const auto wa = static_cast<std::uint16_t>(128 - column.weight), wb = static_cast<std::uint16_t>(column.weight);
    for (int channel = 0; channel < 4; ++channel) {
      out[channel] = static_cast<std::uint16_t>(a[channel] * wa + b[channel] * wb);
    }
    out += 4;
  }
#endif
}

// Two rows filtered across, weighed (128 - weight) : weight down, rounded down once, as
// SDL's filter does.
void BlendFiltered(const std::uint16_t* upper, const std::uint16_t* lower, int pixels, int weight, std::uint32_t* out) {
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  const int channels = pixels * 4;
  int i = 0;
#ifdef __SSE2__
  // Upper and lower side by side, multiplied and added in pairs: 32-bit sums, which plain
  // SSE2 cannot multiply otherwise.
  const __m128i weights = _mm_set1_epi32(static_cast<int>((static_cast<unsigned>(weight) << 16) | (128u - weight)));
  const auto half = [&weights](__m128i upperHalf, __m128i lowerHalf) {
    const __m128i low = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(upperHalf, lowerHalf), weights), 14);
    const __m128i high = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(upperHalf, lowerHalf), weights), 14);
    return _mm_packs_epi32(low, high);
  };
  for (; i + 16 <= channels; i += 16) {
    const __m128i first = half(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i)));
    const __m128i second = half(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i + 8)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i + 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(first, second));
  }
#endif
  const std::uint32_t wa = static_cast<std::uint32_t>(128 - weight), wb = static_cast<std::uint32_t>(weight);
  for (; i < channels; ++i) o[i] = static_cast<std::uint8_t>((upper[i] * wa + lower[i] * wb) >> 14);
}

}  // namespace

bool PictureScaler::Handles(const PicturePlan& plan) {
  return plan.target.w > 0 && plan.target.h > 0 && plan.target.w <= 0xFFFF && plan.target.h <= 0xFFFF &&
         plan.scaleX >= 1 && plan.scaleY >= 1;
}

bool PictureScaler::PreparedFor(const PicturePlan& plan, int frameWidth, int frameHeight) const {
  return !rows_.empty() && frameWidth == frameWidth_ && frameHeight == frameHeight_ &&
         plan.target.w == plan_.target.w && plan.target.h == plan_.target.h && plan.scaleX == plan_.scaleX &&
         plan.scaleY == plan_.scaleY && plan.linear == plan_.linear;
}

bool PictureScaler::Prepare(const PicturePlan& plan, int frameWidth, int frameHeight) {
  rows_.clear();
  columns_.clear();
  across_.clear();
  acrossStale_.clear();
  acrossBase_ = 0;
  if (!Handles(plan) || frameWidth <= 0 || frameHeight <= 0) return false;
  const bool wholeAcross = plan.target.w == frameWidth * plan.scaleX;
  if (!wholeAcross && !plan.linear) return false;  // nearest pixels but not whole numbers: not a plan there is
  plan_ = plan;
  frameWidth_ = frameWidth;
  frameHeight_ = frameHeight;
  width_ = plan.target.w;
  if (plan.linear) {
    rows_ = FilterSamples(frameHeight, plan.scaleY, plan.target.h);
  } else {
    rows_.resize(static_cast<std::size_t>(plan.target.h));
    for (int y = 0; y < plan.target.h; ++y) {
      const int row = std::min(y / plan.scaleY, frameHeight - 1);
      rows_[static_cast<std::size_t>(y)] = {row, row, 0};
    }
  }
  if (wholeAcross) {
    blended_.resize(static_cast<std::size_t>(frameWidth));
  } else {
    columns_ = FilterSamples(frameWidth, plan.scaleX, plan.target.w);
    across_.resize(static_cast<std::size_t>(frameHeight) * static_cast<std::size_t>(width_) * 4);
    acrossStale_.assign(static_cast<std::size_t>(frameHeight), 1);
  }
  return true;
}

void PictureScaler::FrameRowsChanged(int first, int last) {
  if (acrossStale_.empty()) return;
  first = std::max(first, 0);
  last = std::min(last, frameHeight_);
  for (int row = first; row < last; ++row) acrossStale_[static_cast<std::size_t>(row)] = 1;
}

void PictureScaler::FrameRowsMoved(int to, int from, int count) {
  if (acrossStale_.empty() || count <= 0 || to == from || std::min(to, from) < 0 ||
      std::max(to, from) + count > frameHeight_) {
    return;
  }
  const std::size_t rowChannels = static_cast<std::size_t>(width_) * 4;
  if (to == 0 && from + count == frameHeight_) {
    // The whole frame up: the rows keep their slots, the numbering moves, and the rows at
    // the bottom get the slots of those that went off the top.
    acrossBase_ = (acrossBase_ + from) % frameHeight_;
    std::rotate(acrossStale_.begin(), acrossStale_.begin() + from, acrossStale_.end());
    std::fill(acrossStale_.begin() + count, acrossStale_.end(), 1);
  } else {
    // Elsewhere as the frame's rows move; the rows the move leaves keep what they held.
    const auto move = [&](int row) {
      std::memcpy(AcrossRow(to + row), AcrossRow(from + row), rowChannels * sizeof(std::uint16_t));
      acrossStale_[static_cast<std::size_t>(to + row)] = acrossStale_[static_cast<std::size_t>(from + row)];
    };
    if (to < from) {
      for (int row = 0; row < count; ++row) move(row);
    } else {
      for (int row = count - 1; row >= 0; --row) move(row);
    }
  }
}

std::uint16_t* PictureScaler::AcrossRow(int row) {
  const int slot = (row + acrossBase_) % frameHeight_;
  return across_.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(width_) * 4;
}

std::pair<int, int> PictureScaler::RowsDrawnFrom(int frameFirst, int frameLast) const {
  int first = Height(), last = 0;
  for (int y = 0; y < Height(); ++y) {
    const Source& s = rows_[static_cast<std::size_t>(y)];
    const bool reached = (s.a >= frameFirst && s.a < frameLast) || (s.b >= frameFirst && s.b < frameLast);
    if (!reached) continue;
    first = std::min(first, y);
    last = y + 1;
  }
  if (last <= first) return {0, 0};
  return {first, last};
}

void PictureScaler::Draw(const std::uint32_t* frame, int first, int last, std::uint32_t* out, int outPitch) {
  first = std::max(first, 0);
  last = std::min(last, Height());
  if (columns_.empty()) {
    DrawWidened(frame, first, last, out, outPitch);
  } else {
    DrawFiltered(frame, first, last, out, outPitch);
  }
}

void PictureScaler::DrawWidened(const std::uint32_t* frame, int first, int last, std::uint32_t* out, int outPitch) {
  const std::size_t frameWidth = static_cast<std::size_t>(frameWidth_);
  for (int y = first; y < last; ++y, out += outPitch) {
    const Source& s = rows_[static_cast<std::size_t>(y)];
    // Rows drawn from the same sources as the one above are that row again.
    if (y > first && s == rows_[static_cast<std::size_t>(y - 1)]) {
      std::memcpy(out, out - outPitch, static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* upper = frame + static_cast<std::size_t>(s.a) * frameWidth;
    if (s.weight == 0) {
      Widen(upper, frameWidth_, plan_.scaleX, out);
      continue;
    }
    const std::uint32_t* lower = frame + static_cast<std::size_t>(s.b) * frameWidth;
    if (plan_.scaleX == 1) {
      Blend(upper, lower, frameWidth_, s.weight, out);
    } else {
      Blend(upper, lower, frameWidth_, s.weight, blended_.data());
      Widen(blended_.data(), frameWidth_, plan_.scaleX, out);
    }
  }
}

void PictureScaler::DrawFiltered(const std::uint32_t* frame, int first, int last, std::uint32_t* out, int outPitch) {
  if (last <= first) return;
  // The frame rows these picture rows blend, filtered across where they changed.
  const int upperMost = rows_[static_cast<std::size_t>(first)].a;
  int lowerMost = upperMost;
  for (int y = first; y < last; ++y) lowerMost = std::max(lowerMost, rows_[static_cast<std::size_t>(y)].b);
  for (int row = upperMost; row <= lowerMost; ++row) {
    if (acrossStale_[static_cast<std::size_t>(row)] == 0) continue;
    FilterAcross(frame + static_cast<std::size_t>(row) * static_cast<std::size_t>(frameWidth_), columns_,
                 AcrossRow(row));
    acrossStale_[static_cast<std::size_t>(row)] = 0;
  }
  for (int y = first; y < last; ++y, out += outPitch) {
    const Source& s = rows_[static_cast<std::size_t>(y)];
    if (y > first && s == rows_[static_cast<std::size_t>(y - 1)]) {
      std::memcpy(out, out - outPitch, static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
      continue;
    }
    BlendFiltered(AcrossRow(s.a), AcrossRow(s.b), width_, s.weight, out);
  }
}
