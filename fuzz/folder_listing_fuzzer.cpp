// Fuzz target for a folder's listing turned into the menu's pack: the input is a listing,
// one entry after the other as a flag byte (bit 0: not an ordinary file; the rest, times
// 4099, the size) and a name up to the next 00h. The pack lists each ordinary, visible file
// of a kind the viewer shows, or an archive it opens, exactly once, under its own name, with
// the kind its extension gives and a description naming the size; the archives first, each
// group in name order with ASCII case ignored (as upper case), and never more than the
// cap; F1-F6 open only listed FILE_ID.DIZ and .NFO files, in the same order.
// The listing names files that do not exist, so no SAUCE record changes the descriptions.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/startup.h"
#include "shell/archive_unpack.h"
#include "shell/folder_catalogue.h"
#include "shell/pack.h"
#include "tests/support/scratch_directory.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "folder_listing_fuzzer: %s\n", what);
    std::abort();
  }
}

std::string Lower(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

// Names compare as DOS does, in upper case.
std::string Upper(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  StartHeadlessConsole();
  static const ScratchDirectory directory("zulk-fuzz");
  std::filesystem::current_path(directory.Path());  // an empty folder: no file of the listing exists
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ListedFile> listing;
  std::size_t pos = 0;
  while (pos < size) {
    const std::uint8_t flags = data[pos++];
    std::string name;
    while (pos < size && data[pos] != 0) name.push_back(static_cast<char>(data[pos++]));
    ++pos;
    listing.push_back({name, static_cast<std::uint64_t>(flags >> 1) * 4099, (flags & 1) == 0});
  }

  std::map<std::string, int> expected;  // the files that should be listed, how often
  for (const ListedFile& file : listing) {
    if (file.ordinary && !file.name.empty() && file.name[0] != '.' &&
        (KindOfExtension(file.name) || IsArchiveName(file.name))) {
      ++expected[file.name];
    }
  }
  const Pack pack = PackFromListing(listing);
  const int count = pack.items.EntryCount();
  Require(count >= 0 && static_cast<std::size_t>(count) <= kMaxListedItems, "more items than the cap");
  std::size_t wanted = 0;
  for (const auto& [name, times] : expected) wanted += static_cast<std::size_t>(times);
  Require(static_cast<std::size_t>(count) == std::min(wanted, kMaxListedItems), "items missing or made up");
  Require(pack.listedFileCount >= static_cast<std::size_t>(count), "fewer files counted than listed");
  for (int number = 1; number <= count; ++number) {
    const CatalogueItem& item = pack.items[number];
    const auto found = expected.find(item.fileName);
    Require(found != expected.end() && found->second > 0, "an item no listed file accounts for");
    --found->second;
    const bool archive = item.place == ItemPlace::Archive;
    Require(archive ? IsArchiveName(item.fileName) : item.place == ItemPlace::File && KindOfExtension(item.fileName) &&
                                                         item.kind == *KindOfExtension(item.fileName),
            "an item's kind is not its extension's");
    Require(!item.description1.empty(), "an item without a description");
    if (number > 1) {
      const CatalogueItem& before = pack.items[number - 1];
      const bool beforeArchive = before.place == ItemPlace::Archive;
      Require(beforeArchive || !archive, "an archive after a file");
      Require(beforeArchive != archive || Upper(before.fileName) <= Upper(item.fileName), "items out of name order");
    }
  }
  for (const std::string& info : pack.listedInfoFiles) {
    const std::string lower = Lower(info);
    Require(lower == "file_id.diz" || EndsWith(lower, ".nfo"), "an info file that is neither FILE_ID.DIZ nor .NFO");
    Require(expected.count(info) != 0, "an info file that is not listed");
  }
  for (std::size_t i = 1; i < pack.listedInfoFiles.size(); ++i) {
    Require(Upper(pack.listedInfoFiles[i - 1]) <= Upper(pack.listedInfoFiles[i]), "info files out of name order");
  }
  return 0;
}
