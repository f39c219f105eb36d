// mkpicture: picture files for hand checks and fuzz seeds, from the test pattern.
//   mkpicture FORMAT WIDTH HEIGHT OUT   (pcx, gif, png, jpeg, bmp; animated-gif, lying-png, gif-bomb)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/pictures/picture_writers.h"

// Makes a test pattern of the asked size, encodes it in memory in the format named on the command
// line and writes the bytes to OUT. The status is 2 for bad arguments and 1 when writing fails.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: mkpicture pcx|gif|png|jpeg|bmp|animated-gif|lying-png|gif-bomb WIDTH HEIGHT OUT\n");
    return 2;
  }
  const std::string format = argv[1];
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  // atoi gives 0 for text that doesn't start with a number, so a word in place of a size is
  // refused here too.
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "mkpicture: WIDTH and HEIGHT must be above 0\n");
    return 2;
  }
  const PixelImage image = TestPattern(width, height);
  std::vector<std::uint8_t> bytes;
  if (format == "pcx") bytes = PcxFile(image);
  if (format == "gif") bytes = GifFile(width, height, {{image, 0, 0, 0}});
  if (format == "png") bytes = PngFile(image);
  if (format == "jpeg") bytes = JpegFile(image);
  if (format == "bmp") bytes = BmpFile(image);
  if (format == "animated-gif") {
    std::vector<GifFrame> frames;
    // The seed varies the pattern, and the frames' last value runs 25, 50, 75, 100.
    for (int seed = 0; seed < 4; ++seed) frames.push_back({TestPattern(width, height, seed), 0, 0, 25 + 25 * seed});
    bytes = GifFile(width, height, frames);
  }
  if (format == "lying-png") bytes = LyingPngFile(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 100);
  if (format == "gif-bomb") bytes = GifBombFile(width, height, 1000);
  // An unknown format matches no test above and leaves bytes empty, so it ends here before OUT is
  // touched.
  if (bytes.empty()) {
    std::fprintf(stderr, "mkpicture: cannot write '%s'\n", argv[1]);
    return 2;
  }
  return WriteBytesToFile(argv[4], bytes) ? 0 : 1;
}
