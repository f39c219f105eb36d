// Pictures decoded by SDL_image (opened on first use), under caps: the decoder runs in a
// child process of its own with a limit on its memory and its time, so a picture that is
// broken, lies about its size or unpacks to far more than it holds ends in a message,
// never in a crash of the viewer or memory beyond the cap.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "console/pixel_image.h"

struct PictureFrame {
  PixelImage image;  // every frame has the picture's size
  int delayMs = 0;   // how long an animation shows it; 0 for a still picture
};

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<PictureFrame> frames;  // one for a still picture
};

struct PictureLimits {
  std::int64_t maxFileBytes = 64ll << 20;
  std::int64_t maxFramePixels = 4096ll * 4096;  // from the header, before decoding
  std::int64_t maxTotalPixels = 32ll << 20;     // all frames together: 128 MiB of pixels
  std::int64_t memoryBytes = 512ll << 20;       // the decoding process's address space beyond its start
  int timeMs = 5000;
};

// The shortest frame an animation shows: GIFs that say less (many say 0) get 100 ms, as
// browsers give them.
inline constexpr int kShortestFrameDelayMs = 20;
inline constexpr int kDefaultFrameDelayMs = 100;

using DecodeResult = std::variant<DecodedPicture, std::string>;  // the picture or why not

// Decodes in this process, within the pixel caps (the memory and time caps are the child's);
// for the child and for fuzzing.
DecodeResult DecodePictureBytes(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {});

// Decodes in a child process under all the caps; a decoder that crashes there gives a reason.
DecodeResult DecodePictureBytesCapped(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {});

// Reads `path` (at most maxFileBytes) and decodes it in a child process under all the caps.
DecodeResult DecodePictureFile(const std::string& path, const PictureLimits& limits = {});
