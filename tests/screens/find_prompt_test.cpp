// The find box: which keys make the words, which end it, and what it shows while typing.
#include "screens/find_prompt.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/console_fixture.h"

namespace {

// Keystrokes are queued before the box opens, so each call runs unattended up to the key that ends
// it, and the screen it leaves is then read back. Enter hands over the words typed so far, Escape
// an empty optional.
class FindPromptTest : public ConsoleTest {};

// The second row runs ab, a, acd, ac, a, nothing, then x, so 8 and 127 both take back one
// character.
TEST_F(FindPromptTest, KeysToWords) {
  const struct {
    const char* what;
    std::vector<int> codes;
    std::optional<std::string> words;
  } cases[] = {
      {"typed and Enter", {'a', 'c', 'i', 'd', ' ', '9', '6', 13}, "acid 96"},
      {"Backspace and DEL take back", {'a', 'b', 8, 'c', 'd', 127, 8, 8, 'x', 13}, "x"},
      // An extended key's code is no character, not even one equal to Enter's.
      {"an extended key types nothing", {'a', 0, 72, 0, 13, 'b', 13}, "ab"},
      {"Escape gives nothing", {'a', 27}, std::nullopt},
      {"code page 437 kept as typed", {0x84, 0x94, 13}, "\x84\x94"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int code : c.codes) keys.Push({code});
    EXPECT_EQ(AskForWords(), c.words);
  }
}

TEST_F(FindPromptTest, TheFieldHoldsThirtyEightCharactersAndShowsThemWithTheCursor) {
  // The last twelve of the fifty are dropped, and the cursor mark stands in the 39th cell.
  for (int i = 0; i < 50; ++i) keys.Push({'w'});
  keys.Push({27});
  EXPECT_EQ(AskForWords(), std::nullopt);
  EXPECT_EQ(ScreenText(20, 12, 39), std::string(38, 'w') + "_") << ScreenDump();
  EXPECT_EQ(ScreenText(18, 10, 1), "┌");
  EXPECT_EQ(ScreenText(20, 11, 40), "Find in the index: title, author, group ");
  EXPECT_EQ(ScreenText(60, 11, 1), "│") << "the text stays inside the frame";
}

TEST_F(FindPromptTest, AMessageTooLongForARowGoesOnTheNextAtABlank) {
  // The key must be queued first, because the message waits for one and consumes it, as the last
  // check shows.
  keys.Push({' '});
  ShowFindMessage("The index is damaged (file is not a database); remove it and index again");
  EXPECT_EQ(ScreenText(20, 11, 39), "The index is damaged (file is not a    ");
  EXPECT_EQ(ScreenText(20, 12, 39), "database); remove it and index again   ");
  EXPECT_EQ(ScreenText(20, 13, 11), "Press a key");
  EXPECT_FALSE(KeyPressed());
}

}  // namespace
