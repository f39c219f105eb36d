// The monotonic clock and the installed one.
#include "console/clock.h"

#include <ctime>

namespace {

std::int64_t RealNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened before the multiplication; the part below a millisecond is cut off: 2 s and 345678901
  // ns give 2345.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class RealClock : public Clock {
 public:
  std::int64_t NowMs() override { return RealNowMs(); }

  void SleepUntilMs(std::int64_t deadlineMs) override {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadlineMs / 1000);
    // A deadline of 2345 becomes 2 s and 345000000 ns.
    ts.tv_nsec = static_cast<long>((deadlineMs % 1000) * 1000000);
    // The deadline is absolute, so one already past returns at once.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
  }
};

RealClock g_realClock;
// Never null: SetClock puts the real clock in place of nullptr, so the functions below dereference
// it unchecked.
Clock* g_clock = &g_realClock;

}  // namespace

void SetClock(Clock* clock) { g_clock = clock != nullptr ? clock : &g_realClock; }

Clock& InstalledClock() { return *g_clock; }

bool RealClockInstalled() { return g_clock == &g_realClock; }

std::int64_t MonotonicMs() { return g_clock->NowMs(); }
