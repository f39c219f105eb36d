// The closing sequence: the colour table of the cycling logo, the exit picture and the one
// key it waits for, the credits screen it leaves, the cursor and the program's end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/platform.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "screens/closing_sequence.h"
#include "screens/screen_image.h"
#include "tests/support/console_fixture.h"

namespace {

constexpr std::string_view kLogo = "[.ZULK.]";

struct CycleCase {
  std::int16_t step;
  std::vector<std::uint8_t> attributes;  // of the eight logo characters, on black
};

constexpr std::uint8_t Blink = 0x80;

const CycleCase kCycleCases[] = {
    {1, {1, 2, 3, 4, 5, 6, 7, 8}},   {8, {8, 9, 10, 11, 12, 13, 14, 15}},    {9, {9, 10, 11, 12, 13, 14, 15, 1}},
    {15, {15, 1, 2, 3, 4, 5, 6, 7}}, {16, {Blink | 0, 2, 3, 4, 5, 6, 7, 8}}, {29, {Blink | 13, 15, 1, 2, 3, 4, 5, 6}},
};

class ClosingSequenceTest : public ConsoleTest {};

TEST_F(ClosingSequenceTest, CycleLogoColoursFollowTheTable) {
  for (const CycleCase& c : kCycleCases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step);
    SetTextAttribute(0x07);
    ClearScreen();
    clock.sleeps.clear();
    CycleLogo(kLogo, c.step);
    EXPECT_EQ(ScreenText(1, 1, 8), "[.ZULK.]");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ScreenAttr(1 + i, 1), c.attributes[i]) << "character " << i + 1;
    EXPECT_EQ(CursorColumn(), 9);
    EXPECT_EQ(clock.sleeps, std::vector<std::int64_t>(8, 5));
  }
}

TEST_F(ClosingSequenceTest, CycleLogoWithAnEmptyTextWritesNothing) {
  CycleLogo("", 3);
  EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_TRUE(clock.sleeps.empty());
}

// Hands out the key that closes the exit picture and two more behind it, and keeps a copy
// of the screen as it was while the program waited for that key.
class SnapshotKeys : public KeySource {
 public:
  void Fetch(int, int, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    breakPressed = false;
    if (fetched_) throw KeysExhausted{};
    fetched_ = true;
    screenWhileWaiting = VirtualScreen().cells;
    out.insert(out.end(), {' ', 'a', 'b'});
  }
  std::array<std::uint8_t, kScreenCellBytes> screenWhileWaiting{};

 private:
  bool fetched_ = false;
};

bool g_exitHandlerRan = false;
void RecordingExitHandler() { g_exitHandlerRan = true; }

// The build tool's name as the credits must give it: the compiler that built this test.
std::string ExpectedBuildTool() {
#if defined(__clang__)
  return "Clang C++ " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__);
#elif defined(__GNUC__)
  return "GNU C++ " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__);
#else
  return "a C++20 compiler";
#endif
}

struct CreditPiece {
  int column;
  int row;
  std::string text;
  std::uint8_t attr;
};

TEST_F(ClosingSequenceTest, RunShowsTheExitPictureThenLeavesTheCreditsAndEndsWithZero) {
  SnapshotKeys source;
  SetKeySource(&source);
  HideCursor();
  SetTextAttribute(0x1E);
  g_exitHandlerRan = false;
  SetExitProc(RecordingExitHandler);
  clock.sleeps.clear();

  int exitCode = -1;
  try {
    RunClosingSequence();
  } catch (const ProgramHalted& halted) {
    exitCode = halted.exitCode;
  }
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(g_exitHandlerRan);
  EXPECT_EQ(std::memcmp(source.screenWhileWaiting.data(), ExitImage.cells, 4000), 0);
  // Only the key at the exit picture was read; the two behind it still wait.
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');

  // 29 logo steps of eight 5 ms characters, then the five pieces of the credits' logo.
  std::vector<std::int64_t> sleeps(29 * 8, 5);
  sleeps.insert(sleeps.end(), 5, 70);
  EXPECT_EQ(clock.sleeps, sleeps);

  const std::string tool = ExpectedBuildTool();
  const CreditPiece pieces[] = {
      {1, 1, "[", 0x0A},
      {2, 1, ".ZU", 0x02},
      {5, 1, "LK", 0x0F},
      {7, 1, ".", 0x02},
      {8, 1, "]", 0x0A},
      {9, 1, " - Velmarch 1993", 0x07},
      {1, 2, "Coded in ", 0x07},
      {10, 2, tool, 0x0F},
      {1, 3, "Original Ansi Artwork by:", 0x07},
      {1, 4, " - Tam Vesk : Main Menu & Exit Logo", 0x0E},
      {1, 5, " - Orvalle  : MOD & VOC Logo ", 0x0E},
      {1, 6, " - Kesh Tarn: Main Menu Logo ", 0x0E},
      {1, 7, " - Lumen Harrowby : Intro Logo ", 0x0E},
      {1, 8, "Concept and Code by: ", 0x07},
      {22, 8, "K", 0x0A},
      {23, 8, "elvoran", 0x02},
      {1, 9, " Additional Programming By: ", 0x0F},
      {1, 10, " - Pell Narr :  Basic Shell ", 0x04},
      {1, 11, " - Quillfern :  Textviewer  ", 0x04},
  };
  std::vector<std::string> expectedRows(25, std::string(80, ' '));
  for (const CreditPiece& piece : pieces) {
    expectedRows[piece.row - 1].replace(piece.column - 1, piece.text.size(), piece.text);
    for (std::size_t i = 0; i < piece.text.size(); ++i) {
      EXPECT_EQ(ScreenAttr(piece.column + static_cast<int>(i), piece.row), piece.attr)
          << "\"" << piece.text << "\" at " << piece.column + static_cast<int>(i) << "," << piece.row;
    }
  }
  for (int row = 12; row <= 17; ++row) EXPECT_EQ(ScreenAttr(1, row), 0x04) << row;
  EXPECT_EQ(ScreenRows(), expectedRows) << ScreenDump();
  EXPECT_NE(tool.find(' '), std::string::npos);

  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 18);
  EXPECT_EQ(TextAttribute(), 0x0F);
  EXPECT_TRUE(VirtualScreen().cursorVisible);
}

}  // namespace
