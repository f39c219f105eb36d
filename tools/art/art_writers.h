// Writers of our own for every art format the viewer reads, from an art document: they make
// the tests' fixtures, the fuzz targets' seeds and the sample folder (mkart). Each writes
// what its format can say of the document: cells of palette entries (TundraDraw: any
// colour), the palette and font where the format keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/art_document.h"

struct XBinWriteOptions {
  bool palette = true;
  bool font = true;  // the document's font (it must have one), else none
  bool compress = true;
};
std::string WriteXBin(const ArtDocument& document, const XBinWriteOptions& options = {});
// The cells as character/attribute pairs, as BinaryText stores them.
std::string WriteBinaryText(const ArtDocument& document);
// Version 1, the palette on the EGA entries the text colours use, the document's font (or
// a blank one), then the cells of 80 columns.
std::string WriteArtworx(const ArtDocument& document);
// Version 1.4, the corners, identical pairs of four or more as runs, font and palette.
std::string WriteIceDraw(const ArtDocument& document);
// Exact colours throughout (palette entries through the document's palette), a position
// command at each row that follows blank rows.
std::string WriteTundra(const ArtDocument& document);
// Rows of @X codes and glyphs, each row ended by CR LF unless it fills the 80 columns.
// Glyphs the format cannot carry (controls, "@X" followed by two hex digits) are not
// checked for.
std::string WritePcBoard(const ArtDocument& document);
// Rows of ^V^A/^V^B colour commands and glyphs, ^Y for runs of three or more, CR LF as for
// PCBoard; control glyphs go through ^Y.
std::string WriteAvatar(const ArtDocument& document);
// A SAUCE record for `content` (Ctrl-Z, record; no comments).
struct SauceWriteFields {
  std::string title, author, group;
  std::uint8_t dataType = 1, fileType = 1;
  std::uint16_t tInfo1 = 0, tInfo2 = 0;
  std::uint8_t flags = 0;
  std::string font;
};
std::string WithSauceRecord(const std::string& content, const SauceWriteFields& fields);

// The sample art every writer is tried on: boxes, shades, all 16 foregrounds and
// backgrounds, a line of text; `columns` wide and `rows` high. With `exact`, some cells
// carry exact colours.
ArtDocument MakeSampleArt(int columns, int rows, bool exact = false);
// A font of our own (the window's VGA glyphs slanted), so a file's own font shows.
ArtFont MakeSlantedFont(int height, int glyphCount);

// The sample folder: a file of every kind (XBin with a font of 256 and one of 512 glyphs and
// 200 columns, BinaryText of 160 columns, Artworx, iCE Draw, TundraDraw in exact colours,
// PCBoard as .PCB and as an .ANS its SAUCE record calls PCBoard, Avatar), each with a SAUCE
// record whose title says what it is.
struct ArtSampleFile {
  std::string name;
  std::string bytes;
};
std::vector<ArtSampleFile> MakeSampleFiles();
