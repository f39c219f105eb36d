// The graphics query's answers read as the terminal meant them (and nothing believed from a
// terminal that answered wrongly or not at all), ZULK_GRAPHICS, and the Sixel and kitty
// encodings decoded back (libsixel; the kitty payload) to the frame renderer's pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "terminal/pixel_encoders.h"
#include "terminal/terminal_graphics.h"
#include "tests/support/console_fixture.h"
#include "tests/support/graphics_readers.h"
#include "vga/vga_frame.h"

namespace {

// Each row is one raw reply stream, run through both ParseGraphicsReplies and
// GraphicsRepliesComplete. A device attributes reply (ESC [ ? ... c) is what makes an answer
// count: with it cut short or absent, even a kitty OK leaves every field at its default.
TEST(TerminalGraphics, AnswersAreReadAsTheTerminalMeantThem) {
  const struct {
    const char* what;
    std::string replies;
    // Sixel follows from a 4 among the device attributes, so "?62;4c" has it and "?62;22c" has
    // not; kitty follows from an OK to the query with i=31.
    bool kitty, sixel, answered;
    // Registers stay at 16 unless a good report says otherwise, and are held to 256: a report of
    // 1024 gives 256, a refused one gives 16. The cell reply names height before width, so
    // "6;20;10t" is a cell 10 wide and 20 high; 0 means the size is not known.
    int registers, cellWidth, cellHeight;
  } cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c", true, false, true, 16, 10, 20},
      {"xterm -ti vt340", "\x1b[?1;0;16S\x1b[6;13;6t\x1b[?63;1;2;4;6;9;15;22c", false, true, true, 16, 6, 13},
      {"more registers", "\x1b[?1;0;1024S\x1b[?62;4c", false, true, true, 256, 0, 0},
      {"VT100 only", "\x1b[?1;2c", false, false, true, 16, 0, 0},
      {"the answers among typed keys", "ab\x1b[?1;0;256Sx\x1b[?64;4cq", false, true, true, 256, 0, 0},
      {"kitty says no", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", false, false, true, 16, 0, 0},
      {"no answer", "", false, false, false, 16, 0, 0},
      // Wrong answers: nothing is believed without the device attributes, or from a broken one.
      {"kitty without attributes", "\x1b_Gi=31;OK\x1b\\", false, false, false, 16, 0, 0},
      {"attributes cut short", "\x1b[?62;4", false, false, false, 16, 0, 0},
      {"garbage", "\x1b[?6x;4c\x1b_Gi=31;OK", false, false, false, 16, 0, 0},
      {"a huge number", "\x1b[?62;44444444444444c", false, false, false, 16, 0, 0},
      {"a cell of no size", "\x1b[6;0;0t\x1b[?62;4c", false, true, true, 16, 0, 0},
      {"registers refused", "\x1b[?1;3;0S\x1b[?62;4c", false, true, true, 16, 0, 0},
  };
  for (const auto& c : cases) {
    const TerminalGraphics found = ParseGraphicsReplies(c.replies);
    EXPECT_EQ(found.kitty, c.kitty) << c.what;
    EXPECT_EQ(found.sixel, c.sixel) << c.what;
    EXPECT_EQ(found.answered, c.answered) << c.what;
    EXPECT_EQ(found.sixelRegisters, c.registers) << c.what;
    EXPECT_EQ(found.cellWidth, c.cellWidth) << c.what;
    EXPECT_EQ(found.cellHeight, c.cellHeight) << c.what;
    // Waiting for replies and reading them must agree on when the terminal has answered, otherwise
    // a reader would stop too early or wait for more after the last reply.
    EXPECT_EQ(GraphicsRepliesComplete(c.replies), c.answered) << c.what;
  }
  // Keys typed while the terminal answered are kept for the keyboard, in order.
  EXPECT_EQ(ParseGraphicsReplies("n\x1b_Gi=31;OK\x1b\\\x1b[Ay\x1b[?62;4c\x03").otherInput, "n\x1b[Ay\x03");
  // Input with no reply in it comes back whole, so a silent terminal costs the user no keystrokes.
  EXPECT_EQ(ParseGraphicsReplies("keys only").otherInput, "keys only");
  // These pick rows of the table by position, so a row put in above them changes what is tested.
  // Row 0 offers kitty, row 1 Sixel, and row 3 answers but offers neither, which leaves symbols.
  EXPECT_EQ(ChooseGraphicsMode(GraphicsMode::Auto, ParseGraphicsReplies(cases[0].replies)), GraphicsMode::Kitty);
  EXPECT_EQ(ChooseGraphicsMode(GraphicsMode::Auto, ParseGraphicsReplies(cases[1].replies)), GraphicsMode::Sixel);
  EXPECT_EQ(ChooseGraphicsMode(GraphicsMode::Auto, ParseGraphicsReplies(cases[3].replies)), GraphicsMode::Symbols);
  // An explicit request wins over what the terminal can do: row 0 has kitty, yet None stays None.
  EXPECT_EQ(ChooseGraphicsMode(GraphicsMode::None, ParseGraphicsReplies(cases[0].replies)), GraphicsMode::None);
}

TEST(TerminalGraphics, InsideTmuxTheKittyQueryGoesThroughThePassthrough) {
  const std::string plain = GraphicsQuery(false);
  const std::string wrapped = GraphicsQuery(true);
  // rfind with position 0 can match at the very start alone, so a result of 0 means "starts with".
  EXPECT_EQ(plain.rfind("\r\x1b_Gi=31,", 0), 0u);
  EXPECT_EQ(wrapped.rfind("\r\x1bPtmux;\x1b\x1b_Gi=31,", 0), 0u);
  EXPECT_NE(wrapped.find("\x1b\x1b\\\x1b\\"), std::string::npos);  // its own end doubled, then tmux's
  // The attributes request comes after the kitty query in both forms, so its answer can mark the
  // end of the replies.
  EXPECT_TRUE(plain.ends_with("\x1b[c\r\x1b[K"));                  // what a terminal printed of it erased
  EXPECT_TRUE(wrapped.ends_with("\x1b[c\r\x1b[K"));                // answered by tmux itself
}

// Words are split at commas or spaces and empty ones are skipped, so "pixels,,auto" is two words.
// "pixels" is a switch beside the mode, which stays Auto when no word names one; a single unknown
// word refuses the whole value.
TEST(TerminalGraphics, TheEnvironmentSetsTheDefaults) {
  const struct {
    const char* value;
    std::optional<GraphicsMode> mode;  // nothing: refused
    bool pixels;
  } cases[] = {
      {"", GraphicsMode::Auto, false},           {"pixels", GraphicsMode::Auto, true},
      {"sixel", GraphicsMode::Sixel, false},     {"kitty,pixels", GraphicsMode::Kitty, true},
      {"pixels none", GraphicsMode::None, true}, {"symbols", GraphicsMode::Symbols, false},
      {"sixels", std::nullopt, false},           {"pixels,,auto", GraphicsMode::Auto, true},
  };
  for (const auto& c : cases) {
    const auto request = GraphicsRequestFromEnvironment(c.value);
    ASSERT_EQ(request.has_value(), c.mode.has_value()) << c.value;
    // The assertion above has shown that both are empty or both are set, so past this point the
    // request and c.mode can be dereferenced.
    if (!request) continue;
    EXPECT_EQ(request->mode, *c.mode) << c.value;
    EXPECT_EQ(request->pixels, c.pixels) << c.value;
  }
}

// A frame of the renderer with text in several colours, blinking and iCE-free.
class GraphicsEncodingTest : public ConsoleTest {
 protected:
  std::vector<std::uint32_t> Frame() {
    for (int row = 1; row <= 25; ++row) {
      MoveCursor(1, row);
      SetTextColor(row % 16);
      SetTextBackground(row % 8);
      // The space after \xDB ends the hex escape; a hex digit placed straight after it would be
      // read as part of the same character.
      WriteString("ZULK \xB0\xB1\xB2\xDB row " + std::to_string(row));
    }
    std::vector<std::uint32_t> frame(kFramePixels);
    RenderFrame(VirtualScreen().cells, FrameLook{}, frame);
    return frame;
  }
};

// The largest difference in any of the three colour channels; the top byte is not compared. Both
// bytes become int before the subtraction, so a smaller minus a larger one does not wrap: 0x102030
// against 0x122030 gives 2.
int WorstChannel(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return worst;
}

TEST_F(GraphicsEncodingTest, SixelDecodesBackToTheRenderersPixels) {
  const std::vector<std::uint32_t> frame = Frame();
  // The whole frame, and a strip of three rows whose height is no multiple of six.
  for (const auto& [first, rows] : {std::pair{0, 25}, std::pair{4, 3}}) {
    SCOPED_TRACE(rows);
    const int height = rows * kGlyphHeight;
    const std::span<const std::uint32_t> strip(frame.data() + first * kGlyphHeight * kFrameWidth,
                                               static_cast<std::size_t>(height) * kFrameWidth);
    // Frame() uses at most 16 colours, text from row % 16 and paper from row % 8, so 16 registers
    // hold each one and no colour has to be replaced by a near one.
    const auto image = DecodeSixelImage(EncodeSixel(strip, kFrameWidth, height, 16));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, kFrameWidth);
    // Sixel data comes in bands six pixels high, so the decoded image may be taller than what went
    // in: the full frame's 400 rows fill 66 bands and 4 rows of another.
    ASSERT_GE(image->height, height);
    int worst = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        worst = std::max(worst, WorstChannel(image->pixels[static_cast<std::size_t>(y) * image->width + x],
                                             strip[static_cast<std::size_t>(y) * kFrameWidth + x]));
      }
    }
    // A channel of 170 is 66.7 percent, sent as 67 and read back as about 171. Rounding to a whole
    // percent moves a channel by 1.3 at most, and the decoder rounds once more.
    EXPECT_LE(worst, 2);  // Sixel colours are percentages
  }
}

