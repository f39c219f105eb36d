// From the start-up prompt to the menu, once for every end-to-end test.
#include "tests/e2e/harness/menu_steps.h"

::testing::AssertionResult AtMenu(TerminalSession& s, int dx, int dy) {
  // Both waits are needed and in this order: the text alone can stand while the frame is still
  // being painted, and WaitIdle alone could settle on an earlier screen.
  if (!s.WaitForText(31 + dx, 25 + dy, "Display Speed:") || !s.WaitIdle()) {
    return ::testing::AssertionFailure() << "no menu\n" << s.Dump();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PassPrompt(TerminalSession& s, const SessionAction& answer, int dx, int dy) {
  if (!s.WaitForText(8 + dx, 20 + dy, kSoundCardPrompt)) {
    return ::testing::AssertionFailure() << "no start-up prompt\n" << s.Dump();
  }
  answer(s);
  // The blank is sent only once this line stands, so it cannot be taken as part of the answer.
  if (!s.WaitForText(39 + dx, 24 + dy, " -Slam any key!-")) {
    return ::testing::AssertionFailure() << "no \"Slam any key\"\n" << s.Dump();
  }
  s.Type(" ");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReachMenu(TerminalSession& s, const SessionAction& answer, int dx, int dy) {
  // A failed prompt is returned with its own message and dump.
  if (auto passed = PassPrompt(s, answer, dx, dy); !passed) return passed;
  return AtMenu(s, dx, dy);
}
