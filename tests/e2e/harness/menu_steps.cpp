// From the start-up prompt to the menu, back from art and out, once for every end-to-end test.
#include "tests/e2e/harness/menu_steps.h"

::testing::AssertionResult AtMenu(TerminalSession& s, int dx, int dy) {
  // The order matters: WaitIdle runs only once the indicator stands, so a quiet moment before the
  // menu is drawn does not count as the menu.
  if (!s.WaitForText(31 + dx, 25 + dy, "Display Speed:") || !s.WaitIdle()) {
    return ::testing::AssertionFailure() << "no menu\n" << s.Dump();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PassPrompt(TerminalSession& s, const SessionAction& answer, int dx, int dy) {
  // dx and dy move each expected position: 50 terminal lines give dy = (50 - 25) / 2 = 12, so the
  // prompt is awaited on row 32.
  if (!s.WaitForText(8 + dx, 20 + dy, kSoundCardPrompt)) {
    return ::testing::AssertionFailure() << "no start-up prompt\n" << s.Dump();
  }
  answer(s);
  if (!s.WaitForText(39 + dx, 24 + dy, " -Slam any key!-")) {
    return ::testing::AssertionFailure() << "no \"Slam any key\"\n" << s.Dump();
  }
  // Success means only that the key was sent; the caller still has to wait for what comes next.
  s.Type(" ");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReachMenu(TerminalSession& s, const SessionAction& answer, int dx, int dy) {
  if (auto passed = PassPrompt(s, answer, dx, dy); !passed) return passed;
  return AtMenu(s, dx, dy);
}

::testing::AssertionResult ShowsArtAndReturns(TerminalSession& s, const std::string& text) {
  // No offset is taken here or passed to AtMenu, so this fits only a screen that starts at the
  // terminal's top left corner.
  if (!s.WaitForText(1, 1, text)) return ::testing::AssertionFailure() << "no art \"" << text << "\"\n" << s.Dump();
  if (!s.WaitForScreenText("End of File")) return ::testing::AssertionFailure() << "no end\n" << s.Dump();
  s.Type(" ");
  return AtMenu(s);
}

::testing::AssertionResult GivenBack(const TerminalSession& s) {
  // Comes first because a running viewer still holds the screen, modes and cursor, which would
  // make the later checks meaningless.
  if (!s.Exited()) return ::testing::AssertionFailure() << "still running\n" << s.Dump();
  if (s.AltScreenActive()) return ::testing::AssertionFailure() << "left on the alternate screen\n" << s.Dump();
  if (!s.TerminalInNormalMode()) {
    return ::testing::AssertionFailure() << "modes left as " << s.TerminalModes() << "\n" << s.Dump();
  }
  if (!s.CursorVisible()) return ::testing::AssertionFailure() << "cursor left hidden\n" << s.Dump();
  return ::testing::AssertionSuccess();
}
