// Waiting on SDL's event queue, with a helper thread that turns a readable wake descriptor
// into an event.
#include "window/window_keyboard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "console/screen_buffer.h"
#include "sdl/sdl_library.h"
#include "console/clock.h"
#include "window/window_keys.h"
#include "window/x11_display.h"

namespace {

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

Uint32 WakeEventType() {
  static const Uint32 type = Sdl().RegisterEvents(1);
  return type;
}

// While it lives, a thread waits for `fd` and posts an SDL event once it is readable, so
// that SDL_WaitEventTimeout returns. Nothing is read from `fd`.
class WakeDescriptorWatch {
 public:
  explicit WakeDescriptorWatch(int fd) : stop_(eventfd(0, EFD_CLOEXEC)) {
    if (fd < 0 || stop_ < 0) return;
    thread_ = std::thread([fd, stop = stop_] {
      pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
      while (poll(fds, 2, -1) < 0) {
      }
      if (fds[0].revents != 0) {
        SDL_Event event{};
        event.type = WakeEventType();
        Sdl().PushEvent(&event);
      }
    });
  }
  ~WakeDescriptorWatch() {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof one);
      thread_.join();
    }
    if (stop_ >= 0) close(stop_);
  }
  WakeDescriptorWatch(const WakeDescriptorWatch&) = delete;
  WakeDescriptorWatch& operator=(const WakeDescriptorWatch&) = delete;

 private:
  int stop_;
  std::thread thread_;
};

}  // namespace

void WindowKeyboard::Handle(const SDL_Event& event, std::deque<std::uint8_t>& out, bool& breakPressed) {
  if (presenter_.IsDestructionOfWindow(event)) MarkX11WindowLost();
  switch (event.type) {
    case SDL_QUIT:
      breakPressed = true;  // the window was closed: the program ends as after Ctrl-Break
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) breakPressed = true;
      presenter_.HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN: {
      const WindowKey key = MapWindowKey(event.key.keysym.sym, event.key.keysym.mod);
      dropNextText_ = key.kind != WindowKey::Kind::Text;
      switch (key.kind) {
        case WindowKey::Kind::Codes:
          for (std::uint8_t i = 0; i < key.codes.count; ++i) out.push_back(key.codes.codes[i]);
          break;
        case WindowKey::Kind::Break:
          breakPressed = true;
          break;
        case WindowKey::Kind::FullScreen:
          presenter_.ToggleFullScreen();
          break;
        case WindowKey::Kind::Text:
        case WindowKey::Kind::Nothing:
          break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (!dropNextText_) AppendTextCodes(event.text.text, out);
      dropNextText_ = false;
      break;
    case SDL_DROPFILE:
      // SDL hands over the path's memory; folders come as files do.
      if (event.drop.file != nullptr) {
        const std::string path = event.drop.file;
        Sdl().free(event.drop.file);
        if (dropHandler_ != nullptr && !path.empty()) dropHandler_(path);
      }
      break;
    default:
      break;
  }
}

void WindowKeyboard::Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) {
  breakPressed = false;
  const std::size_t before = out.size();
  // The clock counts whole milliseconds: one more keeps the wait from ending before its time.
  const std::int64_t deadline = timeoutMs >= 0 ? MonotonicMs() + timeoutMs + 1 : -1;
  std::optional<WakeDescriptorWatch> watch;
  for (;;) {
    // A window that is gone ends the program as closing it does; its display is not called.
    if (presenter_.Lost()) {
      breakPressed = true;
      return;
    }
    SDL_Event event;
    while (Sdl().PollEvent(&event) != 0 && !presenter_.Lost()) Handle(event, out, breakPressed);
    if (presenter_.Lost()) breakPressed = true;
    if (out.size() > before || breakPressed || timeoutMs == 0) return;
    if (wakeFd >= 0 && Readable(wakeFd)) return;
    presenter_.Present(VirtualScreen());  // a blink or cursor phase may have come round
    const std::int64_t now = MonotonicMs();
    if (deadline >= 0 && now >= deadline) return;
    // Sleep until an event, the deadline or the next blink or cursor phase.
    std::int64_t wait = deadline >= 0 ? deadline - now : -1;
    if (const std::optional<std::int64_t> change = presenter_.NextTimedChangeMs()) {
      const std::int64_t untilChange = std::max<std::int64_t>(*change - now, 1);
      wait = wait < 0 ? untilChange : std::min(wait, untilChange);
    }
    if (wakeFd >= 0 && !watch) watch.emplace(wakeFd);
    const int got = wait < 0 ? Sdl().WaitEvent(&event) : Sdl().WaitEventTimeout(&event, static_cast<int>(wait));
    if (got != 0 && !presenter_.Lost()) Handle(event, out, breakPressed);
  }
}
