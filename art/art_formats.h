// Which art files are read as documents, and reading one from disk: the kind comes from the
// file's extension, and for an .ANS file from a SAUCE record that says PCBoard or Avatar.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "art/art_readers.h"
#include "art/sauce.h"

// The kind a file of this name and SAUCE record is read as, or none: an ANSI or other file
// the ANSI display writes through the driver.
std::optional<ArtKind> ArtKindOfName(std::string_view name, const SauceLayout& sauce);

ArtReadResult ReadArtDocument(ArtKind kind, ArtBytes content, const ArtSauce& sauce);

// The most of a file a reader takes into memory; a larger file gets an error, not a canvas.
inline constexpr std::uint64_t kArtMaxFileBytes = std::uint64_t{64} << 20;

// Reads a file by its DOS name: its SAUCE record, then its content into the reader of
// `kind`. A file that cannot be opened gives an error.
ArtReadResult ReadArtFile(std::string_view dosName, ArtKind kind);
