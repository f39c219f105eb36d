// Replays an ANSI art file through the ANSI driver the way the ANSI display writes it: line
// by line by the DOS text rules (CR ends a line, the first Ctrl-Z ends the file), each line
// whole and followed by CR LF, with no pauses or delays. The dump tool and the tests use it
// to get the screen a file leaves.
#pragma once

#include <cstddef>
#include <string>

#include "art/art_file.h"

// Art lines are written whole; only a line beyond this length (a file with no line ends at
// all, many times larger than any screen) loses its tail, so memory stays bounded.
constexpr std::size_t kAnsiWholeLineLimit = std::size_t{1} << 20;

// Returns the number of file lines written. The screen takes the art's width and iCE
// colours (or the overrides') and keeps them afterwards, for the caller to look at.
long ReplayAnsiFile(const std::string& fileName, const ArtOverrides& overrides = {});
