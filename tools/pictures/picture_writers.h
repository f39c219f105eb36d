// Picture files of our own for the tests, the fuzz seeds and hand checks: PCX, GIF (also
// animated), PNG, JPEG and BMP of given pixels, and the broken kinds a viewer must refuse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/pixel_image.h"

// A picture of `width` x `height` in a few flat colours and a diagonal, different for
// each `seed`: something a wrong decode or scale cannot pass by chance.
PixelImage TestPattern(int width, int height, int seed = 0);

// PCX and GIF hold at most 256 colours: images with more are not written (empty result).
std::vector<std::uint8_t> PcxFile(const PixelImage& image);
std::vector<std::uint8_t> BmpFile(const PixelImage& image);
std::vector<std::uint8_t> PngFile(const PixelImage& image);
// Baseline JPEG through SDL_image at `quality` (lossy: compare with a tolerance).
std::vector<std::uint8_t> JpegFile(const PixelImage& image, int quality = 95);

struct GifFrame {
  PixelImage image;
  int left = 0, top = 0;  // where it lies on the logical screen
  int delayCentiseconds = 10;
};
// A GIF of a logical screen `width` x `height` with the frames in order (one: a still GIF;
// more: an animation that loops).
std::vector<std::uint8_t> GifFile(int width, int height, const std::vector<GifFrame>& frames);

// Bad input: a PNG whose header claims `width` x `height` over `bodyBytes` of nothing; a
// GIF of one large blank frame and `frames` - 1 one-pixel ones, which decodes to
// width x height x frames pixels from a file of a few bytes a frame.
std::vector<std::uint8_t> LyingPngFile(std::uint32_t width, std::uint32_t height, std::size_t bodyBytes);
std::vector<std::uint8_t> GifBombFile(int width, int height, int frames);

bool WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
