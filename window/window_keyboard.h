// The key source of the window: SDL's events, waited for with SDL_WaitEventTimeout so that
// a wait uses no CPU. While it waits it also redraws the window (exposed, resized, the
// blink and cursor phases) and wakes for the caller's descriptor; closing the window is a
// Ctrl-Break.
#pragma once

#include <SDL.h>

#include "console/keyboard.h"
#include "window/window_presenter.h"

class WindowKeyboard : public KeySource {
 public:
  explicit WindowKeyboard(WindowPresenter& presenter) : presenter_(presenter) {}
  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override;

  // One event as the wait handles it (tests feed events through here or SDL's queue).
  void Handle(const SDL_Event& event, std::deque<std::uint8_t>& out, bool& breakPressed);

 private:
  WindowPresenter& presenter_;
  // The key press before gave codes of its own (Alt+X, Ctrl+X), so the text SDL may send
  // for the same press is not typed too.
  bool dropNextText_ = false;
};
