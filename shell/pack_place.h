// Where the viewer works when the command line names a PATH: a pack's folder, a file in a
// folder (opened at once), an archive unpacked into the private folder, or a file in an
// archive ("PACK.ZIP/ART.ANS", opened at once), or a folder in an archive ("ALL.ZIP/PACK"). All of it is settled before the terminal is
// touched, so a bad PATH gets one line on standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/folder_listing.h"
#include "shell/archive_unpack.h"

struct PackPlace {
  std::string folder;                    // absolute; the viewer works in it
  std::optional<std::string> firstFile;  // a file of that folder to open at once
  bool fromArchive = false;
  // The folder's ListFolder where finding the place made one, for its menu to use again.
  std::optional<std::vector<ListedFile>> listing;
};

struct PackPlaceResult {
  std::optional<PackPlace> place;
  std::string problem;  // when there is no place: why, for "zulk: 'PATH': <problem>"
};

// An archive's private copy: unpacked once per run into a folder of its own inside the
// private folder (removed with it), and the folder its menu shows (PackFolderOfArchive).
struct ArchiveCopy {
  std::string top;
  std::string packFolder;
};
std::optional<ArchiveCopy> UnpackedCopyOf(const std::string& archivePath, std::string& problem,
                                          const UnpackLimits& limits = {});

// `member` inside the copy, looked for from its top, then from its pack folder (so an
// archive's one top-level folder may be left out); through archives inside it, each
// unpacked to its own copy in turn ("B/INNER.ZIP/IN.ANS"). The path on disk, or nullopt
// with the reason in `problem`.
std::optional<std::string> FindInArchiveCopy(const ArchiveCopy& copy, const std::string& member, std::string& problem,
                                             const UnpackLimits& limits = {});

// A path as the index records it, which may pass through archives
// ("/x/ALL.ZIP/B/INNER.ZIP/IN.ANS"): where it is on disk, unpacking what is needed.
std::optional<std::string> PathOnDisk(const std::string& path, std::string& problem);

// Looks at `path` (and unpacks it when it is an archive) without changing anything else.
PackPlaceResult FindPackPlace(const std::string& path, const UnpackLimits& limits = {});

// The demo pack of an installed tree: PREFIX/share/zulk/demo for PREFIX/bin/zulk (found from
// the program's real path, as the voice driver file is), when it holds a "ZUL.DAT".
std::optional<std::string> InstalledDemoPack();

// FindPackPlace, then changes to the folder. On a problem it prints "zulk: 'PATH': ..." on
// standard error and ends the program with exit code 2.
PackPlace EnterPackPlace(const std::string& path);
