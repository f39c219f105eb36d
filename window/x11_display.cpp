// Xlib's error handlers, bound from the libX11 SDL loaded (the same soname, so the same copy).
#include "window/x11_display.h"

#include <X11/Xlib.h>

#include <atomic>
#include <string>

#include "console/shared_library.h"

namespace {

#define ZULK_X11_FUNCTIONS(X, P) X(P, SetErrorHandler) X(P, SetIOErrorHandler)
ZULK_LIBRARY_TABLE(X11Library, ZULK_X11_FUNCTIONS, X)
ZULK_LIBRARY_LOADER(LoadX11, X11Library, ZULK_X11_SONAME, ZULK_X11_FUNCTIONS, X)

std::atomic<bool> g_lost{false};
std::atomic<unsigned long> g_window{0};
void (*g_onConnectionLost)() = nullptr;

// No report and no exit: an error about the window means it is gone; any other is let pass,
// as SDL checks the requests whose failure matters to it with handlers of its own.
int OnXError(Display*, XErrorEvent* error) {
  if (error->resourceid == g_window.load() || error->error_code == BadWindow || error->error_code == BadDrawable) {
    g_lost = true;
  }
  return 0;
}

int OnXIOError(Display*) {
  g_lost = true;
  if (g_onConnectionLost != nullptr) g_onConnectionLost();
  return 0;
}

}  // namespace

bool WatchX11Window(unsigned long window, void (*onConnectionLost)()) {
  std::string why;
  const X11Library* x11 = LoadX11(why);
  if (x11 == nullptr) return false;
  g_window = window;
  g_onConnectionLost = onConnectionLost;
  x11->SetErrorHandler(OnXError);
  x11->SetIOErrorHandler(OnXIOError);
  return true;
}

bool X11WindowLost() { return g_lost.load(); }
void MarkX11WindowLost() { g_lost = true; }
