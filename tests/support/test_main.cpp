// The main of every unit test binary: a headless console whose program end throws.
#include <gtest/gtest.h>

#include "console/platform.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  StartHeadlessConsole();
  SetHaltHook([](int exitCode) { throw ProgramHalted{exitCode}; });
  return RUN_ALL_TESTS();
}
