// The whole program in the window: from the start through the menu and out again, driven by
// SDL key events as a user at the window would type them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "console/platform.h"
#include "vga/screenshot.h"
#include "window/window_keyboard.h"
#include "window/window_startup.h"
#include "shell/main_body.h"
#include "shell/menu_loop.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"
#include "tests/window/window_fixture.h"

namespace {

void PushKeyAndText(SDL_Keycode key, Uint16 modifiers, const char* text) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
  if (text != nullptr) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
    SDL_PushEvent(&typed);
  }
}

// The user at the window: each step's events go into SDL's queue when the program waits for
// a key with the queue empty, as keys typed one at a time after looking at the screen.
class User : public KeySource {
 public:
  explicit User(WindowKeyboard& keyboard) : keyboard_(keyboard) {}
  void Then(SDL_Keycode key, const char* text = nullptr) { steps_.push_back({key, text}); }
  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    if (timeoutMs != 0 && !steps_.empty() &&
        SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT) == 0) {
      PushKeyAndText(steps_.front().key, 0, steps_.front().text);
      steps_.pop_front();
    }
    keyboard_.Fetch(timeoutMs, wakeFd, out, breakPressed);
  }
  bool Done() const { return steps_.empty(); }

 private:
  struct Step {
    SDL_Keycode key;
    const char* text;
  };
  WindowKeyboard& keyboard_;
  std::deque<Step> steps_;
};

// Closes the window if the program still waits after `limit`, so a walk that needs more
// keys than it was given ends (as a Ctrl-Break, exit code 255) instead of hanging.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

TEST_F(WindowTest, TheProgramWalksFromTheStartThroughTheMenuAndOut) {
  TempDirectory pack;
  std::filesystem::copy(SourceDirectory() / "demo", ".", std::filesystem::copy_options::recursive);
  WindowKeyboard keyboard(presenter());
  User user(keyboard);
  SetKeySource(&user);
  EnableScreenshotKey(AnnounceScreenshotInWindow);

  user.Then(SDLK_n, "n");      // no sound card
  user.Then(SDLK_SPACE, " ");  // "Slam any key!"
  user.Then(SDLK_DOWN);        // the menu: the second item
  user.Then(SDLK_F12);         // a screenshot of the menu
  user.Then(SDLK_ESCAPE);      // out through the exit picture
  user.Then(SDLK_RETURN);      // the key the exit picture waits for
  int exitCode = -1;
  {
    Watchdog watchdog(std::chrono::seconds(20));
    try {
      RunShellMainBody();
    } catch (const ProgramHalted& halted) {
      exitCode = halted.exitCode;
    }
  }
  SetScreenshotKeyAction(nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(user.Done());
  EXPECT_EQ(SelectedEntry, 2);
  // F12 at the menu made one screenshot, named after it.
  int screenshots = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    screenshots += entry.path().extension() == ".png" ? 1 : 0;
  }
  EXPECT_EQ(screenshots, 1);
  EXPECT_TRUE(std::filesystem::exists("menu.png"));
}

}  // namespace
