// Pictures and pixels in a terminal (libvterm in a pseudo-terminal, which shows no
// graphics itself: the output is read back): the screen drawn as Sixel and as kitty images
// is the frame renderer's picture, a terminal that answers the graphics query wrongly or not
// at all gets characters and nothing else, and pictures drawn as colour block symbols.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "screens/screen_image.h"
#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/graphics_readers.h"
#include "tests/support/sauce_builder.h"
#include "tools/pictures/picture_writers.h"
#include "vga/vga_fonts.h"
#include "vga/vga_frame.h"

namespace {

constexpr std::uint32_t kNotDrawn = 0xFF000000u;

// The 640x400 frame the images in `output` leave, each put at its cursor cell (8x16 cells),
// what they leave transparent kept.
std::vector<std::uint32_t> FrameFromImages(const std::vector<ReadBackImage>& images) {
  std::vector<std::uint32_t> frame(kFramePixels, kNotDrawn);
  for (const ReadBackImage& image : images) {
    const int top = (image.row - 1) * kGlyphHeight, left = (image.column - 1) * kGlyphWidth;
    for (int y = 0; y < image.height && top + y < kFrameHeight; ++y) {
      if (top + y < 0) continue;  // scrolled off the top
      for (int x = 0; x < image.width && left + x < kFrameWidth; ++x) {
        const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
        if (pixel != kNotDrawn) frame[static_cast<std::size_t>(top + y) * kFrameWidth + left + x] = pixel;
      }
    }
  }
  return frame;
}

int WorstChannel(std::uint32_t a, std::uint32_t b) {
  if ((a | b) & kNotDrawn) return 255;
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  }
  return worst;
}

SessionOptions PixelTerminal(const std::string& pack, const std::string& mode) {
  SessionOptions options;
  options.workingDirectory = pack;
  options.arguments = {"--graphics", mode, "--pixels"};
  options.pixelWidth = 640;  // cells of 8x16
  options.pixelHeight = 400;
  return options;
}

TEST(E2ePixels, TheIntroGoesOutAsTheFrameRenderersPictureInSixelAndKitty) {
  std::vector<std::uint32_t> intro(kFramePixels);
  RenderFrame(std::span<const std::uint8_t, kScreenCellBytes>(IntroImage.cells, kScreenCellBytes), FrameLook{}, intro);
  for (const auto& [mode, tolerance] : {std::pair{"sixel", 2}, std::pair{"kitty", 0}}) {
    SCOPED_TRACE(mode);
    ScratchPack pack(DemoPackDirectory());
    TerminalSession s(PixelTerminal(pack.Path(), mode));
    ASSERT_TRUE(s.WaitIdle());
    const std::vector<ReadBackImage> images = GraphicsInOutput(s.Output());
    ASSERT_FALSE(images.empty()) << "no " << mode << " image in the output";
    const std::vector<std::uint32_t> shown = FrameFromImages(images);
    // Rows 1-17: the picture; the prompt comes over the rows below.
    int wrong = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(17 * kGlyphHeight * kFrameWidth); ++i) {
      if (WorstChannel(shown[i], intro[i]) > tolerance) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    if (std::string(mode) == "sixel") {
      // (libvterm knows no kitty commands and shows their payload as text.)
      EXPECT_EQ(s.ScreenText().find_first_not_of(" \n"), std::string::npos) << "characters besides the pixels";
    } else {
      EXPECT_EQ(images[0].keys.at("c"), "80");
    }
  }
}

