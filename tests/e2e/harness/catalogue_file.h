// Catalogue files ("ZUL.DAT") for test packs, written and read back through the viewer's
// own codec (shell/catalogue_file.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The three texts of one record (the viewer's CatalogueItem also has a kind, which a test
// pack's file does not hold).
struct CatalogueFileEntry {
  std::string fileName;
  std::string description1;
  std::string description2;
};

// One record; strings longer than 255 bytes are cut (the slot holds no more).
std::string CatalogueRecord(std::string_view fileName, std::string_view description1 = "",
                            std::string_view description2 = "");
// The records of `items`, then the terminating record unless `terminated` is false.
std::string CatalogueFile(const std::vector<CatalogueFileEntry>& items, bool terminated = true);
// The entries of a catalogue file (the records before the terminating one, or all whole
// records when there is none).
std::vector<CatalogueFileEntry> ReadCatalogue(const std::string& path);
// `count` entries named "ITEM01.ANS", "ITEM02.ANS", ... with descriptions "Item 1", "Item 2".
std::vector<CatalogueFileEntry> NumberedItems(int count);
