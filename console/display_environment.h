// Which graphical display the environment names, for the window and for DOS items (DOSBox
// opens a window of its own). A variable set to "" names none.
#pragma once

struct DisplayEnvironment {
  bool x11 = false;          // DISPLAY
  bool wayland = false;      // WAYLAND_DISPLAY
  bool driverAsked = false;  // SDL_VIDEODRIVER, which may name a driver needing neither
  bool Any() const { return x11 || wayland || driverAsked; }
};

DisplayEnvironment DisplayInEnvironment();
