// The presenter on the user's terminal, through ncursesw. What the terminal start-up needs
// of it beyond the presenter's public face: start-up, resize handling and the emergency
// restore used by signal handlers.
#pragma once

#include <cstdint>
#include <optional>

#include "console/presenter.h"
#include "terminal/palette_query.h"

class TerminalPresenter : public Presenter {
 public:
  // Takes over the terminal on standard input/output: UTF-8 locale, ncurses screen in raw
  // mode with its keypad on, colours, alternate screen. Ends the process with a message on
  // standard error when the terminal type is unusable.
  virtual void Start() = 0;
  // The terminal's palette was asked for in another query before Start (nothing: it was
  // not asked); Start asks no more.
  virtual void UseAskedPalette(std::optional<PaletteAnswers> answers) { (void)answers; }

  // The terminal changed size: lay the screen out again and bring it up to date.
  virtual void HandleResize() = 0;
  // Something else drew on the terminal (a picture): what it shows is unknown, and the
  // next frame draws every cell. RedrawAll draws them now.
  virtual void ForgetScreen() {}
  virtual void RedrawAll() {}
  // The terminal is smaller than 80x25 and shows the notice instead of the screen.
  virtual bool ShowsSizeNotice() const = 0;
  // The screen's timed changes (blink and cursor phases of pixels): terminal/terminal_keys.h.
  virtual std::optional<std::int64_t> NextTimedChangeMs() const { return std::nullopt; }
  virtual void PresentTimedChange() {}

  // Async-signal-safe: leaves the alternate screen, resets the rendition, shows the cursor
  // and puts the terminal modes back as they were at start-up. Does nothing while the
  // terminal is not ours (before start-up, while a child program runs, after shut-down).
  virtual void RestoreTerminalFromSignal() = 0;
};

// The process's ncurses presenter, not started yet. There is one: it owns the terminal.
TerminalPresenter& NcursesPresenter();
