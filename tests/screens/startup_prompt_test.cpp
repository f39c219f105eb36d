// The start-up prompt: which keys answer it, what it writes where and in which colours, the
// Loading pause and the single key it takes at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/text_console.h"
#include "screens/startup_prompt.h"
#include "tests/support/console_fixture.h"

namespace {

// Runs the whole prompt against queued keys and then compares the flag, the screen, the colours,
// the cursor and the recorded sleeps with what is expected. The keys are queued before
// RunStartupPrompt is called, so a script must hold an answering code and one more for the closing
// wait. The strings here are the expected texts, and their lengths also give the column ranges of
// the colour checks.
const std::string kQuestion = "Do you have a Soundblaster Compatible Sound Card at (IRQ7/220)?  ";
const std::string kHint1 = "  If this is your first time using the ZULK Ansi Viewer please";
const std::string kHint2 = "      Press [F10] for information on availible features!";
const std::string kLoading = "               Loading ........";
const std::string kSlam = " -Slam any key!-";

struct AnswerCase {
  const char* name;
  std::vector<int> answer;  // codes up to and including the one that answers
  // Differs from flagAfter in each row of the table, so a prompt that left the flag untouched
  // would fail.
  std::int16_t flagBefore;
  std::int16_t flagAfter;
};

const AnswerCase kAnswers[] = {
    {"y", {'y'}, 0, 1},
    {"Y", {'Y'}, 0, 1},
    {"n", {'n'}, 1, 0},
    {"N", {'N'}, 1, 0},
    {"Shift+F6 is 0 then 89, the code of Y", {0, 89}, 0, 1},
    {"other keys are ignored", {13, 27, 'x', '1', ' ', 0, 59, 0, 72, 'n'}, 1, 0},
    {"other keys, then yes", {'q', 8, 9, 0, 68, 'y'}, 0, 1},
    {"flag is reset whatever it held", {'N'}, 7, 0},
};

class StartupPromptTest : public ConsoleTest {};

TEST_F(StartupPromptTest, AnswersSetTheFlagAndPressedKeysAreNeverShown) {
  for (const AnswerCase& c : kAnswers) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so colour and screen are reset here to keep the last case's
    // text out of this one's comparison.
    SetTextAttribute(0x07);
    ClearScreen();
    for (int code : c.answer) keys.Push({code});
    keys.Push({'z'});  // the key at " -Slam any key!-"
    std::int16_t flag = c.flagBefore;
    RunStartupPrompt(flag);
    EXPECT_EQ(flag, c.flagAfter);
    // An empty queue shows that the answer and the closing key were both taken, with nothing read
    // short.
    EXPECT_FALSE(KeyPressed());

    const std::vector<std::string> rows = ScreenRows();
    for (int row = 1; row <= 25; ++row) {
      // Whole rows are compared, so an echoed key anywhere on the screen fails. Index 7 is column
      // 8, and replacing a stretch by text of equal length keeps the row at 80.
      std::string expected(80, ' ');
      if (row == 20) expected.replace(7, kQuestion.size(), kQuestion);
      if (row == 22) expected.replace(7, kHint1.size(), kHint1);
      if (row == 23) expected.replace(7, kHint2.size(), kHint2);
      if (row == 24) expected.replace(7, kLoading.size() + kSlam.size(), kLoading + kSlam);
      EXPECT_EQ(rows[row - 1], expected) << "row " << row << "\n" << ScreenDump();
    }
  }
}

TEST_F(StartupPromptTest, QuestionInWhiteHintsAndLoadingInRedSlamInWhite) {
  keys.Push({'y', 'z'});
  std::int16_t flag = 0;
  RunStartupPrompt(flag);
  auto expectAttr = [](int row, int first, int last, std::uint8_t attr) {
    for (int column = first; column <= last; ++column) {
      EXPECT_EQ(ScreenAttr(column, row), attr) << column << "," << row;
    }
  };
  expectAttr(20, 8, 8 + static_cast<int>(kQuestion.size()) - 1, 0x0F);
  expectAttr(22, 8, 8 + static_cast<int>(kHint1.size()) - 1, 0x04);
  expectAttr(23, 8, 8 + static_cast<int>(kHint2.size()) - 1, 0x04);
  expectAttr(24, 8, 38, 0x04);  // "Loading " and the eight dots at columns 31-38
  // The closing text has 16 characters, so it fills columns 39 to 54 and leaves the cursor at 55.
  expectAttr(24, 39, 54, 0x0F);
  EXPECT_EQ(CursorColumn(), 55);
  EXPECT_EQ(CursorRow(), 24);
}

TEST_F(StartupPromptTest, BackgroundIsTheConsolesCurrentOne) {
  SetTextAttribute(0x17);  // blue background taken over at start-up
  keys.Push({'n', 'z'});
  std::int16_t flag = 0;
  RunStartupPrompt(flag);
  // Only the foreground half changes: background 1 with white 15 gives 0x1F, and with red 4 gives
  // 0x14.
  EXPECT_EQ(ScreenAttr(8, 20), 0x1F);
  EXPECT_EQ(ScreenAttr(8, 22), 0x14);
}

TEST_F(StartupPromptTest, TheDotsComeEvery300Milliseconds) {
  keys.Push({'n', 'z'});
  std::int16_t flag = 0;
  RunStartupPrompt(flag);
  // One pause for each of the eight dots, 2400 milliseconds together. Comparing the whole list
  // also rules out any further sleep.
  EXPECT_EQ(clock.sleeps, std::vector<std::int64_t>(8, 300));
}

TEST_F(StartupPromptTest, AnExtendedKeyAtTheEndLeavesItsCodeForTheMenu) {
  keys.Push({'y'});
  keys.PushExtended(ScanCode::F10);
  std::int16_t flag = 0;
  RunStartupPrompt(flag);
  EXPECT_EQ(flag, 1);
  ASSERT_TRUE(KeyPressed());
  // An extended key arrives as 0 and then its scan code. The closing wait takes just the 0, so the
  // scan code is the next thing read.
  EXPECT_EQ(ReadKey(), ScanCode::F10);
}

}  // namespace
