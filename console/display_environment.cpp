// Reading the display variables.
#include "console/display_environment.h"

#include <cstdlib>

namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

DisplayEnvironment DisplayInEnvironment() {
  // Filled by position, so the order must match the struct's fields: x11, wayland, driverAsked.
  return {Set("DISPLAY"), Set("WAYLAND_DISPLAY"), Set("SDL_VIDEODRIVER")};
}