// What a Sixel terminal of 80x25 cells of 8x16 shows after `output`, as xterm does: its
// scroll regions, scrolls and cursor moves followed; in Sixel display mode (DECSDM) each image
// drawn from the screen's corner, else at the cursor, and one down to the bottom line then
// scrolls the screen a line.
std::vector<std::uint32_t> SixelTerminalAfter(std::string_view output) {
  std::vector<std::uint32_t> screen(kFramePixels, kNotDrawn);
  int top = 1, bottom = 25, row = 1, column = 1;
  bool displayMode = false;  // DECSDM
  const auto scroll = [&screen](int first, int last, int count) {
    for (int y = (first - 1) * kGlyphHeight; y < last * kGlyphHeight; ++y) {
      const int from = y + count * kGlyphHeight;
      for (int x = 0; x < kFrameWidth; ++x) {
        screen[static_cast<std::size_t>(y) * kFrameWidth + x] =
            from < last * kGlyphHeight ? screen[static_cast<std::size_t>(from) * kFrameWidth + x] : kNotDrawn;
      }
    }
  };
  for (std::size_t at = 0; at < output.size();) {
    if (output.compare(at, 2, "\x1b[") == 0) {
      std::size_t end = at + 2;
      while (end < output.size() &&
             (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';' || output[end] == '?')) {
        ++end;
      }
      const std::string parameters(output.substr(at + 2, end - at - 2));
      const char final = end < output.size() ? output[end] : '\0';
      if (parameters == "?80" && (final == 'h' || final == 'l')) {
        displayMode = final == 'h';
      } else if (!parameters.empty() && parameters[0] == '?') {
        // another mode
      } else if (final == 'r') {
        top = 1;
        bottom = 25;
        std::sscanf(parameters.c_str(), "%d;%d", &top, &bottom);
      } else if (final == 'H') {
        row = column = 1;
        std::sscanf(parameters.c_str(), "%d;%d", &row, &column);
      } else if (final == 'S') {
        scroll(top, bottom, parameters.empty() ? 1 : std::atoi(parameters.c_str()));
      }
      at = end + 1;
      continue;
    }
    if (output.compare(at, 2, "\x1bP") == 0) {
      const std::size_t close = output.find("\x1b\\", at);
      if (close == std::string_view::npos) break;
      if (auto image = PaintSixelImage(output.substr(at, close + 2 - at))) {
        if (displayMode) {
          image->row = image->column = 1;  // from the corner, never scrolling
        } else {
          // At the cursor; down to the bottom line, the screen scrolls a line after it.
          image->row = row;
          image->column = column;
          if ((row - 1) * kGlyphHeight + image->height > kFrameHeight - kGlyphHeight) {
            const std::vector<std::uint32_t> drawn = FrameFromImages({*image});
            for (std::size_t i = 0; i < drawn.size(); ++i) {
              if (drawn[i] != kNotDrawn) screen[i] = drawn[i];
            }
            scroll(1, 25, 1);
            at = close + 2;
            continue;
          }
        }
        const std::vector<std::uint32_t> drawn = FrameFromImages({*image});
        for (std::size_t i = 0; i < drawn.size(); ++i) {
          if (drawn[i] != kNotDrawn) screen[i] = drawn[i];
        }
      }
      at = close + 2;
      continue;
    }
    ++at;
  }
  return screen;
}

