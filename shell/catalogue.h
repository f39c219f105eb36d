// The pack's catalogue "ZUL.DAT": its 768-byte records, the in-memory table filled once at
// start-up, and the kind of item an entry's file name stands for.
#pragma once

#include <cstdint>
#include <string_view>

// A string of one length byte and at most 255 characters of code page 437, in 256 bytes.
struct ShortString {
  std::uint8_t length;
  char text[255];

  std::string_view View() const { return std::string_view(text, length); }
  void Assign(std::string_view value);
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
inline constexpr int kCatalogueSlots = 20;
inline constexpr int kMaxEntries = 13;

// The table of 20 slots numbered from 1. Slots 1..EntryCount hold the entries; the slot
// after the last entry holds the terminating record as read.
struct CatalogueTable {
  CatalogueEntry slots[kCatalogueSlots];

  CatalogueEntry& operator[](int number) { return slots[number - 1]; }
  const CatalogueEntry& operator[](int number) const { return slots[number - 1]; }
};

extern CatalogueTable Catalogue;
extern std::int16_t EntryCount;  // 0..13

// What Enter does with an entry, from the first character after the first dot of its name.
enum class EntryKind : std::uint16_t {
  Unclassified = 0,  // start-up value only
  AnsiArt = 1,       // "A", and every character not listed here
  ModMusic = 2,      // "M"
  VocSound = 3,      // "V"
  Picture = 4,       // "P"
  TextFile = 5,      // "N"
  Program = 6,       // "E"
};

// Returns only if an ordinary file of that name exists; otherwise clears the screen, writes
// "Error in accessing DAT files -=- Exit code: 2" and ends the program with exit code 2.
void RequireDataFile(std::string_view name);

// Reads "ZUL.DAT" into `Catalogue` and sets `EntryCount`. Returns only on success: read
// errors end the program with their run-time error, 14 or more entries with exit code 0.
void LoadCatalogue();

// The kind of an entry's file name. A name without a dot, or whose first dot is its last
// character, has nothing to classify and counts as AnsiArt.
EntryKind ClassifyEntry(std::string_view fileName);
