// Without a display the window mode says so in one line and exits 1; it never falls back to
// SDL's invisible drivers or to the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/environment_value.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

TEST(WindowWithoutDisplay, OneLineOnStandardErrorAndExitCodeOne) {
  TempDirectory directory;
  const std::string zulk = (BuildDirectory() / "zulk").string();
  EnvironmentValue noDriver("SDL_VIDEODRIVER", nullptr);
  EnvironmentValue noWayland("WAYLAND_DISPLAY", nullptr);
  for (const char* display : {static_cast<const char*>(nullptr), ":199"}) {
    SCOPED_TRACE(display != nullptr ? display : "no DISPLAY");
    EnvironmentValue x11("DISPLAY", display);
    const Outcome outcome = RunProgram(zulk, std::vector<std::string>{"--window"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("zulk: --window: cannot open a window (")) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  // A Wayland display that is not there, where libwayland has its own complaint to make.
  EnvironmentValue noX11("DISPLAY", nullptr);
  EnvironmentValue wayland("WAYLAND_DISPLAY", "bogus");
  EnvironmentValue noRuntime("XDG_RUNTIME_DIR", nullptr);
  const Outcome outcome = RunProgram(zulk, std::vector<std::string>{"--window"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(outcome.err.starts_with("zulk: --window: cannot open a window (")) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

}  // namespace
