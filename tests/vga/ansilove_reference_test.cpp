// The compiled-in fonts against Debian's ansilove, the reference renderer they were taken
// from: tools/fonts_from_ansilove.py writes what the tree ships, and a whole screen in each
// font, in 8- and 9-pixel cells, is drawn pixel for pixel as ansilove draws it. Skipped where
// ansilove is not installed (tools/install-deps.sh installs it for the tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ansilove.h"
#include "tests/support/png_file.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"
#include "vga/vga_fonts.h"
#include "vga/vga_frame.h"

namespace {

struct ReferenceFont {
  const char* ansiloveName;  // ansilove -f
  const char* ourName;       // BuiltinFont
};
constexpr ReferenceFont kFonts[] = {
    {"80x25", "ibm-vga-437"},
    {"80x50", "ibm-vga50-437"},
    {"cp737", "ibm-vga-737"},
    {"cp775", "ibm-vga-775"},
    {"cp850", "ibm-vga-850"},
    {"cp852", "ibm-vga-852"},
    {"cp855", "ibm-vga-855"},
    {"cp857", "ibm-vga-857"},
    {"cp860", "ibm-vga-860"},
    {"cp861", "ibm-vga-861"},
    {"cp862", "ibm-vga-862"},
    {"cp863", "ibm-vga-863"},
    {"cp865", "ibm-vga-865"},
    {"cp866", "ibm-vga-866"},
    {"cp869", "ibm-vga-869"},
    {"topaz500", "amiga-topaz-1"},
    {"topaz500+", "amiga-topaz-1plus"},
    {"topaz", "amiga-topaz-2"},
    {"topaz+", "amiga-topaz-2plus"},
    {"microknight", "amiga-microknight"},
    {"microknight+", "amiga-microknight-plus"},
    {"pot-noodle", "amiga-p0t-noodle"},
    {"mosoul", "amiga-mosoul"},
};

TEST(AnsiloveReference, TheToolWritesTheFontsTheTreeShips) {
  if (Ansilove().empty()) GTEST_SKIP() << "ansilove is not installed";
  ScratchDirectory written("zulk-fonts");
  TempDirectory work;
  const Outcome outcome = RunProgram(
      "/usr/bin/python3", {(SourceDirectory() / "tools/fonts_from_ansilove.py").string(), written.Path().string()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::filesystem::path shipped = SourceDirectory() / "vga/fonts";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(written.Path())) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    EXPECT_EQ(ReadFileBytes(entry.path()), ReadFileBytes(shipped / entry.path().filename()))
        << "run tools/fonts_from_ansilove.py to bring the shipped font up to date";
  }
  EXPECT_EQ(files, std::size(kFonts));
  int shippedFiles = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(shipped)) ++shippedFiles;
  EXPECT_EQ(shippedFiles, files);
}

// Every glyph in many colours, a screen of them, drawn by ansilove from a BinaryText file and
// by the frame renderer: equal to the pixel in both cell widths.
TEST(AnsiloveReference, EveryFontIsDrawnPixelForPixelAsAnsiloveDrawsIt) {
  if (Ansilove().empty()) GTEST_SKIP() << "ansilove is not installed";
  TempDirectory work;
  std::array<std::uint8_t, kScreenCellBytes> cells{};
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    cells[2 * i] = static_cast<std::uint8_t>((i * 7 + i / 256) % 256);
    cells[2 * i + 1] = static_cast<std::uint8_t>(1 + (i * 5) % 127);  // no blink bit
  }
  work.Write("screen.bin", std::span<const std::uint8_t>(cells));
  for (const ReferenceFont& font : kFonts) {
    for (const int bits : {8, 9}) {
      SCOPED_TRACE(testing::Message() << font.ansiloveName << " at " << bits << " pixels");
      const Outcome drawn = RunProgram(Ansilove(), {"-q", "-t", "bin", "-c", "80", "-b", std::to_string(bits), "-f",
                                                    font.ansiloveName, "-o", "screen.png", "screen.bin"});
      ASSERT_EQ(drawn.status, 0) << drawn.err;
      int width = 0, height = 0;
      const std::vector<std::uint32_t> reference = ReadPng("screen.png", width, height);
      FrameLook look;
      look.font = BuiltinFont(font.ourName);
      look.cellWidth = bits;
      ASSERT_NE(look.font, nullptr);
      ASSERT_EQ(width, FrameWidth(look));
      ASSERT_EQ(height, FrameHeight(look));
      std::vector<std::uint32_t> ours(reference.size());
      RenderFrame(cells, look, ours);
      int differing = 0;
      for (std::size_t p = 0; p < ours.size(); ++p) differing += ours[p] != reference[p] ? 1 : 0;
      EXPECT_EQ(differing, 0);
    }
  }
}

}  // namespace
