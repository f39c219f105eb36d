// End to end: the font, letter spacing and aspect of art as a user meets them in F12's
// pictures, from the art's SAUCE record and from --font, --letter-spacing and --aspect.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/png_file.h"
#include "tests/support/sauce_builder.h"
#include "vga/font_file.h"
#include "vga/vga_fonts.h"

namespace {

// Row 1 of the art, light grey on black: a line, a shade, a block and two letters.
constexpr std::uint8_t kRowOne[] = {0xC4, 0xB0, 0xDB, 'A', 'g'};

std::string Art() {
  std::string art = "\x1b[2J\x1b[0m";
  for (const std::uint8_t ch : kRowOne) art += static_cast<char>(ch);
  return art + "\r\n";
}

TEST(E2eVgaLook, TheArtsSauceAndTheOptionsChooseTheScreenshotsFontAndLetterSpacing) {
  ScratchPack start;
  // A user's own raw 8x8 font: each glyph its code's bits on every row.
  std::string ownFont;
  for (int code = 0; code < 256; ++code) ownFont += std::string(8, static_cast<char>(code));
  start.WriteFile("MINE.F08", ownFont);
  std::string why;
  const auto mine = FontByNameOrFile(start.Path() + "/MINE.F08", why);
  ASSERT_NE(mine, nullptr) << why;

  const struct {
    const char* what;
    std::uint8_t sauceFlags;  // letter spacing and aspect bits; 0xFF: no record
    const char* sauceFont;
    std::vector<std::string> options;
    const ScreenFont* font;
    int cellWidth;
  } cases[] = {
      {"SAUCE: 9 pixels", 0x04, "IBM VGA", {}, &VgaFont(), 9},
      {"SAUCE: Topaz, square pixels", 0x02 | 0x10, "Amiga Topaz 1", {}, BuiltinFont("amiga-topaz-1"), 8},
      {"options over SAUCE",
       0x04 | 0x08,
       "Amiga Topaz 1",
       {"--font", "IBM EGA", "--letter-spacing", "8", "--aspect", "square"},
       BuiltinFont("ibm-ega-437"),
       8},
      {"a font file", 0xFF, "", {"--font", start.Path() + "/MINE.F08", "--letter-spacing", "9"}, mine.get(), 9},
  };
  int shot = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchPack pack;
    SauceFields fields;
    fields.flags = c.sauceFlags;
    fields.font = c.sauceFont;
    pack.WriteFile("ART.ANS", c.sauceFlags == 0xFF ? Art() : WithSauce(Art(), fields));
    SessionOptions options;
    options.workingDirectory = start.Path();
    options.arguments = c.options;
    options.arguments.push_back(pack.Path() + "/ART.ANS");
    auto s = std::make_unique<TerminalSession>(options);
    ASSERT_TRUE(PassPrompt(*s));
    ASSERT_TRUE(s->WaitForScreenText("End of File")) << s->Dump();
    s->SendRaw("\x1b[24~");  // F12
    const std::string png = start.Path() + (++shot == 1 ? "/ART.png" : "/ART-" + std::to_string(shot) + ".png");
    for (int waited = 0; waited < 100 && !std::filesystem::exists(png); ++waited) usleep(50000);
    ASSERT_TRUE(s->WaitIdle());
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255);

    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = ReadPng(png, width, height);
    ASSERT_FALSE(pixels.empty()) << png;
    // Unstretched, whatever the aspect: 80 cells of the width by 25 of the font's height.
    EXPECT_EQ(width, 80 * c.cellWidth);
    EXPECT_EQ(height, 25 * c.font->height);
    int differing = 0;
    for (int cell = 0; cell < static_cast<int>(std::size(kRowOne)); ++cell) {
      const std::uint8_t* glyph = c.font->Glyph(kRowOne[cell]);
      for (int y = 0; y < c.font->height; ++y) {
        for (int x = 0; x < c.cellWidth; ++x) {
          const bool lineGraphic = kRowOne[cell] >= 0xC0 && kRowOne[cell] <= 0xDF;
          const bool set = x < 8 ? (glyph[y] & (0x80 >> x)) != 0 : lineGraphic && (glyph[y] & 1) != 0;
          differing += pixels[y * width + cell * c.cellWidth + x] != (set ? 0xAAAAAAu : 0u) ? 1 : 0;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// Art in the VGA's 8x8 font gets the VGA's 80x50 screen: a terminal of 50 lines shows all
// of it, one of 25 the rows around the cursor with a tag; F12 draws all 50 rows in 640x400;
// the folder's menu is 80x25 again.
TEST(E2eVgaLook, EightByEightArtFillsFiftyRowsAndAShortTerminalShowsTheRowsAroundTheCursor) {
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SauceFields fields;
  fields.font = "IBM VGA50";
  for (const int terminalRows : {50, 25}) {
    SCOPED_TRACE(terminalRows);
    ScratchPack start;
    ScratchPack pack;
    pack.WriteFile("TALL.ANS", WithSauce(lines, fields));
    auto s = Launch(start.Path(), {pack.Path() + "/TALL.ANS"}, {}, terminalRows, 80);
    ASSERT_TRUE(PassPrompt(*s, AnswerNo, 0, (terminalRows - 25) / 2));
    // 60 lines on 50 rows: lines 12-60 stand on rows 1-49, "End of File" on row 50.
    if (terminalRows == 50) {
      ASSERT_TRUE(s->WaitForText(1, 50, "End of File")) << s->Dump();
      EXPECT_EQ(s->Text(1, 1, 7), "line 12") << s->Dump();
      EXPECT_EQ(s->Text(1, 49, 7), "line 60");
    } else {
      ASSERT_TRUE(s->WaitForText(1, 25, "End of File")) << s->Dump();
      ASSERT_TRUE(s->WaitIdle());
      EXPECT_EQ(s->Text(1, 1, 7), "line 37") << s->Dump();  // screen row 26
      EXPECT_EQ(s->Text(1, 24, 7), "line 60");
      EXPECT_TRUE(s->ScreenContains("\u25B2 26-50 of 50 \u25BC")) << s->Dump();
    }
    s->SendRaw("\x1b[24~");  // F12
    const std::string png = start.Path() + "/TALL.png";
    for (int waited = 0; waited < 100 && !std::filesystem::exists(png); ++waited) usleep(50000);
    ASSERT_TRUE(s->WaitIdle());
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = ReadPng(png, width, height);
    ASSERT_FALSE(pixels.empty()) << png;
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
    // "E" of "End of File" in the 8x8 font on the 50th row, whatever the terminal showed.
    const ScreenFont& font = *BuiltinFont("ibm-vga50-437");
    int differing = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool set = (font.Glyph('E')[y] & (0x80 >> x)) != 0;
        differing += pixels[static_cast<std::size_t>((392 + y) * width + x)] != (set ? 0xAAAAAAu : 0u) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
    // Leaving the art: the folder's menu on the 80x25 screen, with no tag.
    s->Type(" ");
    ASSERT_TRUE(AtMenu(*s, 0, (terminalRows - 25) / 2)) << s->Dump();
    EXPECT_FALSE(s->ScreenContains("of 50")) << s->Dump();
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255);
  }
}

}  // namespace
