// A pack as the menu sees it: its items and its info files, built once by whichever source
// lists them ("ZUL.DAT", or a folder's listing), and the menu's state over it. The design's
// names (Catalogue, SelectedEntry, DisplaySpeed, ...) are faces over the running pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/catalogue.h"

struct Pack {
  CatalogueList items;
  std::int16_t zulinfoFileCount = 0;         // ordinary files matching "ZULINFO*.*"
  std::vector<std::string> listedInfoFiles;  // a listed folder's FILE_ID.DIZ and .NFO files
  std::size_t listedFileCount = 0;           // files of a kind the viewer shows, before the cap
  bool fromListing = false;                  // a folder's listing, not "ZUL.DAT": "/" searches

  // What F1-F6 open: the pack's ZULINFO files, or where it has none the listed info files.
  bool OpensListedInfoFiles() const { return zulinfoFileCount == 0 && !listedInfoFiles.empty(); }
  // The number the legend of row 24 is lit by (none lit from seven on).
  std::int16_t InfoFileCount() const;
  // The file F1..F6 (`number` 1..6) opens, or "" for none.
  std::string InfoFileName(int number) const;
  // Counts the ZULINFO files again (after a program item, which may have written some).
  void RecountInfoFiles();
};

// The menu's state over the running pack: where it stands, how it shows ANSI art, and what
// its last full repaint put on screen.
struct MenuSession {
  std::int32_t selectedEntry = 1;                     // 1..Catalogue.EntryCount(); always shown in row 16
  std::int16_t displaySpeed = 1;                      // 0..10, start value 1
  std::int16_t infoFileCount = 0;                     // what the legend was lit by at the last full repaint
  EntryKind lastEntryKind = EntryKind::Unclassified;  // kind of the entry last opened
  bool fullRepaint = false;
  bool quitRequested = false;
  int nestingLevel = 0;  // menus it was opened from (a folder, an archive, a search): Escape goes up
  // A line the next full repaint shows once over the picture ("cannot be shown: ...").
  std::string notice;
};

// The pack and the menu of this run; `Catalogue` and the menu's design names refer to them.
extern Pack RunningPack;
extern MenuSession Menu;

// The pack of "ZUL.DAT" in the current folder (LoadCatalogue's stops apply) and its ZULINFO
// files.
Pack PackFromCatalogueFile();
// The same for a folder opened through a PATH or from a menu, without the stops: its items
// described from SAUCE where "ZUL.DAT" leaves them without words; nullopt when the file is
// missing or does not read cleanly (the folder is then shown by its listing, and the
// notice its pack gets says why).
std::optional<Pack> PackFromCleanCatalogueFile(std::string* problem = nullptr);
// The notice over a listing shown in place of a damaged catalogue ("ZUL.DAT has no
// ENDFILEMARKER record; files listed"), short enough for the notice row.
std::string DamagedCatalogueNotice(const std::string& problem);
