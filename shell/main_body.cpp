// Start-up of the shell: catalogue, intro picture and sound-card question, then the menu.
#include "shell/main_body.h"

#include "console/text_console.h"
#include "console/timer.h"
#include "screens/closing_sequence.h"
#include "screens/screen_image.h"
#include "screens/startup_prompt.h"
#include "shell/catalogue.h"
#include "shell/menu_loop.h"

void RunShellMainBody() {
  ClearScreen();  // in the colours the console took over at start-up
  HideCursor();
  DisplaySpeed = 1;
  SelectedEntry = 1;
  RequireDataFile(kCatalogueFileName);
  LoadCatalogue();
  QuitRequested = false;
  LastEntryKind = EntryKind::Unclassified;
  ShowScreenImage(IntroImage);
  Delay(500);
  RunStartupPrompt(SoundCardFlag);
  RunMenuLoop();
  RunClosingSequence();
}
