// The ANSI display's pause, abort and stop rules, and its table of line delays.
#include "viewers/ansi_pager.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by speed - 1. A higher speed value scrolls more slowly.
constexpr std::array<int, 10> kLineDelayMs = {10, 30, 50, 70, 90, 110, 130, 150, 170, 190};

}  // namespace

std::optional<PagerState> NextPagerState(PagerMode mode, PagerState state, const PagerEvent& event) {
  switch (state.phase) {
    case PagerPhase::Showing:
      if (event.kind == PagerEventKind::AtEndOfFile && mode == PagerMode::Paged) {
        state.phase = PagerPhase::Closing;
        return state;
      }
      if (event.kind != PagerEventKind::LineWritten) return std::nullopt;
      if (mode == PagerMode::Timed) {
        // The key test comes first, but either ends the scroll after this line.
        if (event.keyWaiting || event.endOfFile) state.phase = PagerPhase::Closing;
        return state;
      }
      ++state.pageCounter;
      if (state.pageCounter > state.pageLines) state.phase = PagerPhase::Paused;
      return state;
    case PagerPhase::Paused:
      if (mode != PagerMode::Paged || event.kind != PagerEventKind::KeyRead) return std::nullopt;
      // Any other key, the 0 of a two-character key too, shows the next page.
      state.phase = event.key == kPagerEscape ? PagerPhase::Aborted : PagerPhase::Showing;
      if (state.phase == PagerPhase::Showing) state.pageCounter = 1;
      return state;
    case PagerPhase::Closing:
      if (event.kind != PagerEventKind::KeyRead) return std::nullopt;
      state.phase = PagerPhase::Ended;
      return state;
    case PagerPhase::Aborted:
    case PagerPhase::Ended:
      return std::nullopt;
  }
  return std::nullopt;
}

int LineDelayMs(int speed) {
  // The shell passes 1 to 10 only; anything else takes the nearest speed.
  return kLineDelayMs[static_cast<std::size_t>(std::clamp(speed, 1, 10) - 1)];
}
