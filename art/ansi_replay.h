// How an ANSI art file is written: line by line by the DOS text rules (CR ends a line, the
// first Ctrl-Z ends the file), each line whole and followed by CR LF. The display loop
// (viewers/ansi_display.h), and through it the replay of the dump tool and the tests,
// writes with it.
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
