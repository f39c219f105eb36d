// Pictures of every format decoded through SDL_image in the capped child, compared with the
// pixels they were written from; broken pictures end in a message.
#include "viewers/picture_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/support/scratch_directory.h"
#include "tools/pictures/picture_writers.h"
#include "viewers/picture_header.h"

namespace {

// Builds pictures in memory, writes them to a scratch directory and hands the path to
// DecodePictureFile, whose result holds either a DecodedPicture or a message string. Tests of good
// input check which of the two came back before reading it, then compare frames, delays and pixels
// with the source image. Tests of bad input want a message. ReadPictureHeader is tested beside it
// on the raw bytes, with no file between.
std::string Written(const ScratchDirectory& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = dir.File(name);
  EXPECT_TRUE(WriteBytesToFile(path, bytes));
  return path;
}

// Adds up the absolute differences of the three low bytes and leaves the top byte out. For
// 0x00102030 and 0x00122130 that is 0 + 1 + 2 = 3.
int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8) sum += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
  return sum;
}

// The writer is a std::function so that plain writers and lambdas that fill in extra arguments,
// such as a JPEG quality, fit one table.
struct FormatCase {
  const char* name;
  std::function<std::vector<std::uint8_t>(const PixelImage&)> write;
  PictureFormat format;
  int meanTolerance;  // JPEG is lossy: the mean difference of a channel
};

TEST(PictureDecoder, EveryFormatDecodesToThePixelsItWasWrittenFrom) {
  const FormatCase cases[] = {
      {"pcx", PcxFile, PictureFormat::Pcx, 0},
      {"gif", [](const PixelImage& i) { return GifFile(i.width, i.height, {{i, 0, 0, 0}}); }, PictureFormat::Gif, 0},
      {"png", PngFile, PictureFormat::Png, 0},
      {"bmp", BmpFile, PictureFormat::Bmp, 0},
      {"jpg", [](const PixelImage& i) { return JpegFile(i, 100); }, PictureFormat::Jpeg, 12},
  };
  const ScratchDirectory dir("zulk-pictures");
  const PixelImage pattern = TestPattern(37, 23, 1);  // odd sizes: PCX pads its lines, BMP its rows
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = c.write(pattern);
    const auto header = ReadPictureHeader(bytes);
    // Has to be fatal: the lines below dereference the optional.
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, c.format);
    EXPECT_EQ(header->width, 37);
    EXPECT_EQ(header->height, 23);
    const DecodeResult result = DecodePictureFile(Written(dir, std::string("p.") + c.name, bytes));
    // The message after << is evaluated only when the check fails, which is when the result holds
    // the string; on success that std::get would throw.
    ASSERT_TRUE(std::holds_alternative<DecodedPicture>(result)) << std::get<std::string>(result);
    const auto& picture = std::get<DecodedPicture>(result);
    ASSERT_EQ(picture.frames.size(), 1u);
    EXPECT_EQ(picture.frames[0].delayMs, 0);
    const PixelImage& image = picture.frames[0].image;
    ASSERT_EQ(image.width, 37);
    ASSERT_EQ(image.height, 23);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) total += ChannelDifference(image.pixels[i], pattern.pixels[i]);
    // The tolerance is per channel, so it is multiplied by 3 channels and the pixel count: for
    // JPEG 12 * 3 * 851 = 30636 over the 37 x 23 image. A tolerance of 0 demands that every colour
    // byte match.
    EXPECT_LE(total, std::int64_t{c.meanTolerance} * 3 * std::int64_t(image.pixels.size()));
  }
}

TEST(PictureDecoder, AnAnimatedGifGivesEveryFrameWithItsOwnDelay) {
  const ScratchDirectory dir("zulk-pictures");
  std::vector<GifFrame> frames;
  for (int seed = 0; seed < 3; ++seed) frames.push_back({TestPattern(16, 10, seed), 0, 0, 0});
  frames[0].delayCentiseconds = 5;
  frames[1].delayCentiseconds = 25;
  frames[2].delayCentiseconds = 0;  // says nothing: shown as long as browsers show it
  const DecodeResult result = DecodePictureFile(Written(dir, "a.gif", GifFile(16, 10, frames)));
  ASSERT_TRUE(std::holds_alternative<DecodedPicture>(result)) << std::get<std::string>(result);
  const auto& picture = std::get<DecodedPicture>(result);
  ASSERT_EQ(picture.frames.size(), 3u);
  // GIF delays count hundredths of a second, so 5 becomes 50 ms and 25 becomes 250 ms; the 0 is
  // replaced by the default.
  const int delays[] = {50, 250, kDefaultFrameDelayMs};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(picture.frames[i].delayMs, delays[i]);
    EXPECT_EQ(picture.frames[i].image.pixels, frames[i].image.pixels) << "frame " << i;
  }
}

TEST(PictureDecoder, BrokenPicturesEndInAMessage) {
  const ScratchDirectory dir("zulk-pictures");
  std::vector<std::uint8_t> truncated = PngFile(TestPattern(200, 100));
  truncated.resize(truncated.size() / 2);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"truncated PNG", truncated},
      {"65535 x 65535 PNG header over 100 bytes", LyingPngFile(65535, 65535, 100)},
      {"4096 x 4096 PNG header over 100 bytes", LyingPngFile(4096, 4096, 100)},
      // A thousand one-pixel frames of a 4000 x 4000 screen: 64 GB of pixels from 26 KB.
      {"GIF bomb", GifBombFile(4000, 4000, 1000)},
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name "bad" has no extension, so it gives no hint of a format.
    const DecodeResult result = DecodePictureFile(Written(dir, "bad", c.bytes));
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_FALSE(std::get<std::string>(result).empty());
  }
  // Nothing was written under this name: a file that cannot be opened has to come back as a
  // message too.
  EXPECT_TRUE(std::holds_alternative<std::string>(DecodePictureFile(dir.File("missing.png"))));
}

TEST(PictureDecoder, ATruncatedGifShowsWhatItHolds) {
  const ScratchDirectory dir("zulk-pictures");
  std::vector<std::uint8_t> gif = GifFile(64, 64, {{TestPattern(64, 64), 0, 0, 0}});
  gif.resize(900);  // the palette and a few rows
  const DecodeResult result = DecodePictureFile(Written(dir, "cut.gif", gif));
  ASSERT_TRUE(std::holds_alternative<DecodedPicture>(result));
  // Only the width is compared, since rows past the cut have no data to match. at(0) throws on an
  // empty frame list, so a picture without frames fails the test.
  EXPECT_EQ(std::get<DecodedPicture>(result).frames.at(0).image.width, 64);
}

TEST(PictureDecoder, AJpegSizeIsFoundBehindItsOtherSegments) {
  std::vector<std::uint8_t> jpeg = JpegFile(TestPattern(50, 30));
  // An APP1 segment of 300 bytes in front of the frame header.
  std::vector<std::uint8_t> app{0xFF, 0xE1, 0x01, 0x2C};
  // A JPEG segment length counts its own two bytes but not the marker: 0x012C is 300, so the
  // segment takes 302 bytes with its marker. A reader that skipped 304 would miss the next marker.
  app.resize(2 + 300, 0x41);
  // Offset 2 is just behind the start-of-image marker, which has to stay first.
  jpeg.insert(jpeg.begin() + 2, app.begin(), app.end());
  const auto header = ReadPictureHeader(jpeg);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 50);
  EXPECT_EQ(header->height, 30);
  EXPECT_EQ(DescribePictureHeader(*header), "JPEG picture, 50 x 30 pixels");
}

}  // namespace
