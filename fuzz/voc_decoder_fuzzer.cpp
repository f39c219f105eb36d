// Fuzz target for the VOC decoder: the input (after its first byte) is a file's block data,
// rendered to the end in calls of 1..256 frames (the first byte picks how many). Each call
// writes into a heap buffer of exactly the frames and channels Format() announced, so a
// write past it, or a read past the input, is caught by AddressSanitizer. The format stays
// within what the output can play, a call never returns more than it was asked for, 0 comes
// only at the end and the end is final. Endless repeats exist, so rendering stops after a
// fixed number of frames.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "sound/voc_decoder.h"

namespace {

// About 100 s of sound at 10000 Hz: far past every finite file's test, short enough to
// keep each run quick.
constexpr std::size_t kMaxRenderedFrames = std::size_t{1} << 20;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "voc_decoder_fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t framesPerCall = std::size_t{data[0]} + 1;
  // The span ends where libFuzzer's allocation ends, so reading past it is reported.
  VocDecoder decoder(std::span<const std::uint8_t>(data + 1, size - 1));

  std::size_t rendered = 0;
  while (rendered < kMaxRenderedFrames) {
    const VocFormat format = decoder.Format();
    Require(format.channels == 1 || format.channels == 2, "a format with neither one nor two channels");
    Require(format.rateHz > 0 && format.rateHz <= 1000000, "a sample rate outside 1..1000000 Hz");
    const bool ended = decoder.Ended();
    std::vector<std::int16_t> buffer(framesPerCall * static_cast<std::size_t>(format.channels));
    const std::size_t got = decoder.Render(buffer.data(), framesPerCall);
    Require(got <= framesPerCall, "Render returned more frames than asked for");
    Require((got == 0) == ended, "Render returned 0 other than at the end, or frames after it");
    decoder.TakeMarker();
    Require(decoder.TakeMarker() == 0, "a marker passed twice");
    if (got == 0) {
      std::int16_t spare[2];
      Require(decoder.Render(spare, 1) == 0, "frames after the end");
      break;
    }
    rendered += got;
  }
  return 0;
}
