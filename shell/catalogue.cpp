// Loading "ZUL.DAT" into the catalogue, and classifying its entries by file name.
#include "shell/catalogue.h"

#include <unistd.h>

#include <cerrno>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/dos_files.h"
#include "console/platform.h"
#include "console/text_console.h"

namespace {

// The pack offers at most 13 items; the program ends quietly when it lists more.
[[noreturn]] void StopTooManyEntries() {
  ClearScreen();
  Halt(0);
}

// The entries of a reading that found its terminating record.
CatalogueList ListOfReading(const CatalogueReading& reading) {
  std::vector<CatalogueItem> items;
  // entryCount stops short of the terminating record, which the reading also holds: three entries
  // and the marker give four records and an entryCount of 3.
  for (int index = 0; index < reading.entryCount; ++index) {
    const CatalogueEntry& record = reading.records[static_cast<std::size_t>(index)];
    items.push_back({std::string(record.fileName.View()), std::string(record.description1.View()),
                     std::string(record.description2.View()), ClassifyEntry(record.fileName.View())});
  }
  CatalogueList list;
  list.Fill(std::move(items));
  return list;
}

}  // namespace

void RequireDataFile(std::string_view name) {
  if (OrdinaryFileExists(name)) {
    return;
  }
  ClearScreen();
  WriteString("Error in accessing DAT files -=- Exit code: 2");
  WriteLineEnd();
  // Must come before Halt, which does not return.
  KeepScreenOnExit();
  Halt(2);
}

CatalogueList ReadCatalogueFile() {
  RecordFile file;
  file.Open(kCatalogueFileName, kCatalogueRecordBytes);
  // The table's 20 records are all the reader may look at.
  std::string bytes(kCatalogueSlots * kCatalogueRecordBytes, '\0');
  // Cut to the bytes really read: left at the full 15360, the zeros after a short file would be
  // read as records with empty names, and a missing terminator would be reported as too many
  // entries.
  bytes.resize(file.ReadBlock(bytes.data(), bytes.size()));
  file.Close();
  const CatalogueReading reading = ReadCatalogueRecords(bytes, kCatalogueSlots);
  switch (reading.error) {
    case CatalogueError::None:
      break;
    case CatalogueError::TooManyEntries:
      // No break is needed, as this call does not return.
      StopTooManyEntries();
    case CatalogueError::NoTerminator:
    case CatalogueError::EndsInsideRecord:
      RunTimeError(DosError::DiskRead);  // reading ran past the end of the file
  }
  return ListOfReading(reading);
}

std::optional<CatalogueList> ReadCleanCatalogueFile(const std::string& folder, std::string* problem) {
  const int handle = OpenReadOnly(folder == "." ? std::string(kCatalogueFileName) : folder + "/" + std::string(kCatalogueFileName));
  const auto fail = [&](std::string_view why) {
    if (problem) *problem = std::string(kCatalogueFileName) + " " + std::string(why);
    return std::nullopt;
  };
  // A folder without the file is no error: `problem` is left untouched, so a caller that starts
  // with an empty string can tell this from a file that was refused.
  if (handle == -DosError::FileNotFound || handle == -DosError::PathNotFound) return std::nullopt;
  if (handle < 0) return fail("cannot be read");
  std::string bytes(kCatalogueSlots * kCatalogueRecordBytes, '\0');
  std::size_t got = 0;
  // read may deliver less than asked, so it is repeated until the 20 slots are full or the file
  // ends, and also after a signal interrupts it.
  while (got < bytes.size()) {
    const ssize_t part = ::read(handle, bytes.data() + got, bytes.size() - got);
    if (part == 0) break;
    if (part < 0 && errno == EINTR) continue;
    if (part < 0) {
      ::close(handle);
      return fail("cannot be read");
    }
    got += static_cast<std::size_t>(part);
  }
  ::close(handle);
  bytes.resize(got);
  const CatalogueReading reading = ReadCatalogueRecords(bytes, kCatalogueSlots);
  if (reading.error != CatalogueError::None) return fail(CatalogueErrorText(reading.error));
  return ListOfReading(reading);
}

void LoadCatalogue() { Catalogue = ReadCatalogueFile(); }

EntryKind ClassifyEntry(std::string_view fileName) {
  std::size_t dot = fileName.find('.');
  // The second test keeps a name such as "ART." from being read past its last character.
  if (dot == std::string_view::npos || dot + 1 >= fileName.size()) {
    return EntryKind::AnsiArt;
  }
  // This one character decides, and only in upper case: "SONG.MOD" is ModMusic, "song.mod" and
  // "README.1ST" are AnsiArt, and "SONG.V2.MOD" is VocSound because its first dot counts.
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
