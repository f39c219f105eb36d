// Delays as the program sees them: the frame is brought to the terminal first, so every
// timed step is visible, and on the real clock a wait keeps an eye on the keyboard, so keys
// typed meanwhile are queued and Ctrl-C is acted on without waiting out the delay. The
// clock itself is clock.h.
#pragma once

#include <cstdint>

#include "console/clock.h"

void Delay(int ms);
// Sleeps until the clock reads `deadlineMs` (returns at once when it has passed); used for
// steady pacing where drawing time must not add to the delay.
void SleepUntilMs(std::int64_t deadlineMs);
