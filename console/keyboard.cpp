// The key code queue over the installed key source, and the Ctrl-Break rule.
#include "console/keyboard.h"

#include "console/platform.h"
#include "console/presenter.h"
#include "console/text_console.h"

namespace {

std::deque<std::uint8_t> g_codes;
KeySource* g_source = nullptr;
KeySource* g_defaultSource = nullptr;
KeyAction g_screenshotAction = nullptr;

constexpr std::uint8_t kScreenshotScanCode = 134;  // F12

// Takes the screenshot key out of the codes appended from `first` on (whole keys only).
void TakeScreenshotKeys(std::size_t first) {
  std::size_t i = first;
  while (i + 1 < g_codes.size()) {
    if (g_codes[i] != 0) {
      ++i;
    } else if (g_codes[i + 1] == kScreenshotScanCode) {
      g_codes.erase(g_codes.begin() + static_cast<std::ptrdiff_t>(i),
                    g_codes.begin() + static_cast<std::ptrdiff_t>(i + 2));
      g_screenshotAction();
    } else {
      i += 2;
    }
  }
}

KeySource* Source() { return g_source != nullptr ? g_source : g_defaultSource; }

// Asks the source for whatever input arrives within the limits; a Ctrl-C becomes a break.
void FetchCodes(int timeoutMs, int wakeFd) {
  KeySource* source = Source();
  if (source == nullptr) return;
  bool breakPressed = false;
  const std::size_t before = g_codes.size();
  source->Fetch(timeoutMs, wakeFd, g_codes, breakPressed);
  if (g_screenshotAction != nullptr) TakeScreenshotKeys(before);
  if (breakPressed) RequestBreak();
}

// The keys typed meanwhile are queued behind the others and a Ctrl-C among them raises
// the break.
void TakeInTypedInput() {
  KeySource* source = Source();
  if (source == nullptr) return;
  bool breakPressed = false;
  const std::size_t before = g_codes.size();
  source->Poll(g_codes, breakPressed);
  if (g_screenshotAction != nullptr) TakeScreenshotKeys(before);
  if (breakPressed) RequestBreak();
}

}  // namespace

void SetKeySource(KeySource* source) { g_source = source; }
void SetDefaultKeySource(KeySource* source) { g_defaultSource = source; }
void SetScreenshotKeyAction(KeyAction action) { g_screenshotAction = action; }
bool KeySourceInstalled() { return Source() != nullptr; }

void FlushKeyboard() { g_codes.clear(); }
bool KeyCodesQueued() { return !g_codes.empty(); }

void CheckCtrlBreak() {
  // The writes and exit handlers below check for a break themselves: one ^C is enough.
  static bool acting = false;
  if (acting) return;
  TakeInTypedInput();
  if (!BreakPending()) return;
  struct Acting {
    Acting() { acting = true; }
    ~Acting() { acting = false; }  // tests go on after the program's end
  } guard;
  // Cleared before the drain and again after it (the drained keys may hold another
  // Ctrl-C).
  ClearBreak();
  // Drain what the terminal already sent, as the BIOS buffer is emptied.
  FetchCodes(0, -1);
  ClearBreak();
  FlushKeyboard();
  WriteString("^C");
  WriteLineEnd();
  AddExitMessage("^C\n");  // still readable once the terminal is given back
  Halt(255);
}

int ReadKey() {
  CheckBreak();
  if (g_codes.empty() && Source() != nullptr) {
    // A key typed ahead answers at once; the frame then goes out at most 60 times a second,
    // so pages answered ahead flow at the writers' speed and the user still sees them pass.
    FetchCodes(0, -1);
    CheckBreak();
    if (!g_codes.empty()) PresentScreenPaced();
  }
  while (g_codes.empty()) {
    PresentScreen();
    if (Source() == nullptr) RunTimeError(DosError::FileNotOpenForInput);  // nothing can ever arrive
    FetchCodes(-1, -1);
    CheckBreak();
  }
  const int code = g_codes.front();
  g_codes.pop_front();
  return code;
}

bool KeyPressed() {
  CheckBreak();
  if (g_codes.empty()) {
    FetchCodes(0, -1);
    CheckBreak();
  }
  return !g_codes.empty();
}

bool WaitForKeyOrWake(int wakeFd, int timeoutMs) {
  CheckBreak();
  if (!g_codes.empty()) return true;
  PresentScreen();
  FetchCodes(timeoutMs, wakeFd);
  CheckBreak();
  return !g_codes.empty();
}

void WaitForInput(int timeoutMs) { FetchCodes(timeoutMs, -1); }
