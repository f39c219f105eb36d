// The bundled pack's art and text item: the committed files are what the drawing script
// makes, they use nothing the driver drops, the logo fits one page and the skyline scrolls.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/ansi_driver.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"
#include "viewers/ansi_display.h"
#include "viewers/ansi_display.h"

namespace {

class DemoArtTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    previous_ = std::filesystem::current_path();
    ASSERT_TRUE(std::filesystem::exists(SourceDirectory() / "demo")) << SourceDirectory();
    ResetAnsiDriver();
    SetAnsiUnhandledHook([this](const AnsiUnhandled& u) { unhandled.push_back(AnsiUnhandledKindName(u.kind)); });
  }
  void TearDown() override {
    SetAnsiUnhandledHook(nullptr);
    ResetAnsiDriver();
    std::filesystem::current_path(previous_);
    ConsoleTest::TearDown();
  }
  std::filesystem::path Demo() const { return SourceDirectory() / "demo"; }

  std::vector<std::string> unhandled;
  std::filesystem::path previous_;
};

TEST_F(DemoArtTest, CommittedFilesAreWhatTheScriptDraws) {
  TempDirectory dir;
  const std::string command =
      "python3 '" + (SourceDirectory() / "tools" / "make_demo_art.py").string() + "' . >script.out 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes("script.out");
  for (const char* name : {"ZULK.ANS", "SKYLINE.ANS", "PACK.NFO"}) {
    EXPECT_EQ(ReadFileBytes(name), ReadFileBytes(Demo() / name))
        << "demo/" << name << " is stale: run tools/make_demo_art.py";
  }
}

TEST_F(DemoArtTest, LogoFillsOneScreenWithoutScrolling) {
  std::filesystem::current_path(Demo());
  const long lines = ReplayAnsiFile("ZULK.ANS");
  EXPECT_LE(lines, 23);  // no "Pause" in the paged mode
  EXPECT_TRUE(unhandled.empty());
  // Both bands stand where they were drawn: nothing scrolled. Row 25 is left for
  // "End of File", with the cursor there.
  EXPECT_EQ(ScreenChar(1, 1), 0xDC);
  EXPECT_EQ(ScreenChar(80, 24), 0xDF);
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(AnsiDriverAttribute(), 0x07);  // the next file and "End of File" start plain
  bool blinks = false;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) blinks |= (ScreenAttr(column, row) & 0x80) != 0;
  }
  EXPECT_TRUE(blinks);
}

TEST_F(DemoArtTest, SkylineIsTallerThanTheScreenAndScrolls) {
  std::filesystem::current_path(Demo());
  const long lines = ReplayAnsiFile("SKYLINE.ANS");
  EXPECT_GT(lines, 25);
  EXPECT_TRUE(unhandled.empty());
  EXPECT_EQ(ScreenRowText(24).find("skyline over the harbour"), 47u);
  EXPECT_EQ(AnsiDriverAttribute(), 0x07);
}

TEST_F(DemoArtTest, SkylinePausesOnceInThePagedMode) {
  std::filesystem::current_path(Demo());
  keys.Push({'a'});
  EXPECT_THROW(ShowAnsiPaged("SKYLINE.ANS"), KeysExhausted);  // at the closing wait
  EXPECT_NE(ScreenRowText(25).find("End of File"), std::string::npos) << ScreenDump();
}

}  // namespace
