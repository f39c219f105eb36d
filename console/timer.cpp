// Milliseconds on the monotonic clock. The real clock's sleeps keep an eye on the keyboard,
// so keys typed meanwhile are queued and Ctrl-C is acted on without waiting out the delay.
#include "console/timer.h"

#include <cerrno>
#include <ctime>

#include "console/keyboard.h"
#include "console/presenter.h"

namespace {

std::int64_t RealNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class RealClock : public Clock {
 public:
  std::int64_t NowMs() override { return RealNowMs(); }

  void SleepUntilMs(std::int64_t deadlineMs) override {
    for (;;) {
      const std::int64_t remaining = deadlineMs - RealNowMs();
      if (remaining <= 0 || BreakPending()) return;
      // Waits on the keyboard itself, which wakes on input even behind queued keys: a
      // Ctrl-C typed now must not wait out the delay.
      if (KeySourceInstalled()) {
        WaitForInput(static_cast<int>(remaining));
        continue;
      }
      timespec ts{};
      ts.tv_sec = static_cast<time_t>(deadlineMs / 1000);
      ts.tv_nsec = static_cast<long>((deadlineMs % 1000) * 1000000);
      if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == 0) return;
    }
  }
};

RealClock g_realClock;
Clock* g_clock = &g_realClock;

}  // namespace

void SetClock(Clock* clock) { g_clock = clock != nullptr ? clock : &g_realClock; }

std::int64_t MonotonicMs() { return g_clock->NowMs(); }

void SleepUntilMs(std::int64_t deadlineMs) {
  PresentScreen();
  g_clock->SleepUntilMs(deadlineMs);
}

void Delay(int ms) {
  PresentScreen();
  g_clock->SleepUntilMs(g_clock->NowMs() + ms);
}
