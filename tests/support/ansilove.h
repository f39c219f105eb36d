// Debian's ansilove, the reference renderer the pixel comparisons draw with; the tests that
// use it skip where it is not installed.
#pragma once

#include <filesystem>
#include <string>

// The program's path, or empty when it is not installed.
inline std::string Ansilove() {
  for (const char* path : {"/usr/bin/ansilove", "/usr/local/bin/ansilove"}) {
    if (std::filesystem::exists(path)) return path;
  }
  return "";
}
