// The fonts by the names SAUCE gives them, with their fallbacks; the 8x14 and 8x19 fonts
// made from the 8x16 ones; user font files; and which font, cell width and aspect win.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "vga/font_file.h"
#include "vga/vga_choices.h"
#include "vga/vga_fonts.h"

namespace {

// Each name goes through FontForSauceName and the result is compared by address with BuiltinFont,
// so the lookup has to hand out the built-in object itself, not an equal copy. The table pins the
// matching rules: case and surrounding spaces are ignored, an IBM name with an unavailable code
// page falls back to 437, an unknown Amiga name to Topaz 1, and other families or an empty name
// give null.
TEST(VgaFonts, SauceNamesFindTheirFontsWithTheFallbacks) {
  const struct {
    const char* sauceName;
    const char* font;  // BuiltinFont's name; nullptr for none
    int height;
  } cases[] = {
      {"IBM VGA", "ibm-vga-437", 16},
      {"IBM VGA 437", "ibm-vga-437", 16},
      {"ibm vga 850", "ibm-vga-850", 16},
      {"  IBM VGA 866 ", "ibm-vga-866", 16},
      {"IBM VGA 720", "ibm-vga-437", 16},  // no font for the code page: the plain name's
      {"IBM VGA MIK", "ibm-vga-437", 16},
      {"IBM VGA50", "ibm-vga50-437", 8},
      {"IBM VGA50 850", "ibm-vga50-437", 8},
      {"IBM EGA", "ibm-ega-437", 14},
      {"IBM EGA 852", "ibm-ega-852", 14},
      {"IBM EGA43", "ibm-ega43-437", 8},
      {"IBM VGA25G", "ibm-vga25g-437", 19},
      {"IBM VGA25G 865", "ibm-vga25g-865", 19},
      {"Amiga Topaz 1", "amiga-topaz-1", 16},
      {"Amiga Topaz 1+", "amiga-topaz-1plus", 16},
      {"Amiga Topaz 2", "amiga-topaz-2", 16},
      {"Amiga Topaz 2+", "amiga-topaz-2plus", 16},
      {"Amiga MicroKnight", "amiga-microknight", 16},
      {"Amiga MicroKnight+", "amiga-microknight-plus", 16},
      {"AMIGA microknight+", "amiga-microknight-plus", 16},
      {"Amiga P0T-NOoDLE", "amiga-p0t-noodle", 16},
      {"Amiga P0T-NOoDLE+", "amiga-p0t-noodle", 16},  // "+" dropped
      {"Amiga mOsOul", "amiga-mosoul", 16},
      {"Amiga mOsOul+", "amiga-mosoul", 16},
      {"Amiga Kickstart", "amiga-topaz-1", 16},  // an unknown Amiga font
      {"Amiga", "amiga-topaz-1", 16},
      {"IBM XGA", nullptr, 0},
      {"C64 PETSCII unshifted", nullptr, 0},
      {"Atari ATASCII", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sauceName);
    const ScreenFont* font = FontForSauceName(c.sauceName);
    if (c.font == nullptr) {
      EXPECT_EQ(font, nullptr);
      continue;
    }
    // Stops the whole test on null, because the lines below dereference the pointer.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, BuiltinFont(c.font));
    EXPECT_EQ(font->height, c.height);
    EXPECT_TRUE(font->IsValid());
  }
  // The code-page fonts differ from code page 437 where the code pages do.
  EXPECT_NE(BuiltinFont("ibm-vga-850")->rows, VgaFont().rows);
  // Both code pages share the ASCII letters, so 'A' must match; the difference found above has to
  // come from other glyphs.
  EXPECT_EQ(BuiltinFont("ibm-vga-850")->Glyph('A')[5], VgaFont().Glyph('A')[5]);
}

TEST(VgaFonts, EveryListedNameFindsAFontOfItsOwn) {
  const std::vector<std::string> names = SauceFontNames();
  // The sum is 52. It is a lower bound, so fonts can be added without touching the test.
  EXPECT_GE(names.size(), 5u + 3 * 13 + 8);  // the kinds, 8x16/8x14/8x19 code pages, Amiga
  for (const std::string& name : names) EXPECT_NE(FontForSauceName(name), nullptr) << name;
}

// The 8x14 and 8x19 fonts keep what makes the 8x16 one work: lines reach the cell edges,
// the half blocks are halves, descenders stay.
TEST(VgaFonts, TheFontsMadeFromTheEightBySixteenKeepLinesBlocksAndDescenders) {
  for (const char* name : {"ibm-ega-437", "ibm-vga25g-437"}) {
    SCOPED_TRACE(name);
    const ScreenFont& font = *BuiltinFont(name);
    const int last = font.height - 1;
    // 0xB3 to 0xDA are the 40 line-drawing glyphs of code page 437.
    for (int code = 0xB3; code <= 0xDA; ++code) {
      // Each line glyph's top and bottom rows are the 8x16's.
      EXPECT_EQ(font.Glyph(code)[0], VgaFont().Glyph(code)[0]) << code;
      EXPECT_EQ(font.Glyph(code)[last], VgaFont().Glyph(code)[15]) << code;
    }
    // The horizontal strokes stand on one row whether or not a glyph reaches the top: ─ ┼ ┐.
    for (int y = 0; y < font.height; ++y) {
      // A full-width stroke is 0xFF in both ─ and ┼, so the two glyphs must have it on the same
      // rows.
      EXPECT_EQ(font.Glyph(0xC4)[y] == 0xFF, font.Glyph(0xC5)[y] == 0xFF) << "row " << y;
      // In ┐ the stroke enters from the left and ends at the vertical line in columns 3-4, which
      // sets columns 0-4: 0xF8.
      EXPECT_EQ(font.Glyph(0xC4)[y] == 0xFF, font.Glyph(0xBF)[y] == 0xF8) << "row " << y;
    }
    int upper = 0, lower = 0;
    for (int y = 0; y < font.height; ++y) {
      EXPECT_EQ(font.Glyph(0xDB)[y], 0xFF);
      // XOR gives 0xFF only if each pixel belongs to exactly one half, so the halves neither
      // overlap nor leave a gap.
      EXPECT_EQ(font.Glyph(0xDC)[y] ^ font.Glyph(0xDF)[y], 0xFF) << "row " << y;
      upper += font.Glyph(0xDF)[y] == 0xFF ? 1 : 0;
      lower += font.Glyph(0xDC)[y] == 0xFF ? 1 : 0;
    }
    // 14 rows must split 7 and 7. 19 is odd and cannot split evenly, so up to 3 rows of difference
    // pass, such as 8 and 11.
    EXPECT_LE(std::abs(upper - lower), font.height == 14 ? 0 : 3);
    // 'g' keeps its descender's last row, 'A' its top.
    int gRows = 0, vgaRows = 0;
    for (int y = 0; y < font.height; ++y) gRows += font.Glyph('g')[y] != 0 ? 1 : 0;
    for (int y = 0; y < 16; ++y) vgaRows += VgaFont().Glyph('g')[y] != 0 ? 1 : 0;
    // Counting the rows with pixels catches both a descender row lost in shrinking to 14 and a row
    // doubled in stretching to 19.
    EXPECT_EQ(gRows, vgaRows);
  }
}

// Builds a PSF1 file: two magic bytes, a mode byte whose value 1 means 512 glyphs, the height,
// then one byte per row.
std::vector<std::uint8_t> Psf1(int height, int glyphs) {
  std::vector<std::uint8_t> bytes{0x36, 0x04, static_cast<std::uint8_t>(glyphs == 512 ? 1 : 0),
                                  static_cast<std::uint8_t>(height)};
  // Every row of glyph n holds n, cut to 8 bits: with 14 rows, bytes 910 to 923 are 0x41. A height
  // of 0 is fine, as the loop then never divides.
  for (int i = 0; i < glyphs * height; ++i) bytes.push_back(static_cast<std::uint8_t>(i / height));
  return bytes;
}

// Works on its own copy of the bytes, which must not be empty.
std::vector<std::uint8_t> WithoutTheLastByte(std::vector<std::uint8_t> bytes) {
  bytes.pop_back();
  return bytes;
}

// Builds a PSF2 file: eight 32-bit header fields, 32 bytes in all, then the glyph rows. A row is
// padded to whole bytes, so 8 pixels take one byte and 9 take two.
std::vector<std::uint8_t> Psf2(int width, int height, int glyphs) {
  const int rowBytes = (width + 7) / 8;
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t field :
       {0x864AB572u, 0u, 32u, 0u, static_cast<std::uint32_t>(glyphs), static_cast<std::uint32_t>(rowBytes * height),
        static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width)}) {
    // The fields are stored low byte first, whatever the host's byte order: the magic becomes 72
    // B5 4A 86.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(field >> shift));
  }
  for (int i = 0; i < glyphs * height * rowBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(i / height));
  return bytes;
}