TEST_F(GraphicsEncodingTest, ASixelStripCanLieAwayFromItsImagesCorner) {
  const std::vector<std::uint32_t> frame = Frame();
  const std::span<const std::uint32_t> strip(frame.data() + 3 * kGlyphHeight * kFrameWidth,
                                             static_cast<std::size_t>(2 * kGlyphHeight) * kFrameWidth);
  // The last two arguments are the strip's distance from the left and the top in pixels: 24 + 640
  // gives the width 664, and 50 + 32 the height 82.
  const std::string sixel = EncodeSixel(strip, kFrameWidth, 2 * kGlyphHeight, 16, 24, 50);
  EXPECT_NE(sixel.find("\"1;1;664;82"), std::string::npos);  // the declared size runs from the corner
  const auto image = DecodeSixelImage(sixel);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 664);
  ASSERT_GE(image->height, 82);
  int worst = 0;
  for (int y = 0; y < 2 * kGlyphHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      worst = std::max(worst, WorstChannel(image->pixels[static_cast<std::size_t>(50 + y) * image->width + 24 + x],
                                           strip[static_cast<std::size_t>(y) * kFrameWidth + x]));
    }
  }
  EXPECT_LE(worst, 2);
}

TEST_F(GraphicsEncodingTest, SixelWithFewerRegistersThanColoursTakesTheNearest) {
  // Black and white most used; beside each, a shade of its own in the first column.
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 12; ++y) {
    // The odd pixel runs from 0x000000 to 0x505050 in the upper six rows and from 0xC3C3C3 down to
    // 0x919191 in the lower six. Even the last of each is nearer its own side: 0x91 is 110 from
    // white and 145 from black.
    pixels.push_back(y < 6 ? 0x101010u * static_cast<std::uint32_t>(y)
                           : 0xFFFFFFu - 0x0A0A0Au * static_cast<std::uint32_t>(y));
    pixels.insert(pixels.end(), 9, y < 6 ? 0x000000u : 0xFFFFFFu);
  }
  // Two registers go to the two commonest colours, and black and white are 0 and 100 percent, so
  // the comparison below can be exact.
  const auto image = DecodeSixelImage(EncodeSixel(pixels, 10, 12, 2));
  ASSERT_TRUE(image);
  for (int y = 0; y < 12; ++y)
    EXPECT_EQ(image->pixels[static_cast<std::size_t>(y) * 10], y < 6 ? 0x000000u : 0xFFFFFFu) << y;
}

