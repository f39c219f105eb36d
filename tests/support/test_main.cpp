// The main of every unit test binary: a headless console whose program end throws.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/platform.h"
#include "console/startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Where the trees are, unless the environment already says.
  setenv("ZULK_SOURCE_DIR", ZULK_SOURCE_DIR_PATH, 0);
  setenv("ZULK_BINARY_DIR", ZULK_BINARY_DIR_PATH, 0);
  StartHeadlessConsole();
  SetHaltHook([](int exitCode) { throw ProgramHalted{exitCode}; });
  return RUN_ALL_TESTS();
}
