// The catalogue of a folder without "ZUL.DAT", made from its listing and never written to
// disk: every ordinary file of a kind the viewer shows, in case-insensitive name order, with
// no limit of 13; and the info files F1-F6 open when the folder has no "ZULINFO" files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/sauce.h"
#include "console/folder_listing.h"
#include "shell/catalogue.h"
#include "shell/pack.h"

// The kind a file of the folder gets from its extension (case-insensitive): ANSI art (.ANS
// .ICE .ASC .ART, and the documents .XB .XBIN .BIN .ADF .IDF .TND .PCB .AVT), text (.NFO .TXT .DOC .1ST .ME .DIZ), VOC,
// music (.MOD and every module format the MOD player reads), program (.EXE .COM .BAT), picture (.PCX .GIF .PNG .JPG
// .JPEG .BMP); nullopt for the rest, which the catalogue leaves out.
std::optional<EntryKind> KindOfExtension(std::string_view fileName);

// What the menu says of an item without a description of its own: "ANSI art, 12,345 bytes".
std::string KindAndSize(EntryKind kind, std::uint64_t size);
// The same, naming the art kinds read as documents by their extension: "XBin art, 9,048 bytes".
std::string KindAndSize(std::string_view fileName, EntryKind kind, std::uint64_t size);

// The items of a listing: first its folders and archives (marked, "folder, 51 items", "zip
// archive, 3.2 MB"; a folder counted in the current one), then its files; hidden names (a
// leading dot), devices and files of no known kind left out; each part sorted by name
// ignoring ASCII case (byte order between names equal so). Descriptions of files are the
// kind and size; DescribeFromSauce may replace them.
std::vector<CatalogueItem> ItemsFromListing(std::vector<ListedFile> listing);

// The files F1-F6 open in a folder without "ZULINFO" files: its FILE_ID.DIZ and .NFO files,
// in the same name order.
std::vector<std::string> InfoFilesFromListing(const std::vector<ListedFile>& listing);

// The most items a listing gives. It bounds what a folder's menu holds in memory (some 200
// bytes an item); collectors' folders of 100,000 pieces stay well inside it.
inline constexpr std::size_t kMaxListedItems = 500000;

// The pack of a listing: its items (at most kMaxListedItems), their descriptions from SAUCE
// where the files have it (read from the current folder), and its info files. `alsoList`, a
// file the user named, is listed too where the listing leaves it out (a hidden name) if its
// extension gives it a kind; a name of no kind is not (it cannot be shown).
Pack PackFromListing(const std::vector<ListedFile>& listing, const std::optional<std::string>& alsoList = std::nullopt);
// PackFromListing of the current folder, with its ZULINFO files counted.
Pack PackFromFolder(const std::optional<std::string>& alsoList = std::nullopt);
// The same from `listing`, ListFolder of the current folder made already.
Pack PackFromFolder(const std::vector<ListedFile>& listing, const std::optional<std::string>& alsoList);

// What a folder over the item cap says once: "zulk: the menu lists the first 500,000 of 600,000
// files\n"; "" for a pack under the cap.
std::string ListingCapNote(const Pack& pack);

// What the menu says of an archive: "zip archive, 3.2 MB".
std::string ArchiveKindAndSize(std::string_view fileName, std::uint64_t size);
// The number of items the menu of `folder` would list: its folders, archives and files of
// a kind the viewer shows (hidden names left out).
std::size_t CountFolderItems(const std::string& folder);

// "40,000".
std::string ThousandsSeparated(std::uint64_t value);

// The number of the entry of `catalogue` whose file name is `fileName` (ASCII case ignored
// when no entry has it exactly), or 0.
int FindCatalogueEntry(const CatalogueList& catalogue, std::string_view fileName);

// The listing of a folder ("." for the current one); unreadable entries are left out.
std::vector<ListedFile> ListFolder(const std::string& folder);

// Whether `folder` has anything the viewer can show: a "ZUL.DAT", a file of a known kind, an
// archive, or a folder (not hidden) that has one, looked for up to `depth` folders down. A walk that
// meets more than a few thousand folders stops and answers yes.
bool FolderShowsSomething(const std::string& folder, int depth = 6);
// The same of a folder whose ListFolder is `listing`.
bool ListingShowsSomething(const std::string& folder, const std::vector<ListedFile>& listing, int depth = 6);

// The item's descriptions from the SAUCE record of its file, when it has one with a title,
// author or group (title on the first row, author and group on the second).
void DescribeFromSauce(CatalogueItem& item);
void DescribeFromSauce(CatalogueItem& item, const SauceLayout& sauce);  // the record already read

// A picture's format and size in pixels from its header ("PNG picture, 640 x 480 pixels"),
// when the file is one.
void DescribePicture(CatalogueItem& item);