// Art longer than the screen at speed 1: on a scroll only the rows that came in go out (Sixel:
// the terminal's rows scroll; kitty, also through tmux: the images kept are placed again,
// those scrolled out deleted), and the screen it ends on is the one a full repaint draws.
TEST(E2ePixels, ATimedDisplayScrollsTheTerminalAndSendsTheNewRowsOnly) {
  std::string art;
  for (int line = 1; line <= 80; ++line) {
    art += "\x1b[" + std::to_string(31 + line % 7) + ";4" + std::to_string(line % 8) + "m line " +
           std::to_string(line) + " \xDB\xB2\xB1\xB0\x1b[0m\r\n";
  }
  for (const std::string mode : {"sixel", "kitty", "kitty in tmux"}) {
    SCOPED_TRACE(mode);
    const bool sixel = mode == "sixel";
    ScratchPack pack;
    pack.WriteFile("LONG.ANS", art);
    SessionOptions options = PixelTerminal(pack.Path(), sixel ? "sixel" : "kitty");
    options.arguments.push_back(".");
    if (mode == "kitty in tmux") options.environment["TMUX"] = "/tmp/tmux-0/default,1,0";
    TerminalSession s(options);
    s.Type("n");  // typed while the terminal is asked: kept for the prompt
    ASSERT_TRUE(s.WaitIdle());
    s.Type(" ");
    ASSERT_TRUE(s.WaitIdle());
    const std::size_t atMenu = s.Output().size();
    s.Press(Key::Enter);
    ASSERT_TRUE(s.WaitIdle(20000));
    const std::string output = WithoutTmuxPassthrough(s.Output());
    const std::string display = WithoutTmuxPassthrough(s.Output().substr(atMenu));
    if (mode == "kitty in tmux") {
      const auto count = [](std::string_view text, std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
        return n;
      };
      EXPECT_EQ(count(s.Output(), "\x1b_G"), count(s.Output(), "\x1b\x1b_G")) << "outside tmux's passthrough";
    }
    const std::vector<ReadBackImage> images = GraphicsInOutput(display);
    ASSERT_GT(images.size(), 20u);
    std::size_t pixels = 0;
    for (const ReadBackImage& image : images) {
      pixels += static_cast<std::size_t>(
          std::count_if(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) { return p != kNotPainted; }));
    }
    // Every row whole would be 25 rows a line.
    EXPECT_LT(pixels / (kGlyphHeight * kFrameWidth), 4u * 80) << "more than the new rows";
    if (sixel) {
      EXPECT_NE(display.find("\x1b[1;25r\x1b[25;1H\x1b[1S\x1b[r"), std::string::npos) << "no scroll of one row";
    } else {
      EXPECT_NE(display.find("\x1b_Ga=p,"), std::string::npos) << "no image placed again";
    }
    const std::vector<ReadBackImage> shown = KittyImagesShownAfter(output);
    if (!sixel) EXPECT_EQ(shown.size(), 25u) << "an image a row, none left behind";
    const std::vector<std::uint32_t> scrolled = sixel ? SixelTerminalAfter(output) : FrameFromImages(shown);
    // The same size again: the whole frame goes out anew.
    const std::size_t atRepaint = s.Output().size();
    s.Resize(25, 80);
    ASSERT_TRUE(s.WaitIdle());
    const std::vector<std::uint32_t> repainted =
        FrameFromImages(GraphicsInOutput(WithoutTmuxPassthrough(s.Output().substr(atRepaint))));
    int wrong = 0;
    for (std::size_t i = 0; i < scrolled.size(); ++i) wrong += WorstChannel(scrolled[i], repainted[i]) > 0;
    EXPECT_EQ(wrong, 0) << "the scrolled screen is not the frame";
  }
}

// Blinking text blinks at the VGA's rate as pixels too: while the viewer waits for a key, the
// row with it goes out again at every phase, shown and hidden by turns, and nothing else.
TEST(E2ePixels, BlinkingTextBlinksAsPixels) {
  ScratchPack pack;
  pack.WriteFile("BLINK.ANS", "\x1b[2;1H\x1b[5;33mblinking\x1b[0m steady\r\n");
  SessionOptions options = PixelTerminal(pack.Path(), "sixel");
  options.arguments.push_back(".");
  TerminalSession s(options);
  s.Type("n");
  ASSERT_TRUE(s.WaitIdle());
  s.Type(" ");
  ASSERT_TRUE(s.WaitIdle());
  s.Press(Key::Enter);
  const auto takeFor = [&s](int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) s.TakeOutput(20);
  };
  takeFor(500);  // the display, to its key wait
  const std::size_t before = s.Output().size();
  takeFor(1200);  // about five phases of 229 ms
  const std::vector<ReadBackImage> images = GraphicsInOutput(s.Output().substr(before));
  ASSERT_GE(images.size(), 3u);
  for (const ReadBackImage& image : images) {
    for (int y = 0; y < image.height; ++y) {
      const bool painted = std::any_of(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                                       image.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * image.width,
                                       [](std::uint32_t p) { return p != kNotPainted; });
      EXPECT_EQ(painted, y / kGlyphHeight == 1) << "pixel row " << y << ": only the blinking row";
    }
  }
  EXPECT_NE(images[0].pixels, images[1].pixels);
  EXPECT_EQ(images[0].pixels, images[2].pixels);
}

