// Window tests run on SDL's offscreen video driver: no display is needed. The window is
// opened once per test binary and installed as the presenter for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/presenter.h"
#include "console/window/window_presenter.h"
#include "tests/support/console_fixture.h"

class WindowTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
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
