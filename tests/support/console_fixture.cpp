// Scripted keyboard, fake clock, fixture set-up and screen-as-text helpers for unit tests.
#include "tests/support/console_fixture.h"

#include <poll.h>

#include <algorithm>
#include <sstream>
#include <utility>

#include "console/cp437.h"
#include "console/platform.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"

namespace {

// Stands in for the keyboard and the clock so that console code can run without a terminal.
// ScriptedKeys keeps a queue of bytes, each with a due time or a condition, and Fetch hands them
// to the console in order. Those due times follow the real monotonic clock, whereas FakeClock
// moves only when code sleeps on it. ConsoleTest resets the shared console state and installs both
// for one test; the screen helpers read the cells back as text.
std::int64_t RealMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

void ScriptedKeys::Push(std::initializer_list<int> codes) {
  for (int code : codes) pending_.push_back({0, static_cast<std::uint8_t>(code), nullptr});
}

void ScriptedKeys::PushText(std::string_view text) {
  for (char c : text) pending_.push_back({0, static_cast<std::uint8_t>(c), nullptr});
}

// An extended key arrives as two bytes, a 0 and then the scan code.
void ScriptedKeys::PushExtended(std::uint8_t scanCode) { Push({0, scanCode}); }

void ScriptedKeys::PushAfterMs(int delayMs, std::initializer_list<int> codes) {
  // The delay counts from this call, not from the moment the console starts to wait.
  const std::int64_t ready = RealMs() + delayMs;
  for (int code : codes) pending_.push_back({ready, static_cast<std::uint8_t>(code), nullptr});
}

// All the codes share one condition, so they fall due together. After fallbackMs they are
// delivered anyway, so a condition that never holds cannot block the test for good.
void ScriptedKeys::PushWhen(std::function<bool()> ready, std::initializer_list<int> codes, int fallbackMs) {
  auto condition = std::make_shared<Condition>();
  condition->ready = std::move(ready);
  const std::int64_t fallback = RealMs() + fallbackMs;
  for (int code : codes) pending_.push_back({fallback, static_cast<std::uint8_t>(code), condition});
}

bool ScriptedKeys::Ready(const Pending& key, std::int64_t nowMs) {
  if (key.readyAtMs <= nowMs) return true;
  if (!key.condition) return false;
  // Once met it stays met and is not asked again, even if it would now be false.
  if (!key.condition->met) key.condition->met = key.condition->ready();
  return key.condition->met;
}

std::size_t ScriptedKeys::Remaining() const { return pending_.size(); }
void ScriptedKeys::Clear() { pending_.clear(); }

// A timeout of 0 only looks, a negative one waits without limit, and a positive one is in
// milliseconds. It may return with no key when time runs out or wakeFd fires.
void ScriptedKeys::Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) {
  breakPressed = false;
  const std::int64_t start = RealMs();
  for (;;) {
    const std::int64_t now = RealMs();
    bool delivered = false;
    // Only the front is examined, so a delayed key holds back those queued behind it.
    while (!pending_.empty() && Ready(pending_.front(), now)) {
      if (pending_.front().code == 3) breakPressed = true;
      out.push_back(pending_.front().code);
      pending_.pop_front();
      delivered = true;
    }
    if (delivered || timeoutMs == 0) return;
    // Nothing could ever end this wait, so the test fails here instead of hanging.
    if (pending_.empty() && timeoutMs < 0 && wakeFd < 0) throw KeysExhausted{};
    // Sleep until the next scripted key is due, the wake descriptor fires or time runs out.
    std::int64_t waitMs = pending_.empty() ? -1 : pending_.front().readyAtMs - now;
    // A condition is looked at again after a short sleep.
    constexpr std::int64_t kConditionPollMs = 5;
    if (!pending_.empty() && pending_.front().condition) waitMs = std::min(waitMs, kConditionPollMs);
    if (timeoutMs >= 0) {
      const std::int64_t left = start + timeoutMs - now;
      if (left <= 0) return;
      // With a timeout of 100 and 30 ms gone, left is 70; a key due in 20 shortens the sleep to
      // 20. A negative waitMs means no key is due.
      waitMs = waitMs < 0 ? left : std::min(waitMs, left);
    }
    if (wakeFd >= 0) {
      pollfd fd{wakeFd, POLLIN, 0};
      // The descriptor is not read here; that is left to the caller.
      if (poll(&fd, 1, static_cast<int>(waitMs)) > 0) return;
    } else if (waitMs >= 0) {
      poll(nullptr, 0, static_cast<int>(waitMs));
    } else {
      throw KeysExhausted{};
    }
  }
}

// Returns at once: at 1000 with a deadline of 1250 it records 250 and jumps there. A deadline
// already past records 0, so sleeps has one entry per call.
void FakeClock::SleepUntilMs(std::int64_t deadlineMs) {
  if (deadlineMs > now_) {
    sleeps.push_back(deadlineMs - now_);
    now_ = deadlineMs;
  } else {
    sleeps.push_back(0);
  }
}

void ConsoleTest::SetUp() {
  auto& screen = VirtualScreen();
  ScreenSetColumns(kScreenColumns);
  ScreenSetIceColors(false);
  ScreenSetCursor(1, 1);
  // Set before ClearScreen, which fills the screen with the current attribute.
  SetTextAttribute(0x07);
  ClearScreen();
  screen.cursorVisible = true;
  screen.pendingBells = 0;
  SetExitProc(nullptr);
  FlushKeyboard();
  SetKeySource(&keys);
  SetClock(&clock);
}

void ConsoleTest::TearDown() {
  // The console must let go of the keys and clock before the fixture that owns them is destroyed.
  SetKeySource(nullptr);
  SetClock(nullptr);
  FlushKeyboard();
  SetExitProc(nullptr);
}

std::string ScreenText(int column, int row, int length) {
  std::string bytes;
  // Text is cut at the right edge: on 80 columns, column 78 with length 10 gives three cells.
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    bytes += static_cast<char>(CellChar(c, row));
  }
  return Cp437ToUtf8(bytes);
}

std::string ScreenRowText(int row) { return ScreenText(1, row, kScreenColumns); }

std::vector<std::string> ScreenRows() {
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) rows.push_back(ScreenRowText(row));
  return rows;
}

std::uint8_t ScreenChar(int column, int row) { return CellChar(column, row); }
std::uint8_t ScreenAttr(int column, int row) { return CellAttr(column, row); }

std::string ScreenDump() {
  std::ostringstream out;
  for (int row = 1; row <= kScreenRows; ++row) {
    out << (row < 10 ? " " : "") << row << "|" << ScreenRowText(row) << "|\n";
  }
  out << "cursor " << CursorColumn() << "," << CursorRow() << "\n";
  return out.str();
}