TEST(E2ePixels, ATerminalThatAnswersWronglyOrNotAtAllGetsCharacters) {
  for (const char* answer : {"", "\x1b_Gi=31;OK\x1b\\", "\x1b[?62;4"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(answer)));
    ScratchPack pack(DemoPackDirectory());
    SessionOptions options;
    options.workingDirectory = pack.Path();
    options.arguments = {"--pixels"};
    options.pixelWidth = 640;
    options.pixelHeight = 400;
    options.answersQueries = false;
    TerminalSession s(options);
    if (*answer != '\0') s.SendRaw(answer);
    ASSERT_TRUE(ReachMenu(s)) << s.Dump();
    EXPECT_TRUE(GraphicsInOutput(s.Output()).empty());
    EXPECT_EQ(s.ScreenText().find("Gi=31"), std::string::npos) << s.Dump();
    EXPECT_EQ(s.Output().find("\x1bP0;1;0q"), std::string::npos);
  }
}

TEST(E2ePictures, APictureInColourBlockSymbolsAndBackToTheMenu) {
  ScratchPack pack;
  const std::vector<std::uint8_t> png = PngFile(TestPattern(64, 32, 3));
  pack.WriteFile("PATTERN.PNG", std::string(png.begin(), png.end()));
  pack.WriteFile("ZULK.ANS", "art\r\n");
  SessionOptions options;
  options.workingDirectory = pack.Path();
  options.arguments = {"--graphics", "symbols", "."};
  TerminalSession s(options);
  ASSERT_TRUE(ReachMenu(s)) << s.Dump();
  EXPECT_TRUE(s.ScreenContains("PNG picture, 64 x 32 pixels")) << s.Dump();
  s.Press(Key::Enter);  // PATTERN.PNG comes first
  ASSERT_TRUE(s.WaitIdle());
  int coloured = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const TerminalCell cell = s.Cell(column, row);
      if (cell.background > 0 || (cell.foreground > 0 && cell.foreground != 7)) ++coloured;
    }
  }
  EXPECT_GT(coloured, 80 * 15) << s.Dump();
  EXPECT_FALSE(s.ScreenContains("PNG picture")) << "the menu is still there\n" << s.Dump();
  s.Type("x");
  EXPECT_TRUE(AtMenu(s)) << s.Dump();
  EXPECT_TRUE(s.ScreenContains("PATTERN.PNG"));
}

}  // namespace

namespace {

// Art in the VGA's 8x8 font as pixels on a terminal of 50 lines: a kitty strip a terminal
// row for each of its 50 rows, 8 pixels high, the last row's "End of File" in the 8x8 font.
TEST(E2ePixels, TallArtGoesOutARowOfPixelsForEachOfItsFiftyRows) {
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SauceFields fields;
  fields.font = "IBM VGA50";
  ScratchPack pack;
  pack.WriteFile("TALL.ANS", WithSauce(lines, fields));
  SessionOptions options = PixelTerminal(pack.Path(), "kitty");
  options.rows = 50;
  options.pixelHeight = 800;
  options.arguments.push_back(pack.Path() + "/TALL.ANS");
  TerminalSession s(options);
  s.Type("n");  // typed while the terminal is asked: kept for the prompt
  ASSERT_TRUE(s.WaitIdle());
  s.Type(" ");
  std::vector<ReadBackImage> images;
  for (int waited = 0; waited < 200; ++waited) {
    ASSERT_TRUE(s.WaitIdle());
    images = GraphicsInOutput(s.Output());
    if (!images.empty() && images.back().row + std::stoi(images.back().keys["r"]) - 1 == 50) break;
    usleep(50000);
  }
  ASSERT_FALSE(images.empty());
  const ReadBackImage& last = images.back();
  const int rows = std::stoi(last.keys.at("r"));
  ASSERT_EQ(last.row + rows - 1, 50) << "the last strip ends on row 50";
  ASSERT_EQ(last.height, rows * 8);
  ASSERT_EQ(last.width, 640);
  // "E" of "End of File" in the 8x8 font on the strip's last row.
  const ScreenFont& font = *BuiltinFont("ibm-vga50-437");
  int differing = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set = (font.Glyph('E')[y] & (0x80 >> x)) != 0;
      differing += last.pixels[static_cast<std::size_t>((last.height - 8 + y) * 640 + x)] != (set ? 0xAAAAAAu : 0u);
    }
  }
  EXPECT_EQ(differing, 0);
  s.Press(Key::CtrlC);
  EXPECT_EQ(s.WaitExit(), 255);
}

}  // namespace
