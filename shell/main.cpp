// The viewer's entry point: platform start-up, the sound unit, then the shell's main body.
#include "console/platform.h"
#include "shell/main_body.h"
#include "sound/voice_unit.h"

int main() {
  StartTextConsole();
  StartSoundUnit();
  RunShellMainBody();
}
