// The viewer's entry point: the command line (before the terminal is touched), platform
// start-up, the sound unit, then the shell's main body.
#include <cstdio>

#include "console/platform.h"
#include "shell/command_line.h"
#include "shell/main_body.h"
#include "sound/voice_unit.h"

int main(int argc, char** argv) {
  const CommandLine commandLine = ReadCommandLine(argc, argv);
  // Until the window presenter and opening a PATH are built, both are refused plainly.
  if (commandLine.window) {
    std::fprintf(stderr, "zulk: --window: this build has no window mode\n");
    return 1;
  }
  if (commandLine.path) {
    std::fprintf(stderr, "zulk: '%s': opening a PATH is not supported yet; start zulk without "
                 "one in the pack's folder\n", QuotedArgument(*commandLine.path).c_str());
    return 2;
  }
  StartTextConsole();
  StartSoundUnit();
  RunShellMainBody();
}
