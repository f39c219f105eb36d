// mkart: writes a folder of sample art in every format the viewer reads, made by our own
// writers, for trying the viewer by hand, seeding the fuzz targets and the end-to-end tests.
//
//   mkart FOLDER     writes the samples into FOLDER (which must exist)
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/art/art_writers.h"

namespace {

struct Sample {
  const char* name;
  std::string bytes;
};

SauceWriteFields Fields(const char* title, std::uint8_t dataType, std::uint8_t fileType, std::uint16_t width,
                        std::uint16_t rows, std::uint8_t flags = 0) {
  return {title, "Artist", "ZULK crew", dataType, fileType, width, rows, flags, "IBM VGA"};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: mkart FOLDER\nWrites sample art in every format the viewer reads into FOLDER.\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];

  ArtDocument xbin = MakeSampleArt(80, 40);
  xbin.font = MakeSlantedFont(16, 256);
  xbin.palette[1] = {0x20, 0x40, 0xFC};
  xbin.iceColors = true;
  ArtDocument wideXbin = MakeSampleArt(200, 30);
  wideXbin.font = MakeSlantedFont(8, 512);
  for (std::size_t i = 0; i < wideXbin.cells.size(); i += 7) {
    wideXbin.cells[i].glyph = static_cast<std::uint16_t>(wideXbin.cells[i].glyph | 256);
    wideXbin.cells[i].foreground = ArtColor::Index(wideXbin.cells[i].foreground.PaletteIndex() & 7);
  }
  for (ArtCell& cell : wideXbin.cells) cell.foreground = ArtColor::Index(cell.foreground.PaletteIndex() & 7);
  const ArtDocument bin = MakeSampleArt(160, 30);
  ArtDocument adf = MakeSampleArt(80, 30);
  adf.font = MakeSlantedFont(16, 256);
  ArtDocument idf = MakeSampleArt(80, 30);
  idf.font = MakeSlantedFont(16, 256);
  idf.palette[4] = {0xFC, 0x80, 0x00};
  const ArtDocument tnd = MakeSampleArt(80, 30, true);
  const ArtDocument text = MakeSampleArt(80, 30);

  const Sample samples[] = {
      {"ZULK.XB", WithSauceRecord(WriteXBin(xbin), Fields("XBin with a font of its own", 6, 0, 80, 40))},
      {"WIDE.XB", WithSauceRecord(WriteXBin(wideXbin, {.palette = false}),
                                  Fields("XBin of 200 columns, 512 glyphs", 6, 0, 200, 30))},
      {"ZULK.BIN", WithSauceRecord(WriteBinaryText(bin), Fields("BinaryText of 160 columns", 5, 80, 0, 0, 1))},
      {"ZULK.ADF", WithSauceRecord(WriteArtworx(adf), Fields("Artworx", 5, 40, 0, 0))},
      {"ZULK.IDF", WithSauceRecord(WriteIceDraw(idf), Fields("iCE Draw", 5, 40, 0, 0))},
      {"ZULK.TND", WithSauceRecord(WriteTundra(tnd), Fields("TundraDraw in 24-bit colour", 1, 8, 80, 30))},
      {"ZULK.PCB", WithSauceRecord(WritePcBoard(text), Fields("PCBoard colour codes", 1, 4, 80, 30))},
      {"PCBOARD.ANS", WithSauceRecord(WritePcBoard(text), Fields("PCBoard codes in an .ANS", 1, 4, 80, 30))},
      {"ZULK.AVT", WithSauceRecord(WriteAvatar(text), Fields("Avatar/0", 1, 5, 80, 30))},
  };
  for (const Sample& sample : samples) {
    const std::string path = folder + "/" + sample.name;
    std::ofstream out(path, std::ios::binary);
    out.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "mkart: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
