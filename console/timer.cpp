// Delays: present the frame, then wait on the installed clock, watching the keyboard.
#include "console/timer.h"

#include "console/keyboard.h"
#include "console/presenter.h"

namespace {

void WaitUntilMs(std::int64_t deadlineMs) {
  if (!RealClockInstalled()) {
    InstalledClock().SleepUntilMs(deadlineMs);  // a test's clock: time moves by itself
    return;
  }
  for (;;) {
    const std::int64_t remaining = deadlineMs - MonotonicMs();
    if (remaining <= 0 || BreakPending()) return;
    // Waits on the keyboard itself, which wakes on input even behind queued keys: a Ctrl-C
    // typed now must not wait out the delay.
    if (KeySourceInstalled()) {
      WaitForInput(static_cast<int>(remaining));
    } else {
      InstalledClock().SleepUntilMs(deadlineMs);
    }
  }
}

}  // namespace

void SleepUntilMs(std::int64_t deadlineMs) {
  PresentScreen();
  WaitUntilMs(deadlineMs);
}

void Delay(int ms) {
  PresentScreen();
  WaitUntilMs(MonotonicMs() + ms);
}
