// Pictures in the window (SDL's offscreen driver): drawn at the largest whole scale that fits
// with black bars, pixel for pixel what the decoder gave; shrunk with the aspect kept when
// larger than the window; F12 saves them as drawn; the screen comes back after the key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <variant>

#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "tests/support/temp_directory.h"
#include "tests/window/window_fixture.h"
#include "tools/pictures/picture_writers.h"
#include "vga/screenshot.h"
#include "viewers/picture_decoder.h"
#include "viewers/picture_viewer.h"

namespace {

// Built from the iterator range, so zero bytes inside a picture file are kept and do not end the
// string.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// One read-back of the window: `width` pixels to a row, rows from the top down without padding.
// `At` does not check its range, so the size must be known before it is called.
struct Drawn {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class WindowPictureTest : public WindowTest {
 protected:
  // Shows `name`, reads the window back while it is on it, and presses a key.
  Drawn ShowAndReadBack(const std::string& name) {
    Drawn drawn;
    // Queued before `ShowPicture`, which returns only once the key has come and the picture is
    // gone; the condition is thus the place to read the window. It returns true at once to let the
    // key through, and writes to the local `drawn` by reference, which is still alive then.
    keys.PushWhen(
        [&] {
          drawn.pixels = presenter().ReadBackWindow(drawn.width, drawn.height);
          return true;
        },
        {'k'});
    ShowPicture(name);
    return drawn;
  }

  TempDirectory dir;
};

TEST_F(WindowPictureTest, EachFormatIsDrawnAtAWholeScaleWithBlackBarsAsDecoded) {
  const PixelImage pattern = TestPattern(100, 60, 2);
  const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
      {"P.PCX", PcxFile(pattern)}, {"P.GIF", GifFile(100, 60, {{pattern, 0, 0, 0}})},
      {"P.PNG", PngFile(pattern)}, {"P.JPG", JpegFile(pattern)},
      {"P.BMP", BmpFile(pattern)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    dir.Write(name, Text(bytes));
    const DecodeResult decoded = DecodePictureFile(name);
    ASSERT_TRUE(std::holds_alternative<DecodedPicture>(decoded));
    // The expected pixels come from the decoder, not from `pattern`, so what JPEG compression
    // loses does not count as a drawing error.
    const PixelImage& image = std::get<DecodedPicture>(decoded).frames[0].image;
    const Drawn drawn = ShowAndReadBack(name);
    ASSERT_EQ(drawn.width, 640);
    ASSERT_EQ(drawn.height, 480);
    // 6 times (7 would be 700 wide), centred: 600 x 360 at 20, 60.
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= 20 && x < 620 && y >= 60 && y < 420;
        // Dividing by 6 leads from a window pixel back to its source pixel: (26, 60) comes from
        // column 1, row 0, and the last one inside, (619, 419), from column 99, row 59.
        const std::uint32_t expected =
            inside ? image.pixels[static_cast<std::size_t>((y - 60) / 6) * 100 + (x - 20) / 6] : 0u;
        if (drawn.At(x, y) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(WindowPictureTest, APictureLargerThanTheWindowShrinksWithItsAspectKept) {
  // For 1000x300 in 640x480 the width limits: 640 * 300 / 1000 = 192 rows, with (480 - 192) / 2 =
  // 144 above. 5000x1 would shrink to no rows at all and is kept at one; a window without area
  // gives an empty rectangle.
  const struct {
    int imageWidth, imageHeight, width, height;
    SDL_Rect rect;
  } cases[] = {
      {100, 60, 640, 480, {20, 60, 600, 360}},
      {640, 480, 640, 480, {0, 0, 640, 480}},
      {320, 200, 1280, 960, {0, 80, 1280, 800}},
      {1000, 300, 640, 480, {0, 144, 640, 192}},
      {300, 1000, 640, 480, {248, 0, 144, 480}},
      {5000, 1, 640, 480, {0, 239, 640, 1}},
      {10, 10, 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const SDL_Rect rect = ImageRectFor(c.imageWidth, c.imageHeight, c.width, c.height);
    EXPECT_EQ(rect.x, c.rect.x) << c.imageWidth << "x" << c.imageHeight;
    EXPECT_EQ(rect.y, c.rect.y) << c.imageWidth << "x" << c.imageHeight;
    EXPECT_EQ(rect.w, c.rect.w) << c.imageWidth << "x" << c.imageHeight;
    EXPECT_EQ(rect.h, c.rect.h) << c.imageWidth << "x" << c.imageHeight;
  }
  // Drawn on rows 144 to 335, so the checks below touch the bar pixels right next to both edges.
  dir.Write("WIDE.PNG", Text(PngFile(TestPattern(1000, 300))));
  const Drawn drawn = ShowAndReadBack("WIDE.PNG");
  EXPECT_EQ(drawn.At(320, 143), 0u);  // the bar above
  EXPECT_EQ(drawn.At(320, 336), 0u);  // the bar below
  EXPECT_EQ(drawn.At(0, 144), TestPattern(1000, 300).pixels[0]);
}

TEST_F(WindowPictureTest, F12SavesThePictureAsDrawnAndTheScreenComesBackAfterTheKey) {
  const std::filesystem::path shots = dir.Path() / "shots";
  std::filesystem::create_directory(shots);
  SetScreenshotFolder(shots.string());
  // The background is set before the clear that paints with it. Blue tells the text screen apart
  // from the black bars.
  SetTextBackground(1);
  ClearScreen();
  dir.Write("SHOT.PNG", Text(PngFile(TestPattern(100, 60))));
  // Stays empty if the condition never runs or the save fails; the assertion after the key catches
  // both.
  std::optional<std::string> saved;
  keys.PushWhen(
      [&] {
        saved = SaveScreenshot();
        return true;
      },
      {'k'});
  ShowPicture("SHOT.PNG");
  // Changed back ahead of the first ASSERT, which leaves the test on failure and would let later
  // tests inherit this temporary folder.
  SetScreenshotFolder("");
  ASSERT_TRUE(saved);
  const DecodeResult shot = DecodePictureFile((shots / *saved).string());
  ASSERT_TRUE(std::holds_alternative<DecodedPicture>(shot));
  const PixelImage& image = std::get<DecodedPicture>(shot).frames[0].image;
  // The saved file holds the picture at its 6x scale without the bars, not the 640x480 window, so
  // its first pixel is the picture's own corner.
  EXPECT_EQ(image.width, 600);
  EXPECT_EQ(image.height, 360);
  EXPECT_EQ(image.pixels[0], TestPattern(100, 60).pixels[0]);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> back = presenter().ReadBackWindow(width, height);
  ASSERT_FALSE(back.empty());
  // The middle of the window, which the picture had covered: blue here means the screen was really
  // drawn again.
  EXPECT_EQ(back[static_cast<std::size_t>(240) * width + 320], 0x0000AAu);  // the blue screen again
}

}  // namespace
