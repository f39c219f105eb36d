// The scratch directory tests work in as "the current directory" (scratch_directory.h), and
// the program ends they run into.
#pragma once

#include "console/platform.h"
#include "tests/support/scratch_directory.h"

// Runs `body` and returns the exit code of the program end it ran into, or -1 when it
// returned normally.
template <typename Body>
int HaltCodeOf(Body&& body) {
  try {
    body();
  } catch (const ProgramHalted& halted) {
    return halted.exitCode;
  }
  return -1;
}
