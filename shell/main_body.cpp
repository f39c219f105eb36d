// Start-up of the shell: catalogue, intro picture and sound-card question, then the menu.
#include "shell/main_body.h"

#include "console/dos_files.h"
#include "console/platform.h"
#include "console/text_console.h"
#include "console/timer.h"
#include "screens/closing_sequence.h"
#include "screens/screen_image.h"
#include "screens/startup_prompt.h"
#include "shell/catalogue.h"
#include "shell/folder_catalogue.h"
#include "shell/menu_loop.h"
#include "shell/sauce_descriptions.h"

namespace {

// A folder named on the command line: its "ZUL.DAT" when it has one (and that lists the
// file named, if any), else the catalogue of its listing.
void LoadCatalogueOfNamedFolder(const std::optional<std::string>& firstFile) {
  if (OrdinaryFileExists(kCatalogueFileName)) {
    LoadCatalogue();
    if (!firstFile || FindCatalogueEntry(*firstFile) != 0) return;
  }
  FillCatalogueFromFolder(firstFile);
}

}  // namespace

void RunShellMainBodyFor(const ShellStart& start) {
  ClearScreen();  // in the colours the console took over at start-up
  HideCursor();
  DisplaySpeed = 1;
  SelectedEntry = 1;
  if (start.pathGiven) {
    LoadCatalogueOfNamedFolder(start.firstFile);
  } else {
    if (!OrdinaryFileExists(kCatalogueFileName)) {
      AddExitErrorMessage("zulk: this folder has no ZUL.DAT; 'zulk .' shows a menu of its files\n");
    }
    RequireDataFile(kCatalogueFileName);
    LoadCatalogue();
  }
  DescribeItemsFromSauce(Catalogue);  // for the items ZUL.DAT leaves without words
  QuitRequested = false;
  LastEntryKind = EntryKind::Unclassified;
  ShowScreenImage(IntroImage);
  Delay(500);
  RunStartupPrompt(SoundCardFlag);
  if (start.firstFile) {
    // The named file first; leaving it returns to its folder's menu with it selected.
    if (const int number = FindCatalogueEntry(*start.firstFile); number != 0) {
      SelectedEntry = static_cast<std::int16_t>(number);
      OpenSelectedEntry();
    }
  }
  RunMenuLoop();
  RunClosingSequence();
}
