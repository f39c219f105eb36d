// Drawing the menu's list, key legend and speed indicator through the text console.
#include "shell/menu_screen.h"

#include <string>

#include "console/dos_files.h"
#include "console/text_console.h"

namespace {

constexpr int kListColumn = 10, kListWidth = 12, kFirstListRow = 16, kLastListRow = 21;
constexpr int kDescriptionColumn = 28, kDescription1Row = 17, kDescription2Row = 19;
constexpr int kDescription1Width = 42, kDescription2Width = 20;
constexpr int kListColor = 10, kDescriptionColor = 9, kLegendColor = 7, kIndicatorColor = 15;

void WriteBlanksAt(int column, int row, int count) {
  MoveCursor(column, row);
  WriteString(std::string(static_cast<std::size_t>(count), ' '));
}

void WriteAt(int column, int row, std::string_view text) {
  MoveCursor(column, row);
  WriteString(text);
}

// Catalogue text comes from the pack: every byte shows as its glyph, so a CR, LF, BS or
// BEL in a name cannot move the cursor over the menu picture or ring the bell.
void WriteCatalogueTextAt(int column, int row, std::string_view text) {
  MoveCursor(column, row);
  for (char byte : text) WriteGlyph(static_cast<std::uint8_t>(byte));
}

}  // namespace

std::string ListColumnText(std::string_view fileName) {
  constexpr std::size_t kWidth = kListWidth, kHead = 5, kTail = kWidth - kHead - 1;
  if (fileName.size() <= kWidth) return std::string(fileName);
  // The middle goes: names of a folder often differ only in their end ("art_12.ans").
  return std::string(fileName.substr(0, kHead)) + '\xAF' + std::string(fileName.substr(fileName.size() - kTail));
}

void ClearEntryList() {
  for (int row = kFirstListRow; row <= kLastListRow; ++row) {
    WriteBlanksAt(kListColumn, row, kListWidth);
  }
  WriteBlanksAt(kDescriptionColumn, kDescription1Row, kDescription1Width);
  WriteBlanksAt(kDescriptionColumn, kDescription2Row, kDescription2Width);
}

void DrawEntryList(const CatalogueList& catalogue, int selectedEntry) {
  if (selectedEntry != 1) {
    ClearEntryList();  // in whatever colours are current
  }
  if (!catalogue.Holds(selectedEntry)) {
    return;  // an empty catalogue: nothing to show
  }
  const CatalogueItem& selected = catalogue[selectedEntry];
  SetTextColor(kDescriptionColor);
  SetTextBackground(0);
  WriteCatalogueTextAt(kDescriptionColumn, kDescription1Row, selected.description1);
  WriteCatalogueTextAt(kDescriptionColumn, kDescription2Row, selected.description2);
  SetTextColor(kListColor);
  SetTextBackground(0);
  int row = kFirstListRow;
  for (int number = selectedEntry; catalogue.Holds(number) && row <= kLastListRow; ++number, ++row) {
    const CatalogueItem& item = catalogue[number];
    WriteCatalogueTextAt(kListColumn, row, ListColumnText(item.shownName.empty() ? item.fileName : item.shownName));
  }
}

std::int16_t CountInfoFiles() { return static_cast<std::int16_t>(FindOrdinaryFiles("ZULINFO*.*").size()); }

void DrawStatusBar(std::int16_t infoFileCount, std::int16_t soundCardFlag) {
  static constexpr std::string_view kInfoKeys[] = {
      "",
      "[F1]",
      "[F1] [F2]",
      "[F1] [F2] [F3]",
      "[F1] [F2] [F3] [F4]",
      "[F1] [F2] [F3] [F4] [F5]",
      "[F1] [F2] [F3] [F4] [F5] [F6]",
  };
  SetTextColor(kLegendColor);
  WriteAt(42, 24, "[F8] [F9] [F10]");
  if (infoFileCount >= 1 && infoFileCount <= 6) {
    WriteAt(7, 24, kInfoKeys[infoFileCount]);
  }
  if (soundCardFlag == 1) {
    WriteAt(60, 24, "VOC/MOD");
  }
}

void WriteDisplaySpeedIndicator(std::int16_t displaySpeed, int blanks) {
  MoveCursor(31, 25);
  SetTextColor(kIndicatorColor);
  WriteString("Display Speed:" + std::string(static_cast<std::size_t>(blanks), ' '));
  MoveCursor(46, 25);
  if (displaySpeed == 0) {
    WriteString("Pause");
  } else {
    WriteInteger(displaySpeed);
  }
}
