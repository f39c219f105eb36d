// The steps every end-to-end test takes from the viewer's start to its menu: the sound-card
// prompt, its answer, the loading line and the key that ends it, then the menu's speed
// indicator with the viewer waiting for a key. Also the way back from shown art to the menu,
// and the user's terminal as the viewer leaves it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/e2e/harness/terminal_session.h"

// The start-up question, as it stands at column 8 of row 20.
inline constexpr const char* kSoundCardPrompt = "Do you have a Soundblaster Compatible Sound Card at (IRQ7/220)?  ";

using SessionAction = std::function<void(TerminalSession&)>;
inline void AnswerNo(TerminalSession& s) { s.Type("n"); }
inline void AnswerYes(TerminalSession& s) { s.Type("y"); }

// The menu is up: its speed indicator stands and the viewer waits for a key. A larger
// terminal shows the 80x25 screen moved by (dx, dy).
::testing::AssertionResult AtMenu(TerminalSession& s, int dx = 0, int dy = 0);

// From the start past the prompt: answered by `answer`, then "Slam any key" taken with a
// blank. What comes next is the menu, or the file named on the command line.
::testing::AssertionResult PassPrompt(TerminalSession& s, const SessionAction& answer = AnswerNo, int dx = 0,
                                      int dy = 0);

// From the start to the menu: PassPrompt, then AtMenu.
::testing::AssertionResult ReachMenu(TerminalSession& s, const SessionAction& answer = AnswerNo, int dx = 0,
                                     int dy = 0);

// Waits for the art `text` at the top left, then leaves it ("End of File" and a key) back to
// the menu.
::testing::AssertionResult ShowsArtAndReturns(TerminalSession& s, const std::string& text);

// The user's terminal after the viewer ended: normal screen, modes and cursor as before.
::testing::AssertionResult GivenBack(const TerminalSession& s);
