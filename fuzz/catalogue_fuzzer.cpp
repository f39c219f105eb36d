// Fuzz target for the catalogue reader: the input is read by the codec, and written as
// ZUL.DAT into a scratch directory and loaded as at start-up, with the program's end turned
// into an exception. The codec reads at most 20 records, every one as the file holds it,
// with the terminating record (only) last when it found one. A catalogue that loads has
// 0..13 entries, each item the text of its record, and still passes the start-up check for
// the file. A catalogue that ends the program does so with the code a record-by-record
// reading of the file predicts: 100 for a short record, 0 for too many entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/startup.h"
#include "shell/catalogue.h"
#include "tests/support/scratch_directory.h"

namespace {

constexpr std::size_t kRecordBytes = kCatalogueRecordBytes;

// The scratch directory ZUL.DAT is written into, removed when the fuzzer exits.
const std::filesystem::path& ScratchPath() {
  static const ScratchDirectory directory("zulk-fuzz");
  return directory.Path();
}

std::filesystem::path g_home;  // where the fuzzer was started: inputs and findings

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "catalogue_fuzzer: %s\n", what);
  std::error_code ignored;
  std::filesystem::current_path(g_home, ignored);  // so the finding is written beside the others
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// Inside the scratch directory for one load: the reader opens ZUL.DAT in the current one.
class InScratchDirectory {
 public:
  InScratchDirectory() { std::filesystem::current_path(ScratchPath()); }
  ~InScratchDirectory() { std::filesystem::current_path(g_home); }
};

// The file name in record `index` (0-based) of the input, which must hold the whole record.
std::string_view NameOfRecord(const std::uint8_t* data, std::size_t index) {
  const std::uint8_t* record = data + index * kRecordBytes;
  return std::string_view(reinterpret_cast<const char*>(record + 1), record[0]);
}

// What reading the file record by record gives: the entry count, or the exit code.
struct Expected {
  bool loads;
  int entries;   // when it loads
  int exitCode;  // when it does not
};

Expected Predict(const std::uint8_t* data, std::size_t size) {
  for (std::size_t index = 0; index < static_cast<std::size_t>(kCatalogueSlots); ++index) {
    if (size < (index + 1) * kRecordBytes) return {false, 0, DosError::DiskRead};
    if (NameOfRecord(data, index) == kEndFileMarker) {
      const int entries = static_cast<int>(index);
      return entries <= kMaxEntries ? Expected{true, entries, 0} : Expected{false, 0, 0};
    }
  }
  return {false, 0, 0};  // the table is full and none of its records ended it
}

// Writes a terminating record's name at the start of record `index`.
void WriteMarker(std::uint8_t* data, std::size_t index) {
  std::uint8_t* record = data + index * kRecordBytes;
  record[0] = static_cast<std::uint8_t>(kEndFileMarker.size());
  std::memcpy(record + 1, kEndFileMarker.data(), kEndFileMarker.size());
}

}  // namespace

// libFuzzer's own byte-level mutator.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Byte-level changes rarely line up with 768-byte records, so half the mutations work on
// whole records: a terminator at the start of one, a record (or zeros) added at the end, or
// the file cut at a record boundary (or a few bytes from it). This reaches every entry count
// and every way a table can end within seconds.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::minstd_rand random(seed);
  const std::size_t records = size / kRecordBytes;
  switch (random() % 6) {
    case 0:
      if (records > 0) {
        WriteMarker(data, random() % records);
        return size;
      }
      break;
    case 1:
      if (size + kRecordBytes <= maxSize) {
        if (records > 0) {
          std::memmove(data + size, data + (random() % records) * kRecordBytes, kRecordBytes);
        } else {
          std::memset(data + size, 0, kRecordBytes);
        }
        return size + kRecordBytes;
      }
      break;
    case 2: {
      const std::size_t cut = (random() % (records + 1)) * kRecordBytes + random() % 3;
      if (cut < size) return cut;
      break;
    }
    default:
      break;
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  StartHeadlessConsole();
  SetHaltHook([](int exitCode) { throw ProgramHalted{exitCode}; });
  g_home = std::filesystem::current_path();
  ScratchPath();
  // Every short file ends in a run-time error report on standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) Fail("cannot silence standard output");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const InScratchDirectory scratch;
  {
    std::ofstream out(kCatalogueFileName.data(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write ZUL.DAT");
  }
  const Expected expected = Predict(data, size);
  const CatalogueReading reading = ReadCatalogueRecords(std::string_view(reinterpret_cast<const char*>(data), size));
  Require(reading.records.size() <= static_cast<std::size_t>(kCatalogueSlots), "read more than 20 records");
  Require(size >= reading.records.size() * kRecordBytes, "read more records than the file has");
  for (std::size_t index = 0; index < reading.records.size(); ++index) {
    Require(std::memcmp(&reading.records[index], data + index * kRecordBytes, kRecordBytes) == 0,
            "a record differs from the file's");
    const bool terminator = static_cast<int>(index) == reading.entryCount;
    Require((reading.records[index].fileName.View() == kEndFileMarker) == terminator,
            "the terminating record is not (only) the one after the last entry");
  }
  Require((reading.error == CatalogueError::None) == expected.loads, "the codec and the prediction differ");

  Catalogue.Fill(std::vector<CatalogueItem>(kCatalogueSlots, CatalogueItem{"LEFT.OVER", "", "", EntryKind::AnsiArt}));
  try {
    LoadCatalogue();
  } catch (const ProgramHalted& halted) {
    Require(!expected.loads, "a catalogue that should load ended the program");
    Require(halted.exitCode == expected.exitCode, "the program ended with the wrong code");
    return 0;
  }
  Require(expected.loads, "a catalogue that should end the program loaded");
  Require(Catalogue.EntryCount() >= 0 && Catalogue.EntryCount() <= kMaxEntries, "entry count outside 0..13");
  Require(Catalogue.EntryCount() == expected.entries, "wrong entry count");
  Require(reading.entryCount == expected.entries, "the codec's entry count is wrong");
  for (int number = 1; number <= Catalogue.EntryCount(); ++number) {
    const CatalogueItem& item = Catalogue[number];
    const CatalogueEntry& record = reading.records[static_cast<std::size_t>(number - 1)];
    Require(item.fileName == record.fileName.View() && item.description1 == record.description1.View() &&
                item.description2 == record.description2.View(),
            "an item differs from its record");
    const auto kind = static_cast<std::uint16_t>(item.kind);
    Require(kind >= 1 && kind <= 6, "an entry classified outside the item kinds");
    Require(item.kind == ClassifyEntry(item.fileName), "an item's kind is not its name's");
  }
  // The start-up check that precedes the load must still find the file.
  try {
    RequireDataFile(kCatalogueFileName);
  } catch (const ProgramHalted&) {
    Fail("a catalogue that loads fails the start-up check for its file");
  }
  return 0;
}
