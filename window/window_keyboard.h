// The key source of the window: SDL's events, waited for with SDL_WaitEventTimeout so that
// a wait uses no CPU. While it waits it also redraws the window (exposed, resized, the
// blink and cursor phases) and wakes for the caller's descriptor; closing the window is a
// Ctrl-Break.
#pragma once

#include <SDL.h>

#include <string>

#include "console/keyboard.h"
#include "window/window_presenter.h"

class WindowKeyboard : public KeySource {
 public:
  explicit WindowKeyboard(WindowPresenter& presenter) : presenter_(presenter) {}
  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override;

  // One event as the wait handles it (tests feed events through here or SDL's queue).
  void Handle(const SDL_Event& event, std::deque<std::uint8_t>& out, bool& breakPressed);

  // What is done with a file, folder or archive dropped on the window (its path); without
  // a handler a drop is ignored.
  using DropHandler = void (*)(const std::string& path);
  void OnDrop(DropHandler handler) { dropHandler_ = handler; }

 private:
  WindowPresenter& presenter_;
  DropHandler dropHandler_ = nullptr;
  // The key press before gave codes of its own (Alt+X, Ctrl+X), so the text SDL may send
  // for the same press is not typed too.
  bool dropNextText_ = false;
};
