// End to end in a terminal: the help box over the menu, and the way out through the exit
// picture and the credits, which stay readable after the viewer has ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"

namespace {

// Starts the viewer on a copy of the demo pack and answers the start-up prompt.
class ScreensEndToEnd : public ::testing::Test {
 protected:
  ScreensEndToEnd() : pack_(DemoPackDirectory()) {}

  // EXPECT_TRUE is used because ASSERT_TRUE would need a function returning void; if the menu is
  // not reached, the failure is recorded and the test body still runs. The reference stays valid
  // as long as the fixture holds the session.
  TerminalSession& StartAtMenu() {
    SessionOptions options;
    options.workingDirectory = pack_.Path();
    session_ = std::make_unique<TerminalSession>(options);
    EXPECT_TRUE(ReachMenu(*session_));
    return *session_;
  }

 private:
  // Declared before session_, so it is destroyed after it: the session ends while its working
  // directory still exists.
  ScratchPack pack_;
  std::unique_ptr<TerminalSession> session_;
};

// One row of the screen. Columns count from 1 and the vectors from 0, so column 18 is at index 17.
struct RowCells {
  std::string text;
  std::vector<int> foregrounds, backgrounds;
};

RowCells CaptureRow(const TerminalSession& s, int row) {
  RowCells cells{s.RowText(row), {}, {}};
  for (int column = 1; column <= 80; ++column) {
    const TerminalCell cell = s.Cell(column, row);
    cells.foregrounds.push_back(cell.foreground);
    cells.backgrounds.push_back(cell.background);
  }
  return cells;
}

TEST_F(ScreensEndToEnd, F10OpensTheHelpBoxOverTheMenuAndTheBottomRowsStay) {
  TerminalSession& s = StartAtMenu();
  std::vector<RowCells> before;
  // Rows 23 to 25 land at indices 0 to 2, hence before[row - 23] in the comparison below.
  for (int row = 23; row <= 25; ++row) before.push_back(CaptureRow(s, row));

  s.Press(Key::F10);
  // The bottom border is the box's last row; waiting for it, and then for idle, keeps the checks
  // from reading a half-drawn box.
  ASSERT_TRUE(s.WaitForText(18, 22, "└─────────────────────────────────────────┘")) << s.Dump();
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_EQ(s.Text(18, 4, 43), "┌─────────────────────────────────────────┐");
  EXPECT_EQ(s.Text(18, 5, 43), "│ +/-  Increases/Decreases Display Speed  │");
  EXPECT_EQ(s.Text(18, 16, 43), "│ [F10]         This Menu                 │");
  EXPECT_EQ(s.Text(18, 21, 43), "│       (pause function availible)        │");
  for (int row = 4; row <= 22; ++row) {
    // The box is 43 cells wide from column 18, so 18 and 60 are its side borders (18 + 43 - 1 =
    // 60) and 30 lies inside.
    for (int column : {18, 30, 60}) {
      const TerminalCell cell = s.Cell(column, row);
      EXPECT_EQ(cell.foreground, 15) << column << "," << row;
      EXPECT_EQ(cell.background, 3) << column << "," << row;
    }
  }
  for (int row = 23; row <= 25; ++row) {
    const RowCells now = CaptureRow(s, row);
    EXPECT_EQ(now.text, before[row - 23].text) << "row " << row;
    EXPECT_EQ(now.foregrounds, before[row - 23].foregrounds) << "row " << row;
    EXPECT_EQ(now.backgrounds, before[row - 23].backgrounds) << "row " << row;
  }
  // Two blank rows would also compare equal, so this shows that the legend really was there.
  EXPECT_NE(s.RowText(24).find("[F1] [F2]"), std::string::npos) << s.Dump();
}

TEST_F(ScreensEndToEnd, EscapeLeadsThroughTheExitPictureToTheCreditsAndExitCodeZero) {
  TerminalSession& s = StartAtMenu();
  s.Press(Key::Escape);
  ASSERT_TRUE(s.WaitForText(28, 24, "Press any key to leave the viewer")) << s.Dump();
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_EQ(s.Text(22, 23, 39), "Z U L K   -   V E L M A R C H   1 9 9 3");

  s.Press(Key::Enter);
  // The exit comes first, so that the modes and the text read below are the final ones.
  EXPECT_EQ(s.WaitExit(), 0) << s.Dump();
  // The terminal is given back in its normal mode with the credits still to be read.
  EXPECT_FALSE(s.AltScreenActive());
  EXPECT_TRUE(s.TerminalInNormalMode());
  const std::string screen = s.ScreenText();
  for (const char* line :
       {"[.ZULK.] - Velmarch 1993", "Coded in ", "Original Ansi Artwork by:", " - Tam Vesk : Main Menu & Exit Logo",
        "Concept and Code by: Kelvoran", " Additional Programming By:", " - Quillfern :  Textviewer"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << s.Dump();
  }
}

}  // namespace
