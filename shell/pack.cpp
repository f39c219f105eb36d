// The running pack and menu state, and what a pack knows of its info files.
#include "shell/pack.h"

#include <algorithm>
#include <utility>

#include "shell/menu_rules.h"
#include "shell/menu_screen.h"
#include "shell/sauce_descriptions.h"

// Holds the one running pack and menu state, and builds packs from the catalogue file of the
// current directory. Both builders count the ZULINFO files there, and that count decides which
// names F1 to F6 get.
Pack RunningPack;
MenuSession Menu;

CatalogueList& Catalogue = RunningPack.items;

std::int16_t Pack::InfoFileCount() const {
  if (!OpensListedInfoFiles()) return zulinfoFileCount;
  // Nine listed files give 6, as the legend lights no keys from seven on.
  return static_cast<std::int16_t>(std::min(listedInfoFiles.size(), kInfoFileNames.size()));  // F1-F6
}

// `number` must be 1..6: the fixed names are indexed unchecked.
std::string Pack::InfoFileName(int number) const {
  const auto index = static_cast<std::size_t>(number - 1);
  if (!OpensListedInfoFiles()) return std::string(kInfoFileNames[index]);
  return index < listedInfoFiles.size() ? listedInfoFiles[index] : std::string();
}

void Pack::RecountInfoFiles() { zulinfoFileCount = CountInfoFiles(); }

Pack PackFromCatalogueFile() {
  Pack pack;
  pack.items = ReadCatalogueFile();
  pack.RecountInfoFiles();
  return pack;
}

// The folder must already be current, since "." is read.
std::optional<Pack> PackFromCleanCatalogueFile(std::string* problem) {
  std::optional<CatalogueList> items = ReadCleanCatalogueFile(".", problem);
  if (!items) return std::nullopt;
  Pack pack;
  pack.items = std::move(*items);
  DescribeItemsFromSauce(pack.items);
  pack.RecountInfoFiles();
  return pack;
}

std::string DamagedCatalogueNotice(const std::string& problem) { return problem + "; files listed"; }
