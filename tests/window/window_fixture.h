// Window tests run on SDL's offscreen video driver: no display is needed. The window is
// opened once per test binary and installed as the presenter for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/presenter.h"
#include "window/window_presenter.h"
#include "tests/support/console_fixture.h"

class WindowTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL's software renderer on a plain framebuffer: the GL ones go through Mesa's EGL,
    // whose allocations kept to the end (in libraries unloaded by then) LeakSanitizer
    // would report.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const std::optional<std::string> problem = presenter().Start("zulk window test");
    ASSERT_FALSE(problem) << *problem;
    SetPresenter(&presenter());
    SDL_SetWindowSize(presenter().Window(), 640, 480);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    SetPresenter(nullptr);
    ConsoleTest::TearDown();
  }
  static WindowPresenter& presenter() { return TheWindowPresenter(); }
};
