// The rules of the ANSI display as a pure state machine: when the paged mode pauses, what
// a key at "Pause" does, when the timed mode stops, and the line delay of each speed. The
// display (ansi_display.cpp) performs the effects of each transition.
#pragma once

#include <cstdint>
#include <optional>

enum class PagerMode { Paged, Timed };

enum class PagerPhase {
  Showing,  // lines are being written
  Paused,   // "Pause" shown, a key awaited (paged mode only)
  Closing,  // "End of File" shown, a key awaited
  Aborted,  // Escape at "Pause": back to the shell at once
  Ended,    // the closing key came: colour 7, back to the shell
};

struct PagerState {
  PagerPhase phase = PagerPhase::Showing;
  // Lines of the current page plus one, as the display counts them: 1 at the start of a
  // page; the pause comes when it passes `pageLines`.
  std::int16_t pageCounter = 1;
  // A screenful less the "Pause" row: 24, or 49 and 42 on the tall text screens.
  std::int16_t pageLines = 24;
  bool operator==(const PagerState&) const = default;
};

enum class PagerEventKind {
  AtEndOfFile,  // the paged mode's test before a line found the file at its end
  LineWritten,  // a line and CR LF went out
  KeyRead,      // a key code was read at "Pause" or at "End of File"
};

struct PagerEvent {
  PagerEventKind kind;
  bool keyWaiting = false;  // LineWritten: a key was waiting after the line (timed mode)
  bool endOfFile = false;   // LineWritten: the file was at its end after the line (timed mode)
  int key = 0;              // KeyRead: the code
};

constexpr int kPagerLinesPerPage = 24;  // on the 80x25 screen
constexpr int kPagerEscape = 27;

// The next state, or nullopt when the event cannot happen in that state and mode.
std::optional<PagerState> NextPagerState(PagerMode mode, PagerState state, const PagerEvent& event);

// The wait before each line in the timed mode: 20 x speed - 10 ms for the speeds 1 to 10.
int LineDelayMs(int speed);
