// Milliseconds on a monotonic clock, and sleeping on it. A leaf: what waits for keys or
// brings the frame up first is timer.h, one level up. Tests install a fake clock that never
// sleeps.
#pragma once

#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
  // Sleeps until the clock reads `deadlineMs`. The real clock may return early, when a
  // signal comes.
  virtual void SleepUntilMs(std::int64_t deadlineMs) = 0;
};

// Installs a clock (not owned); nullptr restores the real one.
void SetClock(Clock* clock);
Clock& InstalledClock();
bool RealClockInstalled();

std::int64_t MonotonicMs();
