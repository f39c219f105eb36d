// Milliseconds: a monotonic clock and delays. Delays bring the frame to the terminal first,
// so every timed step is visible. Tests install a fake clock that never sleeps.
#pragma once

#include <cstdint>

void Delay(int ms);
std::int64_t MonotonicMs();
// Sleeps until the clock reads `deadlineMs` (returns at once when it has passed); used for
// steady pacing where drawing time must not add to the delay.
void SleepUntilMs(std::int64_t deadlineMs);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
  virtual void SleepUntilMs(std::int64_t deadlineMs) = 0;
};

// Installs a clock (not owned); nullptr restores the real one.
void SetClock(Clock* clock);
