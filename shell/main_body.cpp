// Start-up of the shell: catalogue, intro picture and sound-card question, then the menu.
#include "shell/main_body.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "console/ansi_driver.h"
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
#include "shell/pack_place.h"
#include "shell/sauce_descriptions.h"
#include "shell/unshown_kinds.h"

namespace {

// The pack of the current folder's listing, the one made at start where there is one.
Pack PackOfListing(ShellStart& start) {
  if (!start.folderListing) return PackFromFolder(start.firstFile);
  Pack pack = PackFromFolder(*start.folderListing, start.firstFile);
  start.folderListing.reset();
  return pack;
}

// A folder named on the command line: its "ZUL.DAT" when it has one (and that lists the
// file named, if any), else the pack of its listing; a damaged "ZUL.DAT" gets the listing
// and a notice that says what is wrong with it, instead of the stops.
Pack PackOfNamedFolder(ShellStart& start) {
  if (start.listedPack) return std::move(*start.listedPack);
  if (!OrdinaryFileExists(kCatalogueFileName)) return PackOfListing(start);
  std::string problem;
  std::optional<Pack> catalogue = PackFromCleanCatalogueFile(&problem);
  if (catalogue && (!start.firstFile || FindCatalogueEntry(catalogue->items, *start.firstFile) != 0)) {
    return std::move(*catalogue);
  }
  if (!catalogue && !problem.empty()) Menu.notice = DamagedCatalogueNotice(problem);
  Pack pack = PackOfListing(start);
  AddExitErrorMessage(ListingCapNote(pack));  // the terminal is in use: said at the end
  return pack;
}

}  // namespace

void ListFolderWithoutCatalogue(ShellStart& start) {
  if (!start.pathGiven || OrdinaryFileExists(kCatalogueFileName)) return;
  start.listedPack = PackOfListing(start);
  const std::string note = ListingCapNote(*start.listedPack);
  std::fputs(note.c_str(), stderr);
}

void RunShellMainBodyFor(ShellStart start) {
  ClearScreen();  // in the colours the console took over at start-up
  HideCursor();
  Menu = MenuSession{};
  DisplaySpeed = 1;
  SelectedEntry = 1;
  if (start.pathGiven) {
    // Art opened through a PATH is shown as its editor drew it; a pack started as its own
    // viewer keeps ANSI.SYS's way.
    SetAnsiRules(AnsiRules::ArtEditors);
    RunningPack = PackOfNamedFolder(start);
    start.folderListing.reset();  // a catalogue's menu has no use for it
  } else {
    if (!OrdinaryFileExists(kCatalogueFileName)) {
      std::string hint = "zulk: this folder has no ZUL.DAT; 'zulk .' shows a menu of its files";
      if (const std::optional<std::string> demo = InstalledDemoPack()) hint += ", 'zulk " + *demo + "' the demo pack";
      AddExitErrorMessage(hint + "\n");
    }
    RequireDataFile(kCatalogueFileName);
    RunningPack = PackFromCatalogueFile();
  }
  DescribeItemsFromSauce(Catalogue);  // for the items ZUL.DAT leaves without words
  QuitRequested = false;
  LastEntryKind = EntryKind::Unclassified;
  ShowScreenImage(IntroImage);
  Delay(500);
  RunStartupPrompt(SoundCardFlag);
  if (start.firstFile) {
    // The named file first; leaving it returns to its folder's menu with it selected.
    if (const int number = FindCatalogueEntry(Catalogue, *start.firstFile); number != 0) {
      SelectedEntry = number;
      OpenSelectedEntry();
    } else if (const std::optional<std::string> kind = KindThatCannotBeShown(*start.firstFile)) {
      Menu.notice = CannotBeShownNotice(*kind);  // over the folder's menu, which lists it not
    }
  }
  RunMenuLoop();
  RunClosingSequence();
}
