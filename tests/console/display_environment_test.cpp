// The display variables as the window and the DOS items both read them.
#include "console/display_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

// Each row sets or unsets the three variables, reads them through DisplayInEnvironment and checks
// its flags and Any(). A variable set to an empty string must count the same as an unset one.
TEST(DisplayEnvironment, AnEmptyVariableNamesNoDisplay) {
  const struct {
    const char *display, *wayland, *driver;
    bool x11, waylandSet, driverAsked;
  } cases[] = {
      {nullptr, nullptr, nullptr, false, false, false},
      {"", "", "", false, false, false},
      {":0", nullptr, nullptr, true, false, false},
      {"", "wayland-0", nullptr, false, true, false},
      {nullptr, "", "offscreen", false, false, true},
  };
  // A null pointer stands for unset, which setenv cannot express.
  const auto put = [](const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  for (const auto& c : cases) {
    put("DISPLAY", c.display);
    put("WAYLAND_DISPLAY", c.wayland);
    put("SDL_VIDEODRIVER", c.driver);
    const DisplayEnvironment found = DisplayInEnvironment();
    EXPECT_EQ(found.x11, c.x11);
    EXPECT_EQ(found.wayland, c.waylandSet);
    EXPECT_EQ(found.driverAsked, c.driverAsked);
    EXPECT_EQ(found.Any(), c.x11 || c.waylandSet || c.driverAsked);
  }
  // The environment belongs to the whole process, so the last row's "offscreen" would otherwise
  // reach later tests.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
}
