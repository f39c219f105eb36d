// The catalogue file "ZUL.DAT" as bytes: 768-byte records of three length-prefixed strings
// in 256-byte slots, ended by the "ENDFILEMARKER" record. Reading and writing both live here,
// for the viewer's loader, mkzuldat and the tests; nothing here touches a file or the console.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// A string of one length byte and at most 255 characters of code page 437, in 256 bytes.
struct ShortString {
  std::uint8_t length;
  char text[255];

  std::string_view View() const { return std::string_view(text, length); }
  void Assign(std::string_view value) {
    const std::size_t size = std::min(value.size(), sizeof(text));
    length = static_cast<std::uint8_t>(size);
    std::memcpy(text, value.data(), size);
  }
};
static_assert(sizeof(ShortString) == 256);

// One record of the catalogue file, byte for byte.
struct CatalogueEntry {
  ShortString fileName;
  ShortString description1;
  ShortString description2;
};
static_assert(sizeof(CatalogueEntry) == 768);

inline constexpr std::string_view kCatalogueFileName = "ZUL.DAT";
inline constexpr std::string_view kEndFileMarker = "ENDFILEMARKER";
inline constexpr std::size_t kCatalogueRecordBytes = sizeof(CatalogueEntry);
// The viewer's table has 20 slots, so it reads at most 20 records; it takes at most 13 entries.
inline constexpr int kCatalogueSlots = 20;
inline constexpr int kMaxEntries = 13;

enum class CatalogueError : std::uint8_t {
  None,
  TooManyEntries,    // 14 or more entries, or every record within the limit an entry
  NoTerminator,      // the bytes end at a record boundary before the terminating record
  EndsInsideRecord,  // the bytes end part way through a record, before the terminating one
};

// How mkzuldat reports the error after the file's name.
inline std::string_view CatalogueErrorText(CatalogueError error) {
  switch (error) {
    case CatalogueError::None:
      return "is a catalogue";
    case CatalogueError::TooManyEntries:
      return "has more than 13 entries";
    case CatalogueError::NoTerminator:
      return "has no ENDFILEMARKER record";
    case CatalogueError::EndsInsideRecord:
      return "has no ENDFILEMARKER record and ends inside a record";
  }
  return "is not a catalogue";
}

// No limit on the records read, for tools that list a catalogue whatever its size.
inline constexpr std::size_t kNoRecordLimit = std::numeric_limits<std::size_t>::max();

struct CatalogueReading {
  // Every record read, in file order: the entries, then the terminating record when one was
  // found (as the viewer's table holds them).
  std::vector<CatalogueEntry> records;
  int entryCount = 0;  // the records before the terminating one
  CatalogueError error = CatalogueError::None;
};

// Reads records from the start of `bytes` until the terminating record, which is matched by
// length and character; nothing after it is looked at. At most `recordLimit` records are
// read: when all of them are entries, reading stops there with TooManyEntries. A short
// record is an error only when it comes before the terminator and within the limit, so the
// viewer's 20-record limit reports a 20-entry file as too many even if it goes on.
inline CatalogueReading ReadCatalogueRecords(std::string_view bytes, std::size_t recordLimit = kCatalogueSlots) {
  CatalogueReading reading;
  for (std::size_t index = 0; index < recordLimit; ++index) {
    const std::size_t offset = index * kCatalogueRecordBytes;
    if (bytes.size() - offset < kCatalogueRecordBytes) {
      reading.entryCount = static_cast<int>(index);
      reading.error = bytes.size() == offset ? CatalogueError::NoTerminator : CatalogueError::EndsInsideRecord;
      return reading;
    }
    CatalogueEntry& record = reading.records.emplace_back();
    std::memcpy(&record, bytes.data() + offset, kCatalogueRecordBytes);
    if (record.fileName.View() == kEndFileMarker) {
      reading.entryCount = static_cast<int>(index);
      reading.error = index > kMaxEntries ? CatalogueError::TooManyEntries : CatalogueError::None;
      return reading;
    }
  }
  reading.entryCount = static_cast<int>(reading.records.size());
  reading.error = CatalogueError::TooManyEntries;
  return reading;
}

// Appends one record. Each string is cut to the 255 bytes its slot holds; the slot bytes
// after it, which no reader looks at, are set to `unused`.
inline void AppendCatalogueRecord(std::string& bytes, std::string_view fileName, std::string_view description1 = "",
                                  std::string_view description2 = "", char unused = '\0') {
  for (std::string_view text : {fileName, description1, description2}) {
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    bytes.push_back(static_cast<char>(length));
    bytes.append(text.substr(0, length));
    bytes.append(255 - length, unused);
  }
}

// Appends the record that ends the catalogue; its descriptions are empty.
inline void AppendCatalogueTerminator(std::string& bytes, char unused = '\0') {
  AppendCatalogueRecord(bytes, kEndFileMarker, "", "", unused);
}
