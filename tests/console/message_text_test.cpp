// Names in messages: nothing in them acts on the user's terminal.
#include "console/message_text.h"

#include <gtest/gtest.h>

#include <string>

// Bytes 80h-9Fh are written out when they stand alone or form a C1 control, but stay inside a
// whole UTF-8 character. In the cut-short E2 82, therefore, E2 stays and 82 becomes \x82. The
// literals are split before "31m" because a hex escape would otherwise take in the digits 3 and 1.
TEST(MessageText, ControlsOfEveryKindAreWrittenOut) {
  const struct {
    const char* what;
    std::string name, shown;
  } cases[] = {
      {"plain", "ART.ANS", "ART.ANS"},
      {"C0 and DEL", "a\x1b[2J\x7f", "a\\x1B[2J\\x7F"},
      {"a CSI byte alone, as 8-bit terminals take it", "x\x9b" "31m", "x\\x9B31m"},
      {"C1 as a UTF-8 character", "x\xC2\x9B" "31m", "x\\xC2\\x9B31m"},
      {"letters beyond ASCII stay", "\xC3\xBC\xE2\x82\xAC.ans", "\xC3\xBC\xE2\x82\xAC.ans"},
      {"stray bytes past 9Fh stay", "\xA0\xFF", "\xA0\xFF"},
      {"whole characters holding bytes 80h-9Fh stay", "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"a character cut short", "\xE2\x82x", "\xE2\\x82x"},
      {"a cut-off character at the end", "a\xE2\x82", "a\xE2\\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedArgument(c.name), c.shown) << c.what;
}

TEST(MessageText, TheCutNeverSplitsAnEscape) {
  // The x and 49 escapes of four characters make 197; a fiftieth would make 201.
  EXPECT_EQ(QuotedArgument("x" + std::string(60, '\x1b')), "x" + [] {
    std::string escapes;
    for (int i = 0; i < 49; ++i) escapes += "\\x1B";
    return escapes;
  }() + "...");
}
