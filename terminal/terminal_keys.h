// The terminal keyboard over ncurses: ncurses reads the terminal and matches its terminfo key
// sequences; its key codes are turned into table keys here, and the pure decoder
// (terminal_key_decoder.h) makes DOS key codes of them.
#pragma once

#include <cstdint>
#include <optional>

#include <string_view>

#include "terminal/terminal_key_decoder.h"

class KeySource;

// Key codes this module hands to define_key for sequences a terminfo entry lacks:
// kPrivateKeyBase + the scan code.
constexpr int kPrivateKeyBase = 0x3000;

// An ncurses key code (KEY_*, or a private code from ExtraKeySequences) as a table key.
// `name` is ncurses' name for codes above KEY_MAX (terminfo extensions such as "kUP5" for
// Ctrl+Up).
TableKey TableKeyOfCurses(int keyCode, std::string_view name = {});

// Bytes and keys as ncurses reads them from its current screen (wgetch, so no byte is taken
// as part of a character); Utf8InputReader makes characters of the bytes.
class CursesByteReader : public TerminalInputReader {
 public:
  TerminalInput Read(int timeoutMs) override;
  int LastErrno() const { return lastErrno_; }  // of the last read

 private:
  int lastErrno_ = 0;
};

// What the terminal key source needs of the presenter that shares the terminal with it.
class TerminalDisplay {
 public:
  virtual ~TerminalDisplay() = default;
  // The terminal is ours and ncurses reads it (not before start-up, during a child program
  // or after shut-down).
  virtual bool Active() const = 0;
  // ncurses reported a new terminal size.
  virtual void HandleResize() = 0;
  // The terminal is too small and shows a notice instead of the screen.
  virtual bool ShowsSizeNotice() const = 0;
  // When the screen's picture changes by itself next (a blink or cursor phase of the screen
  // drawn as pixels) on the monotonic clock (console/timer.h), or nothing; a key wait wakes
  // then for PresentTimedChange.
  virtual std::optional<std::int64_t> NextTimedChangeMs() const { return std::nullopt; }
  virtual void PresentTimedChange() {}
};

// The key source that reads the terminal through ncurses (valid while the presenter runs).
KeySource& TerminalKeyboard();
// Registers ExtraKeySequences() with ncurses, picks the function key layout and connects
// the source to `display`; called by the terminal start-up once ncurses is set up.
void SetUpTerminalKeys(TerminalDisplay& display);
