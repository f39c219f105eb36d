// The DOS keyboard: one code per read; an extended key gives 0, then its BIOS scan code at
// the next read. Ctrl-C acts as Ctrl-Break (^C, line end, exit code 255).
#pragma once

#include <cstdint>
#include <deque>

#include "console/ctrl_break.h"

// Blocks until a code is available; brings the frame to the terminal first.
int ReadKey();
// True when a code is waiting; consumes nothing.
bool KeyPressed();
// Sleeps until a key is waiting, `wakeFd` becomes readable (when >= 0) or `timeoutMs`
// passes (-1: no limit). Returns KeyPressed(). Never spins.
bool WaitForKeyOrWake(int wakeFd, int timeoutMs);
// Sleeps until the source delivers input or `timeoutMs` passes, and queues what came;
// keys queued before do not end the wait. For delays, which must see a Ctrl-C at once.
void WaitForInput(int timeoutMs);

// Where key codes come from: the terminal in the product, a script in tests.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits up to `timeoutMs` (-1 forever, 0 poll) for input, or until `wakeFd` (when >= 0)
  // is readable, and appends the DOS codes of whatever arrived to `out` (an extended key as
  // 0 and its scan code). Sets `breakPressed` for Ctrl-C.
  virtual void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) = 0;
  // Takes in what has arrived, without waiting, as Fetch(0) does; called at every check for
  // a break, so a source may skip it when it looked a moment ago. The default takes nothing:
  // a source read only when the program asks for keys (scripted keys in tests).
  virtual void Poll(std::deque<std::uint8_t>& /*out*/, bool& /*breakPressed*/) {}
};

// Installs the source (not owned). nullptr restores the default (the terminal source, or
// none in headless mode).
void SetKeySource(KeySource* source);
// The source used when none is installed: the terminal's, set by the platform start-up.
void SetDefaultKeySource(KeySource* source);
bool KeySourceInstalled();

// Codes already fetched but not read yet (tests, and the break rule that empties them).
void FlushKeyboard();
bool KeyCodesQueued();  // without asking the source

// F12 is nobody's key in the program: when an action is set, every F12 (0, 134) that a
// source delivers calls it and is dropped; without one F12 passes as usual.
using KeyAction = void (*)();
void SetScreenshotKeyAction(KeyAction action);

// The Ctrl-Break rule, installed as the break check (console/ctrl_break.h) at start-up.
// Every check first takes in what the terminal has sent, so a Ctrl-C typed behind other
// keys acts at once, as Ctrl-Break does on the BIOS keyboard. When a break is pending, the
// keys already typed are drained and dropped, ^C and a line end are written and the
// program ends with exit code 255.
void CheckCtrlBreak();

// BIOS scan codes of the keys the program dispatches.
namespace ScanCode {
constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr std::uint8_t ShiftF1 = 84;  // .. ShiftF10 = 93
constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82,
                       Del = 83;
}  // namespace ScanCode
