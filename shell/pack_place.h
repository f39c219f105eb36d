// Where the viewer works when the command line names a PATH: a pack's folder, a file in a
// folder (opened at once), an archive unpacked into the private folder, or a file in an
// archive ("PACK.ZIP/ART.ANS", opened at once). All of it is settled before the terminal is
// touched, so a bad PATH gets one line on standard error.
#pragma once

#include <optional>
#include <string>

#include "shell/archive_unpack.h"

struct PackPlace {
  std::string folder;                    // absolute; the viewer works in it
  std::optional<std::string> firstFile;  // a file of that folder to open at once
  bool fromArchive = false;
};

struct PackPlaceResult {
  std::optional<PackPlace> place;
  std::string problem;  // when there is no place: why, for "zulk: 'PATH': <problem>"
};

// Looks at `path` (and unpacks it when it is an archive) without changing anything else.
PackPlaceResult FindPackPlace(const std::string& path, const UnpackLimits& limits = {});

// The demo pack of an installed tree: PREFIX/share/zulk/demo for PREFIX/bin/zulk (found from
// the program's real path, as the voice driver file is), when it holds a "ZUL.DAT".
std::optional<std::string> InstalledDemoPack();

// FindPackPlace, then changes to the folder. On a problem it prints "zulk: 'PATH': ..." on
// standard error and ends the program with exit code 2.
PackPlace EnterPackPlace(const std::string& path);
