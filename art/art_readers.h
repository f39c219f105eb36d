// The readers of the binary and BBS art formats, one a file, each from a file's content (the
// bytes before its SAUCE block) and its record to an art document. Each reads as far as the
// data holds: a file cut short gives the canvas so far (`truncated`), a header that leaves
// nothing to show gives an error, and a canvas never grows past kArtMaxCells whatever a
// header claims.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "art/art_document.h"
#include "art/sauce.h"

struct ArtReadResult {
  std::optional<ArtDocument> document;
  std::string error;  // why there is no document, in a few words
};

using ArtBytes = std::span<const std::uint8_t>;
using ArtSauce = std::optional<SauceRecord>;

// XBin: "XBIN" header, optional 6-bit palette and font of 256 or 512 glyphs, raw or
// run-length compressed cells.
ArtReadResult ReadXBin(ArtBytes content, const ArtSauce& sauce);
// BinaryText: character/attribute pairs; SAUCE's file type gives half the width, else 160.
ArtReadResult ReadBinaryText(ArtBytes content, const ArtSauce& sauce);
// Artworx: version, 64-entry EGA palette, 8x16 font, then BinaryText of 80 columns.
ArtReadResult ReadArtworx(ArtBytes content, const ArtSauce& sauce);
// iCE Draw: header with the corners, run-length cells, 8x16 font and palette at the end.
ArtReadResult ReadIceDraw(ArtBytes content, const ArtSauce& sauce);
// TundraDraw: "TUNDRA24", then glyphs, 24-bit colour commands and position commands.
ArtReadResult ReadTundra(ArtBytes content, const ArtSauce& sauce);
// PCBoard: text with @X colour codes and @CLS@, and the ANSI sequences such files mix in.
ArtReadResult ReadPcBoard(ArtBytes content, const ArtSauce& sauce);
// Avatar/0: text with ^V commands and ^Y repeats.
ArtReadResult ReadAvatar(ArtBytes content, const ArtSauce& sauce);
