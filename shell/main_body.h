// The shell's main body: start-up in its fixed order, the menu loop and the way out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/folder_listing.h"
#include "shell/pack.h"

// How the viewer was started. Without a PATH it works as it always has: the current folder
// must hold "ZUL.DAT". With one (already the current folder), a folder without "ZUL.DAT" gets
// the catalogue of its listing, and a named file is selected and opened at once.
struct ShellStart {
  bool pathGiven = false;
  std::optional<std::string> firstFile;
  std::optional<Pack> listedPack;  // a folder without "ZUL.DAT", listed before the terminal is used
  std::optional<std::vector<ListedFile>> folderListing;  // the folder's ListFolder, where made already
};

// With a PATH, the pack of a folder without "ZUL.DAT" is listed before the terminal is
// touched (into start.listedPack), and a listing over the item cap says so on standard error.
void ListFolderWithoutCatalogue(ShellStart& start);

// Never returns: the closing sequence, or one of the catalogue's stops, ends the program.
[[noreturn]] void RunShellMainBodyFor(ShellStart start);
[[noreturn]] inline void RunShellMainBody() { RunShellMainBodyFor(ShellStart{}); }
