// A folder's listing turned into menu items and info files.
#include "shell/folder_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

#include "art/art_formats.h"
#include "console/names.h"
#include "shell/archive_unpack.h"
#include "shell/sauce_descriptions.h"
#include "sound/mod_renderer.h"
#include "viewers/picture_header.h"

namespace {

// The text after the last dot, in capitals: "a.tar.gz" gives "GZ". A name without a dot, one whose
// only dot comes first (".nfo") and one that ends in a dot all give an empty string, which
// KindOfExtension takes as no kind.
std::string UpperExtension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return AsciiUppercase(fileName.substr(dot + 1));
}

// An empty name counts as hidden too, and testing for it first keeps front() from being called on
// an empty view.
bool Hidden(std::string_view name) { return name.empty() || name.front() == '.'; }

// Whether `folder` holds a name "ZUL.DAT" in any case (the file is read only then).
bool FolderHoldsCatalogue(const std::string& folder) {
  const std::vector<ListedFile> listing = ListFolderEntries(folder, ListingDetail::NamesOnly);
  return std::any_of(listing.begin(), listing.end(),
                     [](const ListedFile& file) { return SameNameNoCase(file.name, kCatalogueFileName); });
}

struct KindOfName {
  std::string_view extension;
  EntryKind kind;
};

// Looked at before the module formats, so .ICE stays art though a module format has that name.
constexpr std::array<KindOfName, 21> kKindsByExtension = {{
    {"ANS", EntryKind::AnsiArt},
    {"ICE", EntryKind::AnsiArt},
    {"ASC", EntryKind::AnsiArt},
    {"ART", EntryKind::AnsiArt},
    {"NFO", EntryKind::TextFile},
    {"TXT", EntryKind::TextFile},
    {"DOC", EntryKind::TextFile},
    {"1ST", EntryKind::TextFile},
    {"ME", EntryKind::TextFile},
    {"DIZ", EntryKind::TextFile},
    {"VOC", EntryKind::VocSound},
    {"MOD", EntryKind::ModMusic},
    {"EXE", EntryKind::Program},
    {"COM", EntryKind::Program},
    {"BAT", EntryKind::Program},
    {"PCX", EntryKind::Picture},
    {"GIF", EntryKind::Picture},
    {"PNG", EntryKind::Picture},
    {"JPG", EntryKind::Picture},
    {"JPEG", EntryKind::Picture},
    {"BMP", EntryKind::Picture},
}};

}  // namespace

