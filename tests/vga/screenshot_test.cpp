// F12 screenshots: the PNG holds the frame as drawn, names come from what is shown, no file
// is ever overwritten, and the key never reaches the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "tests/support/console_fixture.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_directory.h"
#include "vga/screenshot.h"

namespace {

// A file that cannot be opened reads as an empty string, so comparing with the expected text also
// catches a missing file.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScreenshotTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    SetScreenshotSubject("menu");
  }
  void TearDown() override {
    // The action outlives a single test. Left in place, it would swallow F12 in later tests,
    // including the one that first reads F12 as an ordinary key.
    SetScreenshotKeyAction(nullptr);
    ConsoleTest::TearDown();
  }
  TempDirectory directory;
};

TEST(ScreenshotFileName, ComesFromTheShownItemsName) {
  // Both slashes separate directories, and only the last part counts. "ART\\LOGO.ANS" becomes
  // LOGO, and attempt 2 adds "-2"; attempt 1 adds no number. A leading dot does not start an
  // extension but turns into an underscore, as the space does.
  struct Case {
    const char* subject;
    int attempt;
    const char* name;
  } const cases[] = {
      {"menu", 1, "menu.png"},
      {"ZULK.ANS", 1, "ZULK.png"},
      {"ART\\LOGO.ANS", 2, "LOGO-2.png"},
      {"sub/dir/x y.txt", 1, "x_y.png"},
      {"../..", 1, "_.png"},
      {".hidden", 3, "_hidden-3.png"},
      {"", 1, "screen.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenshotFileName(c.subject, c.attempt), c.name) << c.subject;
}

TEST_F(ScreenshotTest, ThePngHoldsTheScreenAsTheWindowDrawsIt) {
  ScreenPutCell(1, 1, 0xDB, 0x0E);
  ScreenPutCell(2, 1, 'A', 0x9F);  // blinking: drawn in the shown phase
  // Columns and rows count from 1, so this is the bottom right cell. Together with the first cell
  // it covers both ends of the frame.
  ScreenPutCell(80, 25, 0xB1, 0x4A);
  SetScreenshotSubject("ZULK.ANS");
  const std::optional<std::string> name = SaveScreenshot();
  ASSERT_EQ(name, "ZULK.png");

  std::vector<std::uint32_t> expected(kFramePixels);
  RenderFrame(VirtualScreen().cells, FrameLook{},
              std::span<std::uint32_t, kFramePixels>(expected.data(), kFramePixels));
  int width = 0, height = 0;
  const std::vector<std::uint32_t> got = ReadPng(*name, width, height);
  // 80 columns of 8 pixels and 25 rows of 16 pixels make 640 by 400.
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  EXPECT_TRUE(got == expected);
  // This value does not come from RenderFrame, which the comparison above relies on for its
  // expected side. The first cell is a full block in colour 14, yellow, so its first pixel must be
  // FFFF55.
  EXPECT_EQ(got.at(0), 0xFFFF55u);
}

TEST_F(ScreenshotTest, ThePngHoldsThePaletteAndExactColoursExactly) {
  Palette palette = kVgaPalette;
  palette[4] = {0x12, 0x34, 0x56};
  ScreenSetPalette(palette);
  ScreenPutCell(1, 1, 0xDB, 0x04);  // a full block in the palette's red
  // The pair holds foreground and then background. A full block shows only its foreground and a
  // space only its background, so each of these two cells tests one half.
  ScreenPutCell(2, 1, 0xDB, 0x07, {MakeExactColor({0xFE, 0x80, 0x01}), kNoExactColor});
  ScreenPutCell(3, 1, ' ', 0x07, {kNoExactColor, MakeExactColor({0x01, 0x02, 0x03})});
  SetScreenshotSubject("HOT.ANS");
  const std::optional<std::string> name = SaveScreenshot();
  // The palette goes back before the first assertion, because a failed ASSERT leaves the test at
  // once and would skip it.
  ScreenSetPalette(kVgaPalette);
  ScreenClear(0x07);
  ASSERT_TRUE(name);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> got = ReadPng(*name, width, height);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(width * height));
  // Cells are 8 pixels wide, so pixels 0, 8 and 16 of the top row are the left edges of the first
  // three cells.
  EXPECT_EQ(got.at(0), 0x123456u);
  EXPECT_EQ(got.at(8), 0xFE8001u);
  EXPECT_EQ(got.at(16), 0x010203u);
}

TEST_F(ScreenshotTest, AnExistingFileIsNeverOverwritten) {
  { std::ofstream("menu.png") << "mine"; }
  { std::ofstream("menu-2.png") << "mine too"; }
  // The first two names are taken, so the third attempt is the first free one. The next call finds
  // the file just written and moves on to 4.
  EXPECT_EQ(SaveScreenshot(), "menu-3.png");
  EXPECT_EQ(SaveScreenshot(), "menu-4.png");
  EXPECT_EQ(FileText("menu.png"), "mine");
  EXPECT_EQ(FileText("menu-2.png"), "mine too");
  // A directory that cannot be written to: no screenshot, nothing left behind.
  std::filesystem::create_directory("locked");
  std::filesystem::current_path("locked");
  std::filesystem::permissions(".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(".", W_OK) != 0) {
    EXPECT_EQ(SaveScreenshot(), std::nullopt);  // as root the directory stays writable
    EXPECT_TRUE(std::filesystem::is_empty("."));
  }
  // "." still means the locked directory here, so its permissions must be restored before stepping
  // out. The working directory belongs to the whole process and has to be put back as well.
  std::filesystem::permissions(".", std::filesystem::perms::owner_all);
  std::filesystem::current_path("..");
}

TEST_F(ScreenshotTest, F12TakesAScreenshotAndNeverReachesTheProgram) {
  // Without the action F12 is an ordinary key.
  keys.Push({0, 134});
  // An extended key takes two reads, first the 0 and then its scan code.
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 134);
  EXPECT_FALSE(std::filesystem::exists("menu.png"));

  keys.Push({'a', 0, 134, 0, 72, 0, 134, 'b'});
  // The keys were queued before the action was switched on and F12 is still caught, so the filter
  // works when keys are read, not when they arrive.
  EnableScreenshotKey();
  const std::vector<int> expected = {'a', 0, 72, 'b'};
  std::vector<int> read;
  // Exactly as many reads as expected codes: 'b' lies behind the second F12, so by the last read
  // both screenshots have been taken.
  for (std::size_t i = 0; i < expected.size(); ++i) read.push_back(ReadKey());
  EXPECT_EQ(read, expected);
  EXPECT_TRUE(std::filesystem::exists("menu.png"));
  EXPECT_TRUE(std::filesystem::exists("menu-2.png"));
  EXPECT_FALSE(std::filesystem::exists("menu-3.png"));
}

}  // namespace