// Raw files have no header, so their size alone decides: 4096 bytes are 256 glyphs of 16 rows,
// 2048 of 8. A multiple of 256 is not enough, as the 33-row case shows.
TEST(FontFile, PsfAndRawFontsAreReadAndOthersRefusedWithAReason) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int height;  // 0: refused
    const char* why;
  } cases[] = {
      {"PSF1 8x14", Psf1(14, 256), 14, ""},
      {"PSF1 of 512 glyphs", Psf1(16, 512), 16, ""},
      {"PSF1 cut short", WithoutTheLastByte(Psf1(16, 256)), 0, "cut short"},
      {"PSF1 of 0 rows", Psf1(0, 256), 0, "0 rows high"},
      {"PSF2 8x16", Psf2(8, 16, 256), 16, ""},
      {"PSF2 of 512 glyphs", Psf2(8, 8, 512), 8, ""},
      {"PSF2 9 wide", Psf2(9, 16, 256), 0, "9 pixels wide"},
      {"PSF2 of 128 glyphs", Psf2(8, 16, 128), 0, "128 glyphs"},
      {"raw .F16", std::vector<std::uint8_t>(4096, 0x18), 16, ""},
      {"raw .F08", std::vector<std::uint8_t>(2048, 0x18), 8, ""},
      {"raw of 33 rows", std::vector<std::uint8_t>(256 * 33), 0, "neither"},
      {"4000 bytes", std::vector<std::uint8_t>(4000), 0, "neither"},
      {"empty", {}, 0, "neither"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const auto font = FontFromBytes(c.bytes, why);
    if (c.height == 0) {
      EXPECT_EQ(font, nullptr);
      // The table holds only a fragment of the expected reason, so the rest of the message may
      // change.
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      continue;
    }
    ASSERT_NE(font, nullptr) << why;
    EXPECT_EQ(font->height, c.height);
    EXPECT_EQ(font->glyphCount, 256);  // a console font's second half is no attribute's
    EXPECT_TRUE(font->IsValid());
    // The label's first letter selects the expected byte, so raw cases must start with a small
    // 'r'. For PSF, 0x41 in glyph 0x41 shows that the header was skipped by its exact length:
    // reading a 14-row PSF1 from its start would give 0x40.
    EXPECT_EQ(font->Glyph(0x41)[0], c.what[0] == 'r' ? 0x18 : 0x41);
  }
}

