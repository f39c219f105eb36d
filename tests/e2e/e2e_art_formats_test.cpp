// End to end in a terminal: a folder of every art kind read as a document (XBin, BinaryText,
// Artworx, iCE Draw, TundraDraw, PCBoard, Avatar), made by our own writers: listed with their
// SAUCE titles, each shown by `zulk FILE` row by row to its last row, paged with "Pause"
// after 24 rows, wide ones through the window, an own font told on row 25, and F12's picture
// in the file's own font, palette and exact colours as ansilove draws the same rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/ansilove.h"
#include "tests/support/png_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_directory.h"
#include "tools/art/art_writers.h"

namespace {

void WriteSamples(const ScratchPack& pack) {
  for (const ArtSampleFile& sample : MakeSampleFiles()) pack.WriteFile(sample.name, sample.bytes);
}

const std::string kDoubleLine = "\u2550";  // the samples' first and last rows: CDh in 1Fh

}  // namespace

TEST(ArtFormats, EachKindIsShownToItsLastRow) {
  ScratchPack pack;
  WriteSamples(pack);
  for (const ArtSampleFile& sample : MakeSampleFiles()) {
    SCOPED_TRACE(sample.name);
    auto s = Launch(pack, {sample.name});
    ASSERT_TRUE(PassPrompt(*s));
    ASSERT_TRUE(s->WaitForScreenText("End of File")) << s->Dump();
    // The last row of the art stands on row 24, "End of File" below it.
    EXPECT_EQ(s->Text(1, 24, 1), kDoubleLine) << s->Dump();
    // Palette colours as the terminal's own where the file keeps VGA's palette (the others
    // come as exact colours); 8 foreground colours with 512 glyphs.
    if (sample.name != "ZULK.XB" && sample.name != "ZULK.IDF" && sample.name != "ZULK.TND") {
      EXPECT_EQ(s->Cell(1, 24).background, 1);
      EXPECT_EQ(s->Cell(1, 24).foreground, sample.name == "WIDE.XB" ? 7 : 15);
    }
    EXPECT_EQ(s->Text(1, 25, 11), "End of File");
    s->Type(" ");
    ASSERT_TRUE(AtMenu(*s)) << s->Dump();
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255);
  }
}

TEST(ArtFormats, AFolderListsThemAndShowsThemPagedAndWide) {
  ScratchPack pack;
  WriteSamples(pack);
  auto s = Launch(pack, {"."});
  ASSERT_TRUE(ReachMenu(*s));
  // PCBOARD.ANS first; its SAUCE title and the crew as its description.
  EXPECT_EQ(s->Text(10, 16, 12), "PCBOARD.ANS ") << s->Dump();
  EXPECT_TRUE(s->ScreenContains("PCBoard codes in an .ANS")) << s->Dump();
  s->Press(Key::Down);
  EXPECT_TRUE(s->WaitForScreenText("XBin of 200 columns")) << s->Dump();
  EXPECT_EQ(s->Text(10, 16, 12), "WIDE.XB     ");

  // Paged: "Pause" after 24 rows, below a blank row as after ANSI art's 24 lines; the first
  // row has scrolled away, the second (the sample's text) is on top.
  s->Type("-");
  s->Press(Key::Enter);
  ASSERT_TRUE(s->WaitForText(1, 25, "Pause")) << s->Dump();
  EXPECT_EQ(s->Text(3, 1, 10), " ZULK art ") << s->Dump();
  // The Z of the text (yellow, 0x4E) is from the font's second half: brown in the terminal,
  // as bit 3 picks the half and the foreground has 8 colours.
  EXPECT_EQ(s->Cell(4, 1).foreground, 6);
  EXPECT_EQ(s->Cell(3, 1).background, 4) << "the blank before it: its red paper";
  // 200 columns through the 80-column window, its tag on row 25 with the font note.
  EXPECT_TRUE(s->ScreenContains("own font: --window")) << s->Dump();
  EXPECT_TRUE(s->ScreenContains("1-80 of 200")) << s->Dump();
  s->Press(Key::Right);
  EXPECT_TRUE(s->WaitForScreenText("9-88 of 200")) << s->Dump();
  s->Type(" ");
  // "End of File" at column 1 of the screen, the window from column 9.
  ASSERT_TRUE(s->WaitForText(1, 25, "ile ")) << s->Dump();
  s->Type(" ");
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255);
}

TEST(ArtFormats, F12DrawsTheFilesOwnFontPaletteAndColoursAsAnsiloveDoes) {
  const std::string ansilove = Ansilove();
  if (ansilove.empty()) GTEST_SKIP() << "ansilove is not installed";
  // XBin: its own font and palette; TundraDraw: exact colours (ansilove draws its last row
  // not, so one row fewer is compared).
  const struct {
    const char* name;
    int rows, ansiloveRows;
  } cases[] = {{"ZULK.XB", 40, 40}, {"ZULK.TND", 30, 29}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchPack pack;  // of its own: both pictures would be ZULK.png
    WriteSamples(pack);
    auto s = Launch(pack, {c.name});
    ASSERT_TRUE(PassPrompt(*s));
    ASSERT_TRUE(s->WaitForText(1, 25, "End of File")) << s->Dump();
    s->SendRaw("\x1b[24~");  // F12
    const std::string shot = pack.Path() + "/" + std::filesystem::path(c.name).stem().string() + ".png";
    for (int waited = 0; waited < 100 && !std::filesystem::exists(shot); ++waited) usleep(50000);
    ASSERT_TRUE(s->WaitIdle());
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255);

    TempDirectory work("zulk-ansilove");
    const Outcome drawn = RunProgram(ansilove, {"-q", "-o", "reference.png", pack.Path() + "/" + c.name});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    int width = 0, height = 0, refWidth = 0, refHeight = 0;
    const std::vector<std::uint32_t> pixels = ReadPng(shot, width, height);
    const std::vector<std::uint32_t> reference = ReadPng("reference.png", refWidth, refHeight);
    ASSERT_FALSE(pixels.empty());
    ASSERT_EQ(width, refWidth);
    const int cellHeight = refHeight / c.ansiloveRows;
    ASSERT_EQ(height, 25 * cellHeight);
    // At the end, screen rows 1..24 hold the file's last 24 rows.
    const int firstRow = c.rows - 23;
    int differing = 0;
    for (int y = 0; y < (c.ansiloveRows - firstRow + 1) * cellHeight; ++y) {
      for (int x = 0; x < width; ++x) {
        differing += pixels[static_cast<std::size_t>(y * width + x)] !=
                     reference[static_cast<std::size_t>(((firstRow - 1) * cellHeight + y) * width + x)];
      }
    }
    EXPECT_EQ(differing, 0);
  }
}
