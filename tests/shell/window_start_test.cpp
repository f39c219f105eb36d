// The window for a user with nothing to show: the installed demo pack, or a screen on how
// to open art until a key; and the new start a dropped path gets.
#include "shell/window_start.h"

#include <gtest/gtest.h>

#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

TEST(WindowStart, TheDemoPackOnlyForTheWindowWithNothingToShow) {
  const std::optional<std::string> demo = "/usr/share/zulk/demo";
  const struct {
    bool window, pathGiven, catalogue;
    std::optional<std::string> demo, path;
  } cases[] = {
      {true, false, false, demo, demo},
      {true, false, false, std::nullopt, std::nullopt},  // not installed: the screen below
      {false, false, false, demo, std::nullopt},         // the terminal stops at the DAT error
      {true, true, false, demo, std::nullopt},
      {true, false, true, demo, std::nullopt},  // a pack here: as the design starts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowPathWithoutPack(c.window, c.pathGiven, c.catalogue, c.demo), c.path)
        << c.window << c.pathGiven << c.catalogue << c.demo.has_value();
  }
}

class HowToOpenArtTest : public ConsoleTest {};

TEST_F(HowToOpenArtTest, SaysHowToOpenArtUntilAKeyThenExitsTwo) {
  keys.Push({'x'});
  EXPECT_EQ(HaltCodeOf([] { ShowHowToOpenArt(); }), 2);
  const std::string screen = ScreenDump();
  for (const char* line : {"There is no art pack here: this folder has no ZUL.DAT.",
                           "To open art, drop a file, a folder or an archive on this window,",
                           "zulk --window PATH", "Press any key to leave."}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  }
}

TEST(WindowStart, ADroppedPathStartsTheWindowOnItWhateverItsName) {
  EXPECT_EQ(DroppedPathArguments("/art/-odd name.zip"),
            (std::vector<std::string>{"zulk", "--window", "--", "/art/-odd name.zip"}));
}

}  // namespace
