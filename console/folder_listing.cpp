// Reading a folder through readdir, with fstatat for the details.
#include "console/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>

// Reads the folder through one open handle and, when details are wanted, looks each entry up
// relative to it, so no path is joined and sizes and kinds come from the folder opened here.
std::vector<ListedFile> ListFolderEntries(const std::string& folder, ListingDetail detail) {
  std::vector<ListedFile> listing;
  struct Closer {
    void operator()(DIR* dir) const { closedir(dir); }
  };
  std::unique_ptr<DIR, Closer> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return listing;
  // This descriptor belongs to `dir`, whose closer ends it; closing it separately would break the
  // reads that follow.
  const int dirFd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (detail == ListingDetail::NamesOnly) {
      listing.push_back({std::string(name)});
      continue;
    }
    struct stat status {};
    // Flags of 0 follow links, so a dangling link fails here and is skipped, though NamesOnly
    // lists it.
    if (fstatat(dirFd, entry->d_name, &status, 0) != 0) continue;
    listing.push_back(
        {std::string(name), static_cast<std::uint64_t>(status.st_size), S_ISREG(status.st_mode), S_ISDIR(status.st_mode)});
  }
  // Name order keeps choices among several case-insensitive matches, and searches, stable.
  std::sort(listing.begin(), listing.end(), [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
  return listing;
}
