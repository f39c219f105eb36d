// Replays an ANSI art file through the ANSI driver the way the ANSI display writes it: line
// by line by the DOS text rules (CR ends a line, the first Ctrl-Z ends the file), each line
// whole and followed by CR LF, with no pauses or delays. The dump tool and the tests use it
// to get the screen a file leaves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "art/art_file.h"
#include "console/ansi_driver.h"
#include "console/dos_files.h"

// Art lines are written whole, however long (a file with no line ends at all, an
// animation of megabytes on one line), in blocks of this size, so memory stays bounded.
constexpr std::size_t kAnsiLineBlockBytes = std::size_t{64} << 10;

// Reads the next line of `file` and writes it whole into `write`, block by block (a
// callable taking a std::string_view; `block` is its buffer), then CR LF. By the art
// editors' rules a lone LF ends a line too.
template <typename Write>
void WriteArtLine(TextFile& file, std::string& block, Write&& write) {
  const bool lineFeedEndsLine = CurrentAnsiRules() == AnsiRules::ArtEditors;
  while (!file.ReadLinePart(block, kAnsiLineBlockBytes, lineFeedEndsLine)) write(std::string_view(block));
  write(std::string_view(block));
  write(std::string_view("\r\n"));
}

// Returns the number of file lines written. The screen takes the art's width and iCE
// colours (or the overrides') and keeps them afterwards, for the caller to look at.
long ReplayAnsiFile(const std::string& fileName, const ArtOverrides& overrides = {});
