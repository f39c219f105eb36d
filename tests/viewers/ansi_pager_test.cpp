// The ANSI display's rules as a state machine: the rules that matter by name, then every
// state and event pair of both modes.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "viewers/ansi_pager.h"

namespace {

using P = PagerPhase;
using E = PagerEventKind;

// By default a plain line: no key waiting and more of the file to come. The two flags travel with
// the line because the timed mode decides on them right after writing it.
PagerEvent Line(bool keyWaiting = false, bool endOfFile = false) { return {E::LineWritten, keyWaiting, endOfFile}; }
// The code matters only when paused: 27 aborts, while others, 0 included, go on to the next page.
PagerEvent Key(int code) { return {E::KeyRead, false, false, code}; }
PagerEvent AtEnd() { return {E::AtEndOfFile}; }

// Gives nullopt when the event cannot occur in that phase, so callers can test for impossible
// pairs as well as for the next state.
std::optional<PagerState> Next(PagerMode mode, P phase, std::int16_t counter, const PagerEvent& event) {
  return NextPagerState(mode, PagerState{phase, counter}, event);
}

TEST(AnsiPagerTest, PausesAfterEvery24thLine) {
  // The default state is the start of a display, Showing with a count of 1: 24 lines later the
  // count is 25.
  PagerState state;
  for (int line = 1; line <= 23; ++line) {
    // value() throws on an impossible step, so the test fails at that line instead of going on
    // with an empty state.
    state = NextPagerState(PagerMode::Paged, state, Line()).value();
    ASSERT_EQ(state.phase, P::Showing) << "line " << line;
  }
  state = NextPagerState(PagerMode::Paged, state, Line()).value();
  EXPECT_EQ(state, (PagerState{P::Paused, 25}));
  // Any key but Escape starts the next page with a fresh count, the 0 of an extended key too.
  EXPECT_EQ(NextPagerState(PagerMode::Paged, state, Key(0)), (PagerState{P::Showing, 1}));
  // Tried on the same paused state as the key before it, since NextPagerState returns a new state
  // and `state` was not reassigned. Aborting keeps the count at 25.
  EXPECT_EQ(NextPagerState(PagerMode::Paged, state, Key(27)), (PagerState{P::Aborted, 25}));
}

TEST(AnsiPagerTest, PagedModeIgnoresKeysAndEndWhileWriting) {
  // The paged mode tests the end before each line, and never looks for a waiting key.
  EXPECT_EQ(Next(PagerMode::Paged, P::Showing, 5, Line(true, true)), (PagerState{P::Showing, 6}));
  // Reaching the end closes the display without counting a line, so 5 stays 5.
  EXPECT_EQ(Next(PagerMode::Paged, P::Showing, 5, AtEnd()), (PagerState{P::Closing, 5}));
}

TEST(AnsiPagerTest, TimedModeStopsAfterTheLineOnAKeyOrTheEnd) {
  // The count stays at 1, unlike in the paged mode, and so can never reach the pause.
  EXPECT_EQ(Next(PagerMode::Timed, P::Showing, 1, Line(false, false)), (PagerState{P::Showing, 1}));
  // The waiting key is only noticed here, not consumed: Closing still expects a KeyRead event
  // before it becomes Ended.
  EXPECT_EQ(Next(PagerMode::Timed, P::Showing, 1, Line(true, false))->phase, P::Closing);
  EXPECT_EQ(Next(PagerMode::Timed, P::Showing, 1, Line(false, true))->phase, P::Closing);
  // Hundreds of lines never pause.
  PagerState state;
  // Far beyond the 24 lines at which the paged mode would have stopped.
  for (int line = 0; line < 500; ++line) state = NextPagerState(PagerMode::Timed, state, Line()).value();
  EXPECT_EQ(state.phase, P::Showing);
}

TEST(AnsiPagerTest, FullTransitionMatrix) {
  struct Row {
    PagerMode mode;
    P phase;
    PagerEvent event;
    std::optional<P> next;  // nullopt: impossible
  };
  const PagerMode paged = PagerMode::Paged, timed = PagerMode::Timed;
  // The timed mode learns of the end through the line's own flag, so a separate AtEndOfFile is
  // impossible there, and so is each event listed for its Paused phase. In Closing any key listed
  // ends the display, Escape included, whereas in Paused Escape aborts. Aborted and Ended lead
  // nowhere.
  const std::vector<Row> rows = {
      {paged, P::Showing, AtEnd(), P::Closing},   {timed, P::Showing, AtEnd(), std::nullopt},
      {paged, P::Showing, Line(), P::Showing},    {timed, P::Showing, Line(), P::Showing},
      {paged, P::Showing, Key(65), std::nullopt}, {timed, P::Showing, Key(65), std::nullopt},
      {paged, P::Paused, AtEnd(), std::nullopt},  {timed, P::Paused, AtEnd(), std::nullopt},
      {paged, P::Paused, Line(), std::nullopt},   {timed, P::Paused, Line(), std::nullopt},
      {paged, P::Paused, Key(65), P::Showing},    {paged, P::Paused, Key(0), P::Showing},
      {paged, P::Paused, Key(27), P::Aborted},    {timed, P::Paused, Key(27), std::nullopt},
      {paged, P::Closing, AtEnd(), std::nullopt}, {timed, P::Closing, AtEnd(), std::nullopt},
      {paged, P::Closing, Line(), std::nullopt},  {timed, P::Closing, Line(), std::nullopt},
      {paged, P::Closing, Key(27), P::Ended},     {timed, P::Closing, Key(0), P::Ended},
      {paged, P::Aborted, AtEnd(), std::nullopt}, {timed, P::Aborted, Line(), std::nullopt},
      {paged, P::Aborted, Key(65), std::nullopt}, {timed, P::Aborted, Key(65), std::nullopt},
      {paged, P::Ended, AtEnd(), std::nullopt},   {timed, P::Ended, Line(), std::nullopt},
      {paged, P::Ended, Key(65), std::nullopt},   {timed, P::Ended, Key(65), std::nullopt},
  };
  for (const Row& row : rows) {
    // A count of 3 is far enough from the page limit that one more line keeps the paged mode in
    // Showing.
    const auto got = Next(row.mode, row.phase, 3, row.event);
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(row.mode) << " phase " << static_cast<int>(row.phase)
                                    << " event " << static_cast<int>(row.event.kind));
    // Must come before the phase is compared; ASSERT leaves the test when only one side has a
    // value, so neither optional is read while empty.
    ASSERT_EQ(got.has_value(), row.next.has_value());
    if (got) {
      // Only the phase is compared, because the tests above check the counts.
      EXPECT_EQ(got->phase, *row.next);
    }
  }
}

TEST(AnsiPagerTest, LineDelayIsTwentyTimesSpeedMinusTen) {
  for (int speed = 1; speed <= 10; ++speed) EXPECT_EQ(LineDelayMs(speed), 20 * speed - 10) << speed;
  // The formula alone would give -10 here and 210 for speed 11, so the speed is clamped to 1 to 10
  // before it is applied.
  EXPECT_EQ(LineDelayMs(0), 10);  // outside the shell's range: the nearest speed
  EXPECT_EQ(LineDelayMs(11), 190);
}

}  // namespace
