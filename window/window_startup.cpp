// The window mode's start-up.
#include "window/window_startup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/ctrl_break.h"
#include "console/error_log.h"
#include "console/platform.h"
#include "console/startup.h"
#include "vga/screenshot.h"
#include "window/window_keyboard.h"
#include "window/window_presenter.h"

WindowKeyboard& TheWindowKeyboard() {
  static WindowKeyboard keyboard(TheWindowPresenter());
  return keyboard;
}

namespace {

// The X connection broke, inside Xlib: the program ends here as after Ctrl-Break, its exit
// handlers run, and the presenter no longer calls the display.
void EndForLostDisplay() {
  RequestBreak();
  CheckBreak();
  Halt(255);  // when a break was being acted on already
}

}  // namespace

void StartWindowConsole() {
  WindowPresenter& presenter = TheWindowPresenter();
  // What the display's libraries say while they try (libwayland's complaint about
  // XDG_RUNTIME_DIR) stays out of the one line below.
  DivertStandardError();
  const std::optional<std::string> problem = presenter.Start("ZULK Ansi Viewer");
  RestoreStandardError();
  if (problem) {
    std::fprintf(stderr, "zulk: --window: cannot open a window (%s)\n", problem->c_str());
    std::exit(1);
  }
  presenter.WatchDisplay(EndForLostDisplay);
  StartConsole(&presenter, &TheWindowKeyboard());
}

void AnnounceScreenshotInWindow(const std::optional<std::string>& savedName) {
  TheWindowPresenter().AnnounceScreenshot(savedName, savedName ? "" : ScreenshotProblem());
}
