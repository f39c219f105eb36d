// Throw-away pack directories for end-to-end runs, the demo pack's place, and catalogue
// files written by tests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "shell/catalogue_file.h"
#include "tests/e2e/harness/catalogue_file.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/tree_paths.h"

namespace fs = std::filesystem;

// An empty source gives an empty pack. Otherwise the whole tree is copied, with symlinks kept as
// links, so a run changes the copy and leaves the source as it was.
ScratchPack::ScratchPack(const std::string& sourceDirectory)
    : directory_("zulk-e2e"), path_(directory_.Path().string()) {
  if (!sourceDirectory.empty()) {
    fs::copy(sourceDirectory, path_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

void ScratchPack::WriteFile(const std::string& name, std::string_view bytes) const { directory_.Write(name, bytes); }

void ScratchPack::Remove(const std::string& name) const { directory_.Remove(name); }

std::string DemoPackDirectory() { return (SourceDirectory() / "demo").string(); }

std::string CatalogueRecord(std::string_view fileName, std::string_view description1, std::string_view description2) {
  std::string record;
  AppendCatalogueRecord(record, fileName, description1, description2);
  return record;
}

// With `terminated` false the bytes end right after the last record, which lets a test build a
// file that lacks its end mark. No items and `terminated` true give the terminator alone.
std::string CatalogueFile(const std::vector<CatalogueFileEntry>& items, bool terminated) {
  std::string bytes;
  for (const CatalogueFileEntry& item : items) {
    AppendCatalogueRecord(bytes, item.fileName, item.description1, item.description2);
  }
  if (terminated) AppendCatalogueTerminator(bytes);
  return bytes;
}

// A file that cannot be opened throws instead of giving an empty list, so a wrong path is not
// mistaken for an empty catalogue.
std::vector<CatalogueFileEntry> ReadCatalogue(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("ReadCatalogue: cannot open " + path);
  // Read in binary and as a whole, since the codec works on the exact bytes of the file.
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const CatalogueReading reading = ReadCatalogueRecords(bytes, kNoRecordLimit);
  std::vector<CatalogueFileEntry> items;
  for (int index = 0; index < reading.entryCount; ++index) {
    const CatalogueEntry& record = reading.records[static_cast<size_t>(index)];
    // The fields are copied into strings of their own, because `reading` ends with this function.
    items.push_back({std::string(record.fileName.View()), std::string(record.description1.View()),
                     std::string(record.description2.View())});
  }
  return items;
}

std::vector<CatalogueFileEntry> NumberedItems(int count) {
  std::vector<CatalogueFileEntry> items;
  for (int i = 1; i <= count; ++i) {
    // Pads to two digits only: 7 gives "07", 12 gives "12" and 100 stays "100".
    const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
    items.push_back({"ITEM" + number + ".ANS", "Item " + std::to_string(i), "Second line " + std::to_string(i)});
  }
  return items;
}
