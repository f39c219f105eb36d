// The pack's catalogue: the items the menu offers, whichever source listed them, and the
// loading of the pack's "ZUL.DAT" into it (the file's bytes are read in catalogue_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/catalogue_file.h"

// What Enter does with an entry.
enum class EntryKind : std::uint16_t {
  Unclassified = 0,  // start-up value only
  AnsiArt = 1,       // "A", and every character not listed here
  ModMusic = 2,      // "M"
  VocSound = 3,      // "V"
  Picture = 4,       // "P"
  TextFile = 5,      // "N"
  Program = 6,       // "E"
};

// Where Enter on an item leads, beside the kinds: a file opened by its kind, or a menu of
// its own (a folder, an archive), or back up to the menu it was opened from ("..") ; or a
// search hit, a file at an absolute path that may pass through archives.
enum class ItemPlace : std::uint8_t { File, Folder, Archive, Parent, Found };

// One item of the menu.
struct CatalogueItem {
  std::string fileName;      // opened by exactly this name, relative to the pack's folder
  std::string description1;  // the two description rows; every byte shows as its glyph
  std::string description2;
  EntryKind kind = EntryKind::AnsiArt;
  ItemPlace place = ItemPlace::File;
  std::string shownName{};  // what the list column shows when not fileName (a mark, a base name)
};

// The items in menu order, numbered from 1. A source fills it once (ReadCatalogueFile from
// "ZUL.DAT", which holds at most 13; other sources any number) and the menu only reads it,
// so the menu does not care where the items came from.
class CatalogueList {
 public:
  void Fill(std::vector<CatalogueItem> items) { items_ = std::move(items); }
  int EntryCount() const { return static_cast<int>(items_.size()); }
  bool Holds(int number) const { return number >= 1 && number <= EntryCount(); }
  const CatalogueItem& operator[](int number) const { return items_[static_cast<std::size_t>(number - 1)]; }
  // For a source that completes its items after listing them (descriptions found later).
  CatalogueItem& operator[](int number) { return items_[static_cast<std::size_t>(number - 1)]; }

 private:
  std::vector<CatalogueItem> items_;
};

// The running pack's items (shell/pack.h).
extern CatalogueList& Catalogue;

// Returns only if an ordinary file of that name exists; otherwise clears the screen, writes
// "Error in accessing DAT files -=- Exit code: 2" and ends the program with exit code 2.
void RequireDataFile(std::string_view name);

// The items of "ZUL.DAT" in the current directory. Returns only on success: a file that
// cannot be read, or ends before its terminating record, ends the program with its run-time
// error (100 for a short file); 14 or more entries clear the screen and end it with exit
// code 0.
CatalogueList ReadCatalogueFile();
// The same without the stops, for a pack opened through a PATH or from another menu, of
// `folder` (names in it resolved as DOS names are): nullopt when it has no "ZUL.DAT", or one
// that cannot be read or is not a catalogue the viewer takes (no terminating record, 14 or
// more entries); then `problem`, if given, says which ("ZUL.DAT has more than 13 entries").
std::optional<CatalogueList> ReadCleanCatalogueFile(const std::string& folder = ".", std::string* problem = nullptr);
// Fills `Catalogue` with ReadCatalogueFile().
void LoadCatalogue();

// The kind of a "ZUL.DAT" entry, from the first character after the first dot of its name.
// A name without a dot, or whose first dot is its last character, has nothing to classify
// and counts as AnsiArt.
EntryKind ClassifyEntry(std::string_view fileName);
