// The window's key source: SDL events in, DOS codes out; closing the window is a break;
// waits end at their time or at the wake descriptor.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "window/window_keyboard.h"
#include "tests/window/window_fixture.h"

namespace {

void PushKey(SDL_Keycode key, Uint16 modifiers = 0, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&event);
}

void PushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

void PushType(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

class WindowKeyboardTest : public WindowTest {
 protected:
  std::vector<int> Fetch(int timeoutMs, int wakeFd = -1) {
    std::deque<std::uint8_t> out;
    breakPressed = false;
    keyboard.Fetch(timeoutMs, wakeFd, out, breakPressed);
    return std::vector<int>(out.begin(), out.end());
  }
  WindowKeyboard keyboard{presenter()};
  bool breakPressed = false;
};

TEST_F(WindowKeyboardTest, KeysAndTheirTextGiveEachCodeOnce) {
  PushKey(SDLK_a);  // a plain letter: its text event types it
  PushText("a");
  PushKey(SDLK_x, KMOD_LALT);  // Alt+X: its own code, and the "x" SDL may add is dropped
  PushText("x");
  PushKey(SDLK_F12, KMOD_LSHIFT);
  PushKey(SDLK_DOWN);
  PushKey(SDLK_DOWN, 0, true);  // the keyboard's repeat
  PushKey(SDLK_e, KMOD_RALT);   // AltGr+E on a layout where it types a euro, which CP437 lacks
  PushText("\xE2\x82\xAC");
  PushText("\xC3\xA9");  // é from a compose or input method, without a key event
  EXPECT_EQ(Fetch(0), (std::vector<int>{'a', 0, 45, 0, 136, 0, 80, 0, 80, 0x82}));
  EXPECT_FALSE(breakPressed);
}

TEST_F(WindowKeyboardTest, CtrlCAndClosingTheWindowAreABreak) {
  PushKey(SDLK_c, KMOD_LCTRL);
  EXPECT_EQ(Fetch(0), std::vector<int>{});
  EXPECT_TRUE(breakPressed);
  PushType(SDL_QUIT);
  Fetch(-1);
  EXPECT_TRUE(breakPressed);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  Fetch(-1);
  EXPECT_TRUE(breakPressed);
}

std::vector<std::string> g_dropped;

// A file, folder or archive dropped on the window goes to the drop handler by its path; it
// types nothing, and without a handler nothing happens.
TEST_F(WindowKeyboardTest, ADroppedPathGoesToTheDropHandler) {
  const auto pushDrop = [](const char* path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path);
    SDL_PushEvent(&event);
  };
  pushDrop("/art/ignored.zip");
  EXPECT_EQ(Fetch(0), std::vector<int>{});
  g_dropped.clear();
  keyboard.OnDrop([](const std::string& path) { g_dropped.push_back(path); });
  pushDrop("/art/pack folder");
  pushDrop("/art/-odd.ans");
  PushType(SDL_DROPCOMPLETE);
  EXPECT_EQ(Fetch(0), std::vector<int>{});
  EXPECT_FALSE(breakPressed);
  EXPECT_EQ(g_dropped, (std::vector<std::string>{"/art/pack folder", "/art/-odd.ans"}));
  keyboard.OnDrop(nullptr);
}

TEST_F(WindowKeyboardTest, WaitsEndAtTheirTimeAtAKeyOrAtTheWakeDescriptor) {
  SetClock(nullptr);  // real time for the waits
  using std::chrono::steady_clock;
  // Resizing and exposing the window redraw it without cutting the wait short (the timed
  // display and the closing sequence keep their pace).
  auto start = steady_clock::now();
  std::thread resizer([] {
    for (const Uint8 kind : {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_EXPOSED}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.event = kind;
      SDL_PushEvent(&event);
    }
  });
  EXPECT_EQ(Fetch(60), std::vector<int>{});
  // The clock counts whole milliseconds, so the wait may start up to one before `start`.
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(59));
  resizer.join();

  // A key typed while the wait sleeps ends it.
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PushKey(SDLK_ESCAPE);
  });
  EXPECT_EQ(Fetch(-1), std::vector<int>{27});
  typist.join();

  // So does the caller's descriptor (the sound's status), which is left unread.
  const int wake = eventfd(0, EFD_CLOEXEC);
  ASSERT_GE(wake, 0);
  std::thread sound([wake] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wake, &one, sizeof one);
  });
  EXPECT_EQ(Fetch(-1, wake), std::vector<int>{});
  sound.join();
  std::uint64_t value = 0;
  EXPECT_EQ(read(wake, &value, sizeof value), static_cast<ssize_t>(sizeof value));
  EXPECT_EQ(value, 1u);
  close(wake);
}

}  // namespace
