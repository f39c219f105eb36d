// Our readers and the VGA frame against Debian's ansilove, a reference renderer: each sample
// file our writers make (mkart's folder) is drawn by ansilove and by the path the window
// takes (reader, document on the screen, the 80-column view, the frame renderer with the
// file's own font, palette and exact colours), and the first 24 rows' pixels must be equal.
// Avatar is left out: ansilove does not read it. Skipped where ansilove is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "art/art_formats.h"
#include "art/art_screen.h"
#include "console/screen_view.h"
#include "tests/support/ansilove.h"
#include "tests/support/png_file.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/temp_directory.h"
#include "tools/art/art_writers.h"
#include "vga/vga_frame.h"

TEST(AnsiloveFormats, EachSampleIsDrawnAsAnsiloveDrawsIt) {
  if (Ansilove().empty()) GTEST_SKIP() << "ansilove is not installed";
  TempDirectory work("zulk-formats");  // ansilove's out.txt and err.txt go there
  // What ansilove is told beyond the file: it takes BinaryText's iCE colours from -i rather
  // than the SAUCE flag. Left out: Avatar, which it does not read; WIDE.XB, whose 512 glyphs
  // it draws with attribute bit 3 as a bright foreground too (the XBin description gives such
  // art 8 foreground colours) and whose non-blink flag it ignores (bright backgrounds
  // always); PCBOARD.ANS, whose blinking cells its PCBoard reader draws as bright backgrounds
  // too (ZULK.PCB, the same codes with the iCE flag, is compared).
  const std::map<std::string, std::vector<std::string>> options = {
      {"ZULK.XB", {}}, {"ZULK.BIN", {"-i"}}, {"ZULK.ADF", {}}, {"ZULK.IDF", {}}, {"ZULK.TND", {}}, {"ZULK.PCB", {}},
  };
  for (const ArtSampleFile& sample : MakeSampleFiles()) {
    const auto told = options.find(sample.name);
    if (told == options.end()) continue;
    SCOPED_TRACE(sample.name);
    work.Write(sample.name, sample.bytes);
    const std::string path = (work.Path() / sample.name).string();
    const std::string png = path + ".png";
    std::vector<std::string> arguments = {"-q", "-o", png};
    arguments.insert(arguments.end(), told->second.begin(), told->second.end());
    arguments.push_back(path);
    const Outcome drawn = RunProgram(Ansilove(), arguments);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    int width = 0, height = 0;
    const std::vector<std::uint32_t> reference = ReadPng(png, width, height);
    ASSERT_FALSE(reference.empty());

    const std::optional<ArtKind> kind = ArtKindOfName(sample.name, ReadSauce(path));
    ASSERT_TRUE(kind);
    const ArtReadResult read = ReadArtFile(path, *kind);
    ASSERT_TRUE(read.document) << read.error;
    const ArtDocument& document = *read.document;
    const ArtDocumentScreenMode mode(document);
    FrameLook look;
    look.iceColors = VirtualScreen().iceColors;
    look.font = VirtualScreen().artLook.font.get();
    look.palette = VirtualScreen().palette;
    const int cellHeight = FrameHeight(look) / kScreenRows;
    // ansilove counts a TundraDraw file's rows short by one after a position command (a
    // glyph placed on the row a command names is cut off); the rows it draws are ours.
    EXPECT_EQ(height / cellHeight, document.Rows() - (sample.name == "ZULK.TND" ? 1 : 0)) << "the rows ansilove drew";
    ASSERT_GE(width, FrameWidth(look));
    // The first 24 rows and the last 24 that ansilove drew (row 25 may hold the window's tag).
    const int shown = std::min(document.Rows(), kScreenRows - 1);
    int differing = 0;
    for (const int first : {1, std::max(1, std::min(document.Rows(), height / cellHeight) - shown + 1)}) {
      for (int row = 0; row < shown; ++row) PaintArtRow(document, first + row, row + 1);
      const EightyColumnView view = ViewInEightyColumns(VirtualScreen());
      look.exactColors = view.exactColors;
      std::vector<std::uint32_t> ours(static_cast<std::size_t>(FrameWidth(look) * FrameHeight(look)));
      RenderFrame(view.cells, look, ours);
      for (int y = 0; y < shown * cellHeight; ++y) {
        for (int x = 0; x < FrameWidth(look); ++x) {
          differing += ours[static_cast<std::size_t>(y * FrameWidth(look) + x)] !=
                       reference[static_cast<std::size_t>(((first - 1) * cellHeight + y) * width + x)];
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}
