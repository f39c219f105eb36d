// SAUCE titles, authors and groups as menu descriptions.
#include "shell/sauce_descriptions.h"

#include "art/sauce.h"
#include "shell/menu_screen.h"

namespace {

// Counts bytes as columns and only ever shortens: a text of exactly `columns` bytes or fewer comes
// back unpadded.
std::string CutTo(std::string text, int columns) {
  if (text.size() > static_cast<std::size_t>(columns)) text.resize(static_cast<std::size_t>(columns));
  return text;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> SauceDescriptionRows(std::string_view fileName) {
  return SauceDescriptionRows(ReadSauce(fileName));
}

std::optional<std::pair<std::string, std::string>> SauceDescriptionRows(const SauceLayout& layout) {
  if (!layout.record) return std::nullopt;
  std::pair<std::string, std::string> rows{CutTo(SauceDescriptionLine1(*layout.record), kDescription1WindowColumns),
                                           CutTo(SauceDescriptionLine2(*layout.record), kDescription2WindowColumns)};
  // One empty row is still returned beside a filled one; only a record that leaves both blank
  // counts as no description.
  if (rows.first.empty() && rows.second.empty()) return std::nullopt;
  return rows;
}

void DescribeItemsFromSauce(CatalogueList& catalogue) {
  // Items are numbered from 1, so the last one is EntryCount() itself.
  for (int number = 1; number <= catalogue.EntryCount(); ++number) {
    CatalogueItem& item = catalogue[number];
    // One filled row is enough to skip the item, so its file is not read and SAUCE text never
    // mixes with the pack's.
    if (!item.description1.empty() || !item.description2.empty()) continue;  // the pack's own words
    if (auto rows = SauceDescriptionRows(item.fileName)) {
      item.description1 = std::move(rows->first);
      item.description2 = std::move(rows->second);
    }
  }
}
