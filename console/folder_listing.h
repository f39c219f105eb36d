// The one directory lister: a folder's entries in byte order of name, "." and ".." left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One name of a folder's listing.
struct ListedFile {
  std::string name;
  std::uint64_t size = 0;
  bool ordinary = true;  // a regular file (links followed); folders and devices are not
  bool folder = false;   // a folder (links followed); false with NamesOnly
};

enum class ListingDetail {
  NamesOnly,      // no file is looked at: size 0, ordinary true
  SizesAndKinds,  // each entry looked at, links followed; entries that cannot be are left out
};

// The entries of `folder` ("" or "." for the current one); nothing when it cannot be read.
std::vector<ListedFile> ListFolderEntries(const std::string& folder, ListingDetail detail);
