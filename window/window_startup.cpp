// The window mode's start-up.
#include "window/window_startup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/startup.h"
#include "window/window_keyboard.h"
#include "window/window_presenter.h"

WindowKeyboard& TheWindowKeyboard() {
  static WindowKeyboard keyboard(TheWindowPresenter());
  return keyboard;
}

void StartWindowConsole() {
  WindowPresenter& presenter = TheWindowPresenter();
  const std::optional<std::string> problem = presenter.Start("ZULK Ansi Viewer");
  if (problem) {
    std::fprintf(stderr, "zulk: --window: cannot open a window (%s)\n", problem->c_str());
    std::exit(1);
  }
  StartConsole(&presenter, &TheWindowKeyboard());
}

void AnnounceScreenshotInWindow(const std::optional<std::string>& savedName) {
  TheWindowPresenter().AnnounceScreenshot(savedName);
}
