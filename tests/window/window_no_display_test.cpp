// Without a display the window mode says so in one line and exits 1; it never falls back to
// SDL's invisible drivers or to the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

// Sets or removes an environment variable for the test's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(WindowWithoutDisplay, OneLineOnStandardErrorAndExitCodeOne) {
  TempDirectory directory;
  const std::string zulk = (BuildDirectory() / "zulk").string();
  ScopedVariable noDriver("SDL_VIDEODRIVER", nullptr);
  ScopedVariable noWayland("WAYLAND_DISPLAY", nullptr);
  for (const char* display : {static_cast<const char*>(nullptr), ":199"}) {
    SCOPED_TRACE(display != nullptr ? display : "no DISPLAY");
    ScopedVariable x11("DISPLAY", display);
    const Outcome outcome = RunProgram(zulk, std::vector<std::string>{"--window"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("zulk: --window: cannot open a window (")) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  // A Wayland display that is not there, where libwayland has its own complaint to make.
  ScopedVariable noX11("DISPLAY", nullptr);
  ScopedVariable wayland("WAYLAND_DISPLAY", "bogus");
  ScopedVariable noRuntime("XDG_RUNTIME_DIR", nullptr);
  const Outcome outcome = RunProgram(zulk, std::vector<std::string>{"--window"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(outcome.err.starts_with("zulk: --window: cannot open a window (")) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

}  // namespace
