// Loading the catalogue file into the entry table, and classifying entries by file name.
#include "shell/catalogue.h"

#include <algorithm>
#include <cstring>

#include "console/dos_files.h"
#include "console/platform.h"
#include "console/text_console.h"

CatalogueTable Catalogue;
std::int16_t EntryCount = 0;

void ShortString::Assign(std::string_view value) {
  std::size_t size = std::min(value.size(), sizeof(text));
  length = static_cast<std::uint8_t>(size);
  std::memcpy(text, value.data(), size);
}

namespace {

// The pack offers at most 13 items; the program ends quietly when it lists more.
[[noreturn]] void StopTooManyEntries() {
  ClearScreen();
  Halt(0);
}

}  // namespace

void RequireDataFile(std::string_view name) {
  if (OrdinaryFileExists(name)) {
    return;
  }
  ClearScreen();
  WriteString("Error in accessing DAT files -=- Exit code: 2");
  WriteLineEnd();
  KeepScreenOnExit();
  Halt(2);
}

void LoadCatalogue() {
  RecordFile file;
  file.Open(kCatalogueFileName, sizeof(CatalogueEntry));
  CatalogueEntry record{};
  record.fileName.Assign(" ");
  int slot = 1;
  // The terminating record is stored too, in the slot after the last entry. Read errors
  // therefore come before the entry limit for every catalogue that fits the table.
  while (record.fileName.View() != kEndFileMarker) {
    if (slot > kCatalogueSlots) {
      StopTooManyEntries();  // 20 records read and none of them the terminator
    }
    file.Read(&record);
    Catalogue[slot] = record;
    ++slot;
  }
  file.Close();
  if (slot > kMaxEntries + 2) {
    StopTooManyEntries();
  }
  EntryCount = static_cast<std::int16_t>(slot - 2);
}

EntryKind ClassifyEntry(std::string_view fileName) {
  std::size_t dot = fileName.find('.');
  if (dot == std::string_view::npos || dot + 1 >= fileName.size()) {
    return EntryKind::AnsiArt;
  }
  switch (fileName[dot + 1]) {
    case 'M':
      return EntryKind::ModMusic;
    case 'V':
      return EntryKind::VocSound;
    case 'P':
      return EntryKind::Picture;
    case 'N':
      return EntryKind::TextFile;
    case 'E':
      return EntryKind::Program;
    default:
      return EntryKind::AnsiArt;
  }
}
