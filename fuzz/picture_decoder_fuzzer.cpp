// Fuzz target for the picture decoding path: the header reader and SDL_image behind
// DecodePictureBytes, in this process (the viewer runs the same code in a capped child).
// GIFs go through the capped child as in the viewer: SDL_image 2.6's GIF animation reader
// frees a pointer it never allocated on some broken GIFs (found here), which the child turns
// into a refusal; in this process it would stop every run at that finding.
// After each input: a refusal gives a reason; a picture has at least one frame, every frame
// the picture's size within the caps, its pixels exactly that many and without alpha bits,
// and a still picture no delay, an animation's frames one of at least the shortest.
// SDL's allocations are capped here as the child's address space is, so a frame that claims
// gigabytes gets a null pointer, as the child would, rather than the machine's memory.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <variant>

#include "viewers/picture_decoder.h"
#include "viewers/picture_header.h"

namespace {

constexpr std::size_t kLargestAllocation = 64u << 20;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "picture_decoder_fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

void* CappedMalloc(std::size_t size) { return size > kLargestAllocation ? nullptr : std::malloc(size); }
void* CappedCalloc(std::size_t count, std::size_t size) {
  return size != 0 && count > kLargestAllocation / size ? nullptr : std::calloc(count, size);
}
void* CappedRealloc(void* pointer, std::size_t size) {
  return size > kLargestAllocation ? nullptr : std::realloc(pointer, size);
}

const PictureLimits kLimits = [] {
  PictureLimits limits;
  limits.maxFramePixels = 1024 * 1024;
  limits.maxTotalPixels = 4 * 1024 * 1024;
  return limits;
}();

}  // namespace

extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SDL_SetMemoryFunctions(CappedMalloc, CappedCalloc, CappedRealloc, std::free);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto header = ReadPictureHeader(bytes);
  if (header) Require(header->width > 0 && header->height > 0, "a header of no size");
  const bool gif = header && header->format == PictureFormat::Gif;
  const DecodeResult result = gif ? DecodePictureBytesCapped(bytes, kLimits) : DecodePictureBytes(bytes, kLimits);
  if (const auto* why = std::get_if<std::string>(&result)) {
    Require(!why->empty(), "a refusal without a reason");
    return 0;
  }
  Require(header.has_value(), "a picture decoded without a header the reader knows");
  const auto& picture = std::get<DecodedPicture>(result);
  Require(!picture.frames.empty(), "a picture of no frames");
  const std::int64_t framePixels = std::int64_t{picture.width} * picture.height;
  Require(picture.width > 0 && picture.height > 0 && framePixels <= kLimits.maxFramePixels,
          "a frame size out of the caps");
  Require(framePixels * static_cast<std::int64_t>(picture.frames.size()) <= kLimits.maxTotalPixels, "too many pixels");
  for (const PictureFrame& frame : picture.frames) {
    Require(frame.image.width == picture.width && frame.image.height == picture.height, "a frame of another size");
    Require(frame.image.pixels.size() == static_cast<std::size_t>(framePixels), "a frame's pixels miscounted");
    for (std::uint32_t pixel : frame.image.pixels) Require(pixel <= 0xFFFFFF, "alpha bits in a pixel");
    if (picture.frames.size() == 1) {
      Require(frame.delayMs == 0, "a still picture with a delay");
    } else {
      Require(frame.delayMs >= kShortestFrameDelayMs, "an animation frame shorter than the shortest");
    }
  }
  return 0;
}
