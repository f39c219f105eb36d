// Test helpers over the headless console: a scripted keyboard, a fake clock that never
// sleeps, and the virtual screen read back as text and attributes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/timer.h"

// Thrown by a read from an exhausted script, so a loop under test ends there.
struct KeysExhausted {};

// Key codes handed out as the terminal would: plain keys as their code, extended keys as
// 0 and the scan code.
class ScriptedKeys : public KeySource {
 public:
  void Push(std::initializer_list<int> codes);
  void PushText(std::string_view text);
  void PushExtended(std::uint8_t scanCode);
  // Codes that arrive only after `delayMs` of real time from now (for tests that wait on a
  // running sound).
  void PushAfterMs(int delayMs, std::initializer_list<int> codes);
  // Codes that arrive once `ready` holds, looked at every few milliseconds of real time while
  // the program waits for a key (for tests whose key must come while a sound plays, however
  // slowly the machine runs). After `fallbackMs` they arrive anyway, so a sound that never
  // starts fails the test's checks instead of hanging it.
  void PushWhen(std::function<bool()> ready, std::initializer_list<int> codes, int fallbackMs = 10000);
  std::size_t Remaining() const;
  void Clear();

  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override;

 private:
  // A condition shared by the codes of one PushWhen; once it held it stays met.
  struct Condition {
    std::function<bool()> ready;
    bool met = false;
  };
  struct Pending {
    std::int64_t readyAtMs;  // for a condition: its fallback
    std::uint8_t code;
    std::shared_ptr<Condition> condition;
  };
  static bool Ready(const Pending& key, std::int64_t nowMs);
  std::deque<Pending> pending_;
};

// A clock whose sleeps return at once and advance the time; it records each sleep.
class FakeClock : public Clock {
 public:
  std::int64_t NowMs() override { return now_; }
  void SleepUntilMs(std::int64_t deadlineMs) override;
  void Advance(std::int64_t ms) { now_ += ms; }
  std::vector<std::int64_t> sleeps;  // length of each sleep, in ms

 private:
  std::int64_t now_ = 1000000;
};

// Base fixture: blank light-grey-on-black screen, cursor 1,1, text attribute 7, cursor
// visible, empty exit handler chain, scripted keys and the fake clock installed. The
// program's end (Halt) throws ProgramHalted (console/platform.h).
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedKeys keys;
  FakeClock clock;
};

// The virtual screen as text: CP437 shown as UTF-8, columns and rows 1-based.
std::string ScreenRowText(int row);
std::string ScreenText(int column, int row, int length);
std::vector<std::string> ScreenRows();
std::uint8_t ScreenChar(int column, int row);
std::uint8_t ScreenAttr(int column, int row);
// Rows of the screen for a failure message.
std::string ScreenDump();