TEST(FontFile, GzippedFilesNamesAndMissingFiles) {
  ScratchDirectory dir("zulk-font");
  const std::vector<std::uint8_t> psf = Psf1(14, 256);
  gzFile gz = gzopen(dir.File("font.psf.gz").c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzwrite(gz, psf.data(), static_cast<unsigned>(psf.size()));
  // Closing writes out what zlib still buffers, so it has to come before the file is read back.
  gzclose(gz);
  // 2048 bytes without a header make a raw font of 8 rows.
  dir.Write("FONT.F08", std::string(2048, '\x3C'));
  std::string why;
  const auto gzipped = ReadFontFile(dir.File("font.psf.gz"), why);
  ASSERT_NE(gzipped, nullptr) << why;
  EXPECT_EQ(gzipped->height, 14);
  const auto raw = FontByNameOrFile(dir.File("FONT.F08"), why);
  ASSERT_NE(raw, nullptr) << why;
  EXPECT_EQ(raw->height, 8);
  const auto named = FontByNameOrFile("IBM EGA", why);
  // A known name yields the built-in font itself, not a copy.
  EXPECT_EQ(named.get(), BuiltinFont("ibm-ega-437"));
  EXPECT_EQ(FontByNameOrFile(dir.File("none.f16"), why), nullptr);
  // Checked before the next call, which gets the same string to write its reason into.
  EXPECT_NE(why.find("no font name and no font file"), std::string::npos) << why;
  EXPECT_EQ(FontByNameOrFile(dir.Path().string(), why), nullptr);  // a folder
}

TEST(VgaChoicesTest, AnEmbeddedFontThenTheCommandLineThenSauceThenTheVga) {
  auto embedded = std::make_shared<ScreenFont>();
  embedded->height = 8;
  embedded->rows.assign(256 * 8, 0);
  // A copy has its own address, so the comparison below can tell the command line's font from the
  // built-in EGA one.
  auto chosen = std::make_shared<ScreenFont>(*BuiltinFont("ibm-ega-437"));
  const ScreenFont* topaz = BuiltinFont("amiga-topaz-1");
  const struct {
    const char* what;
    ScreenArtLook art;
    VgaChoices choices;
    const ScreenFont* font;
    int cellWidth;
    bool stretched;
  } cases[] = {
      {"nothing said", {}, {}, &VgaFont(), 8, true},
      {"SAUCE", {nullptr, "Amiga Topaz 1", 9, PixelAspect::Square}, {}, topaz, 9, false},
      {"SAUCE legacy stretch", {nullptr, "IBM VGA", 8, PixelAspect::Stretch}, {}, &VgaFont(), 8, true},
      {"command line over SAUCE",
       {nullptr, "Amiga Topaz 1", 9, PixelAspect::Square},
       {chosen, 8, PixelAspect::Stretch},
       chosen.get(),
       8,
       true},
      {"command line alone", {}, {nullptr, 9, PixelAspect::Square}, &VgaFont(), 9, false},
      {"embedded over all",
       {embedded, "Amiga Topaz 1", 0, PixelAspect::Unsaid},
       {chosen, 0, PixelAspect::Unsaid},
       embedded.get(),
       8,
       true},
      {"unknown name", {nullptr, "C64 PETSCII shifted", 0, PixelAspect::Unsaid}, {}, &VgaFont(), 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The command line's choices are kept globally and VgaLookFor receives only the art, so they
    // must be set before each look is worked out. Width 0 and Unsaid leave the matter to the next
    // source, and in the end to 8 pixels and stretched.
    SetVgaChoices(c.choices);
    const VgaLook look = VgaLookFor(c.art);
    // Compares addresses: the very font object given must be chosen.
    EXPECT_EQ(look.font, c.font);
    EXPECT_EQ(look.cellWidth, c.cellWidth);
    EXPECT_EQ(look.stretched, c.stretched);
  }
  // Puts the global choices back to their defaults, so that tests running later in this process do
  // not inherit the last case's.
  SetVgaChoices({});
}

}  // namespace
