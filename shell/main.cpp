// The viewer's entry point: the command line (before the terminal is touched), platform
// start-up, the sound unit, then the shell's main body.
#include <cstdio>

#include "console/platform.h"
#include "console/vga/screenshot.h"
#include "console/window/window_startup.h"
#include "shell/command_line.h"
#include "shell/main_body.h"
#include "shell/pack_place.h"
#include "sound/voice_unit.h"

int main(int argc, char** argv) {
  const CommandLine commandLine = ReadCommandLine(argc, argv);
  ShellStart start;
  if (commandLine.path) {
    // A folder, a file or an unpacked archive: changed to before the terminal is touched.
    const PackPlace place = EnterPackPlace(*commandLine.path);
    start.pathGiven = true;
    start.firstFile = place.firstFile;
  }
  if (commandLine.window) {
    StartWindowConsole();
  } else {
    StartTextConsole();
  }
  EnableScreenshotKey();
  StartSoundUnit();
  RunShellMainBodyFor(start);
}