// Commas go in from the right, so the positions still to come on the left do not shift: 1234567
// becomes 1234,567 at position 4 and then 1,234,567 at position 1. The position is signed because
// a number of one or two digits starts below zero, where an unsigned one would wrap around.
std::string ThousandsSeparated(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// The first match decides: the table, then the art formats, then the module player. This one
// answer drives the menu, the item counts, the search for something to show and the index, so a
// new extension changes all of them together.
std::optional<EntryKind> KindOfExtension(std::string_view fileName) {
  const std::string extension = UpperExtension(fileName);
  if (extension.empty()) return std::nullopt;
  for (const KindOfName& entry : kKindsByExtension) {
    if (entry.extension == extension) return entry.kind;
  }
  // The formats art/ reads as documents are shown by the ANSI display too.
  if (ArtKindOfName(fileName, SauceLayout{})) return EntryKind::AnsiArt;
  // The player gets the extension already in capitals and without its dot, whereas the art check
  // above gets the whole file name.
  if (ModRendererPlaysExtension(extension)) return EntryKind::ModMusic;
  return std::nullopt;
}

// AnsiArt and Unclassified keep the starting words "ANSI art". A size of 1234 for a text gives
// "Text, 1,234 bytes"; only a size of 1 takes the singular.
std::string KindAndSize(EntryKind kind, std::uint64_t size) {
  const char* what = "ANSI art";
  switch (kind) {
    case EntryKind::TextFile:
      what = "Text";
      break;
    case EntryKind::VocSound:
      what = "VOC sound";
      break;
    case EntryKind::ModMusic:
      what = "Music module";
      break;
    case EntryKind::Program:
      what = "Program";
      break;
    case EntryKind::Picture:
      what = "Picture";
      break;
    case EntryKind::AnsiArt:
    case EntryKind::Unclassified:
      break;
  }
  return std::string(what) + ", " + ThousandsSeparated(size) + (size == 1 ? " byte" : " bytes");
}

// Art is named by its format where the file name tells it; any other kind, or art without a known
// format, falls back to the general wording above.
std::string KindAndSize(std::string_view fileName, EntryKind kind, std::uint64_t size) {
  const std::optional<ArtKind> art = kind == EntryKind::AnsiArt ? ArtKindOfName(fileName, {}) : std::nullopt;
  if (!art) return KindAndSize(kind, size);
  return std::string(ArtKindName(*art)) + " art, " + ThousandsSeparated(size) + (size == 1 ? " byte" : " bytes");
}

// Later tests overwrite earlier ones and an extension nobody names stays plain "archive". Sizes
// are exact below 1024 and then rounded to one decimal: 1536 bytes of a .zip give "zip archive,
// 1.5 KB".
std::string ArchiveKindAndSize(std::string_view fileName, std::uint64_t size) {
  const std::string extension = UpperExtension(fileName);
  const char* what = "archive";
  if (extension == "ZIP") what = "zip archive";
  if (extension == "LZH" || extension == "LHA") what = "LHA archive";
  if (extension == "7Z") what = "7-Zip archive";
  if (extension == "RAR") what = "RAR archive";
  if (extension == "ARJ") what = "ARJ archive";
  if (extension == "CAB") what = "cabinet archive";
  // The whole name is searched because the last extension of "pack.tar.gz" is only GZ; finding
  // ".TAR." inside it is what makes it a tar archive.
  const std::string upper = AsciiUppercase(fileName);
  if (extension == "TAR" || extension == "TGZ" || extension == "TBZ" || extension == "TBZ2" || extension == "TXZ" ||
      extension == "TZST" || upper.find(".TAR.") != std::string::npos) {
    what = "tar archive";
  }
  char amount[32];
  if (size < 1024) {
    std::snprintf(amount, sizeof amount, "%llu bytes", static_cast<unsigned long long>(size));
  } else if (size < 1024 * 1024) {
    std::snprintf(amount, sizeof amount, "%.1f KB", static_cast<double>(size) / 1024);
  } else {
    std::snprintf(amount, sizeof amount, "%.1f MB", static_cast<double>(size) / (1024 * 1024));
  }
  return std::string(what) + ", " + amount;
}

// Counts one level only, by the same tests ItemsFromListing applies: folders, archives and files
// of a known kind, with hidden names left out. Sizes and kinds are asked for because the folder
// and ordinary flags are needed.
std::size_t CountFolderItems(const std::string& folder) {
  const std::vector<ListedFile> listing = ListFolderEntries(folder, ListingDetail::SizesAndKinds);
  return static_cast<std::size_t>(std::count_if(listing.begin(), listing.end(), [](const ListedFile& file) {
    return !Hidden(file.name) &&
           (file.folder || (file.ordinary && (IsArchiveName(file.name) || KindOfExtension(file.name))));
  }));
}

// Makes the menu's items in three passes over one sorted listing, so folders, archives and files
// are each in name order within their group. The names are opened as they stand, relative to the
// current folder, so the listing has to be that of the current folder.
std::vector<CatalogueItem> ItemsFromListing(std::vector<ListedFile> listing) {
  std::sort(listing.begin(), listing.end(),
            [](const ListedFile& a, const ListedFile& b) { return NameLessNoCase(a.name, b.name); });
  std::vector<CatalogueItem> items;
  // Folders, then archives, before the files: the way down a collection comes first.
  for (const ListedFile& file : listing) {
    if (!file.folder || Hidden(file.name)) continue;
    CatalogueItem item;
    item.fileName = file.name;
    item.shownName = "\x10" + file.name;  // the triangle that points into it
    item.place = ItemPlace::Folder;
    // A pack of its own opens as its catalogue, and says so.
    const std::optional<CatalogueList> catalogue =
        FolderHoldsCatalogue(file.name) ? ReadCleanCatalogueFile(file.name) : std::nullopt;
    // A catalogue that is missing or cannot be read leaves the optional empty, and the folder's
    // own listing is counted instead. One holding 1200 entries reads "pack, 1,200 items".
    const std::size_t count =
        catalogue ? static_cast<std::size_t>(catalogue->EntryCount()) : CountFolderItems(file.name);
    item.description1 = (catalogue ? "pack, " : "folder, ") + ThousandsSeparated(count) + (count == 1 ? " item" : " items");
    items.push_back(std::move(item));
  }
  for (const ListedFile& file : listing) {
    if (!file.ordinary || Hidden(file.name) || !IsArchiveName(file.name)) continue;
    CatalogueItem item;
    item.fileName = file.name;
    item.shownName = "\xF0" + file.name;  // three bars: a pack folded up
    item.place = ItemPlace::Archive;
    item.description1 = ArchiveKindAndSize(file.name, file.size);
    items.push_back(std::move(item));
  }
  for (ListedFile& file : listing) {
    if (!file.ordinary || Hidden(file.name)) continue;
    const std::optional<EntryKind> kind = KindOfExtension(file.name);
    if (!kind) continue;
    CatalogueItem item;
    // The description is built before the name is moved out of the listing on the next line.
    // Moving is fine here because this is the last pass and the listing is the function's own
    // copy.
    item.description1 = KindAndSize(file.name, *kind, file.size);
    item.fileName = std::move(file.name);
    item.kind = *kind;
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<std::string> InfoFilesFromListing(const std::vector<ListedFile>& listing) {
  std::vector<std::string> names;
  for (const ListedFile& file : listing) {
    if (!file.ordinary || Hidden(file.name)) continue;
    if (SameNameNoCase(file.name, "FILE_ID.DIZ") || UpperExtension(file.name) == "NFO") names.push_back(file.name);
  }
  // Sorted here because the caller's listing comes in whatever order it was read; ItemsFromListing
  // sorts only its own copy.
  std::sort(names.begin(), names.end(), NameLessNoCase);
  return names;
}

std::vector<ListedFile> ListFolder(const std::string& folder) {
  std::vector<ListedFile> listing = ListFolderEntries(folder, ListingDetail::SizesAndKinds);
  std::erase_if(listing, [](const ListedFile& file) { return Hidden(file.name); });
  return listing;
}

namespace {

// A walk that meets more folders than this stops and answers yes.
constexpr int kMostFoldersLookedAt = 4000;

// Looks at this folder's own files before going down, so a match near the top costs no further
// listings. foldersLeft is one budget shared by the whole recursion through the reference, while
// depth falls by one per level, which ends the walk even if a linked folder leads back up. A depth
// of 0 looks at this folder alone.
bool ShowsSomething(const std::string& folder, const std::vector<ListedFile>& listing, int depth, int& foldersLeft) {
  for (const ListedFile& file : listing) {
    if (file.ordinary &&
        (SameNameNoCase(file.name, "ZUL.DAT") || KindOfExtension(file.name) || IsArchiveName(file.name))) {
      return true;
    }
  }
  if (depth <= 0) return false;
  for (const ListedFile& file : listing) {
    if (!file.folder) continue;  // the listing has looked at each entry (links followed)
    // Taken off before the subfolder is listed. With a budget of 3999, that many subfolders are
    // looked into and the next one ends the walk with yes, so a huge tree is offered and not
    // dropped as empty.
    if (--foldersLeft < 0) return true;
    const std::string path = folder + "/" + file.name;
    if (ShowsSomething(path, ListFolder(path), depth - 1, foldersLeft)) return true;
  }
  return false;
}

}  // namespace

// Takes a listing the caller already has; `folder` serves only to build the paths of the
// subfolders.
bool ListingShowsSomething(const std::string& folder, const std::vector<ListedFile>& listing, int depth) {
  int foldersLeft = kMostFoldersLookedAt - 1;  // `folder` itself is one
  return ShowsSomething(folder, listing, depth, foldersLeft);
}

bool FolderShowsSomething(const std::string& folder, int depth) {
  return ListingShowsSomething(folder, ListFolder(folder), depth);
}

void DescribeFromSauce(CatalogueItem& item) { DescribeFromSauce(item, ReadSauce(item.fileName)); }

// Without description rows the item stays untouched. With them the second description is replaced
// even by an empty one, while the first is replaced only by text.
void DescribeFromSauce(CatalogueItem& item, const SauceLayout& sauce) {
  const auto rows = SauceDescriptionRows(sauce);
  if (!rows) return;
  if (!rows->first.empty()) item.description1 = rows->first;  // else the kind and size stay
  item.description2 = rows->second;
}

// A header that cannot be read leaves the kind and size already in the description.
void DescribePicture(CatalogueItem& item) {
  if (const auto header = ReadPictureFileHeader(item.fileName)) item.description1 = DescribePictureHeader(*header);
}

// Builds the menu in order: items from the names, the cut to the menu's limit, the named file, and
// then the descriptions that need the files themselves. ItemsFromListing receives a copy, so
// `listing` still has its names for the size lookup and the info files below.
Pack PackFromListing(const std::vector<ListedFile>& listing, const std::optional<std::string>& alsoList) {
  Pack pack;
  std::vector<CatalogueItem> items = ItemsFromListing(listing);
  // A file the user named is listed even where the listing leaves it out (a hidden name),
  // but only of a kind the viewer shows.
  const bool addNamed =
      alsoList && KindOfExtension(*alsoList) &&
      std::none_of(items.begin(), items.end(), [&](const CatalogueItem& item) { return item.fileName == *alsoList; });
  // Taken before the cut below, so ListingCapNote can tell how many there were.
  pack.listedFileCount = items.size() + (addNamed ? 1 : 0);
  const std::size_t room = kMaxListedItems - (addNamed ? 1 : 0);  // the named file counts too
  // Folders and archives stand first, so files are the first to be cut. Cutting before the
  // descriptions are read also keeps a huge folder from having all its files opened.
  if (items.size() > room) items.resize(room);
  if (addNamed) {
    CatalogueItem item;
    item.fileName = *alsoList;
    item.kind = *KindOfExtension(*alsoList);
    // Only a listing that holds the name can give its size. ListFolder drops hidden names, so such
    // a file starts without a description and gets one only from its SAUCE record or picture
    // header.
    for (const ListedFile& file : listing) {
      if (file.name == *alsoList) item.description1 = KindAndSize(file.name, item.kind, file.size);
    }
    const auto at = std::lower_bound(
        items.begin(), items.end(), item.fileName,
        [](const CatalogueItem& a, const std::string& name) { return NameLessNoCase(a.fileName, name); });
    items.insert(at, std::move(item));
  }
  std::vector<CatalogueItem> shown;
  shown.reserve(items.size());
  for (CatalogueItem& item : items) {
    if (item.place == ItemPlace::File && item.kind == EntryKind::Picture) {
      DescribePicture(item);
    } else if (item.place == ItemPlace::File) {  // folders and archives say what they hold
      // Read once and used for both the RIPscrip test and the description, so the file is not
      // opened again for the second.
      const SauceLayout sauce = ReadSauce(item.fileName);
      // Art by its name that its record says is RIPscrip cannot be shown: not listed.
      if (item.kind == EntryKind::AnsiArt && sauce.record && sauce.record->IsRipScript()) continue;
      DescribeFromSauce(item, sauce);
    }
    shown.push_back(std::move(item));
  }
  pack.items.Fill(std::move(shown));
  pack.fromListing = true;
  pack.listedInfoFiles = InfoFilesFromListing(listing);
  return pack;
}

Pack PackFromFolder(const std::optional<std::string>& alsoList) { return PackFromFolder(ListFolder("."), alsoList); }

// The recount comes after PackFromListing has set the listed info files.
Pack PackFromFolder(const std::vector<ListedFile>& listing, const std::optional<std::string>& alsoList) {
  Pack pack = PackFromListing(listing, alsoList);
  pack.RecountInfoFiles();
  return pack;
}

// Entries are numbered from 1, which leaves 0 free to mean not found. The exact spelling is tried
// over the whole catalogue first, so with both "a.ans" and "A.ANS" present each finds its own
// entry; only then does the first match in any case count.
int FindCatalogueEntry(const CatalogueList& catalogue, std::string_view fileName) {
  for (int number = 1; catalogue.Holds(number); ++number) {
    if (catalogue[number].fileName == fileName) return number;
  }
  for (int number = 1; catalogue.Holds(number); ++number) {
    if (SameNameNoCase(catalogue[number].fileName, fileName)) return number;
  }
  return 0;
}

// Empty when the menu holds as many items as were counted, so a caller can print the result as it
// is, line end included.
std::string ListingCapNote(const Pack& pack) {
  const auto shown = static_cast<std::size_t>(pack.items.EntryCount());
  if (pack.listedFileCount <= shown) return {};
  return "zulk: the menu lists the first " + ThousandsSeparated(shown) + " of " +
         ThousandsSeparated(pack.listedFileCount) + " files\n";
}