TEST_F(GraphicsEncodingTest, KittyCarriesTheRenderersPixelsExactly) {
  const std::vector<std::uint32_t> frame = Frame();
  // The cursor address in front is what gives the image its row when the output is read back; the
  // command itself names a size in cells, 80 by 25, and the image number 102.
  const std::string command = "\x1b[3;1H" + EncodeKitty(frame, kFrameWidth, kFrameHeight, 80, 25, 102);
  EXPECT_GT(command.find("\x1b_Gm=1;"), 0u) << "a frame of this size goes in several chunks";
  const std::vector<ReadBackImage> images = GraphicsInOutput(command);
  ASSERT_EQ(images.size(), 1u);
  // Equality rather than a tolerance, since the payload carries whole bytes per channel; it also
  // shows that the chunks were joined in order.
  EXPECT_EQ(images[0].pixels, frame);
  EXPECT_EQ(images[0].row, 3);
  EXPECT_EQ(images[0].keys.at("c"), "80");
  EXPECT_EQ(images[0].keys.at("r"), "25");
  EXPECT_EQ(images[0].keys.at("i"), "102");
  EXPECT_EQ(images[0].keys.at("C"), "1");  // the cursor stays
  // Placed again as the same placement it moves; deleted, it is gone.
  const std::string moved = "\x1b[3;1H" + EncodeKitty(frame, kFrameWidth, kFrameHeight, 80, 25, 102, 1) + "\x1b[1;1H" +
                            KittyPlace(102, 1, 80, 25);
  EXPECT_NE(moved.find("a=p,q=2,C=1,i=102,p=1,c=80,r=25"), std::string::npos);
  const std::vector<ReadBackImage> shown = KittyImagesShownAfter(moved);
  // Still one image after two commands: the same image and placement numbers move the picture to
  // row 1 instead of adding a second, and the pixels are not sent again.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].row, 1);
  EXPECT_EQ(shown[0].pixels, frame);
  EXPECT_TRUE(KittyImagesShownAfter(moved + KittyDelete(102)).empty());
  EXPECT_EQ(TmuxPassthrough("\x1b_Ga=d\x1b\\"), "\x1bPtmux;\x1b\x1b_Ga=d\x1b\x1b\\\x1b\\");
}

}  // namespace
