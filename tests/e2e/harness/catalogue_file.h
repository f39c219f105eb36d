// Catalogue files ("ZUL.DAT") for test packs, written and read back through the viewer's
// own codec (shell/catalogue_file.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CatalogueItem {
  std::string fileName;
  std::string description1;
  std::string description2;
};

// One record; strings longer than 255 bytes are cut (the slot holds no more).
std::string CatalogueRecord(std::string_view fileName, std::string_view description1 = "",
                            std::string_view description2 = "");
// The records of `items`, then the terminating record unless `terminated` is false.
std::string CatalogueFile(const std::vector<CatalogueItem>& items, bool terminated = true);
// The entries of a catalogue file (the records before the terminating one, or all whole
// records when there is none).
std::vector<CatalogueItem> ReadCatalogue(const std::string& path);
// `count` entries named "ITEM01.ANS", "ITEM02.ANS", ... with descriptions "Item 1", "Item 2".
std::vector<CatalogueItem> NumberedItems(int count);
