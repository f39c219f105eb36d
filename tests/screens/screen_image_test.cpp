// The compiled-in pictures: their format, the copy into the screen, and the areas of each
// picture that other code writes over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "screens/popup_boxes.h"
#include "screens/screen_image.h"
#include "tests/support/console_fixture.h"

namespace {

// Checks the compiled-in pictures cell by cell, mostly straight from their arrays and without
// drawing them. CharOf and AttrOf turn a 1-based column and row into the two bytes of a cell, and
// ExpectBlank and ExpectText build on them to check runs of cells. The per-picture tests pin the
// areas that other code writes over, so a redrawn picture that moves a window or a legend fails
// here. One test does go through ShowScreenImage, and compares the virtual screen with the picture
// as well as the cursor and colour state around the call.
struct NamedImage {
  const char* name;
  const ScreenImage* image;
};

// The format test and the copy test loop over this table, so a new picture gets those checks only
// once it has a row here.
const NamedImage kImages[] = {
    {"IntroImage", &IntroImage},     {"MenuImage", &MenuImage},       {"ExitImage", &ExitImage},
    {"ModLogoImage", &ModLogoImage}, {"VocLogoImage", &VocLogoImage},
};

// A cell is two bytes, the character and then its attribute. The unsigned return type lets codes
// above 127, such as 0xC9, compare equal to plain integer constants.
std::uint8_t CharOf(const ScreenImage& image, int column, int row) { return image.cells[CellOffset(column, row)]; }
std::uint8_t AttrOf(const ScreenImage& image, int column, int row) { return image.cells[CellOffset(column, row) + 1]; }

// Every cell of columns first..last on `row` is a blank with attribute `attr`.
void ExpectBlank(const ScreenImage& image, int row, int first, int last, std::uint8_t attr) {
  for (int column = first; column <= last; ++column) {
    EXPECT_EQ(CharOf(image, column, row), ' ') << "column " << column << ", row " << row;
    EXPECT_EQ(AttrOf(image, column, row), attr) << "column " << column << ", row " << row;
  }
}

// The text stands at column/row of the picture, every cell in `attr`.
void ExpectText(const ScreenImage& image, int column, int row, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    EXPECT_EQ(CharOf(image, c, row), static_cast<std::uint8_t>(text[i])) << "column " << c << ", row " << row;
    EXPECT_EQ(AttrOf(image, c, row), attr) << "column " << c << ", row " << row;
  }
}

// The mask drops bit 7, the blink bit, and leaves the three background bits: 0x1E gives 1, 0x70
// gives 7 and 0x0F gives 0.
std::uint8_t Background(std::uint8_t attr) { return (attr >> 4) & 7; }

class ScreenImageTest : public ConsoleTest {};

TEST_F(ScreenImageTest, EveryPictureHasTheHeaderAndNoBlinkingCell) {
  for (const NamedImage& named : kImages) {
    SCOPED_TRACE(named.name);
    // Read as little-endian words, these bytes are 80, 25 and 0x0FA0 = 4000, which is 80 * 25
    // cells of two bytes.
    const std::uint8_t header[6] = {80, 0, 25, 0, 0xA0, 0x0F};
    EXPECT_EQ(std::memcmp(named.image->header, header, 6), 0);
    for (int cell = 0; cell < 2000; ++cell) {
      // The odd offset picks the attribute byte. ASSERT leaves the test at the first bad cell,
      // where EXPECT could report up to 2000 of them.
      ASSERT_EQ(named.image->cells[cell * 2 + 1] & 0x80, 0) << "cell " << cell;
    }
  }
}

TEST_F(ScreenImageTest, TheTwoPlaybackScreensAreOnePicture) {
  EXPECT_EQ(std::memcmp(&ModLogoImage, &VocLogoImage, sizeof(ScreenImage)), 0);
}

TEST_F(ScreenImageTest, ShowingCopiesEveryCellAndKeepsCursorAndColours) {
  ShowHelpBox();  // something on the screen that must not survive
  // Position, colour and cursor visibility are set to distinctive values before the loop, so a
  // picture that disturbed one of them would show up below.
  MoveCursor(33, 7);
  SetTextAttribute(0x1E);
  HideCursor();
  for (const NamedImage& named : kImages) {
    SCOPED_TRACE(named.name);
    ShowScreenImage(*named.image);
    EXPECT_EQ(std::memcmp(VirtualScreen().cells.data(), named.image->cells, 4000), 0);
    EXPECT_EQ(CursorColumn(), 33);
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(TextAttribute(), 0x1E);
    EXPECT_FALSE(VirtualScreen().cursorVisible);
  }
  // A write that follows without positioning goes on where the cursor stood.
  WriteString("x");
  EXPECT_EQ(ScreenChar(33, 7), 'x');
  // The attribute comes from SetTextAttribute and not from the picture's cell, so showing a
  // picture leaves the writing colour alone.
  EXPECT_EQ(ScreenAttr(33, 7), 0x1E);
}

TEST_F(ScreenImageTest, IntroKeepsRows18To25BlankWhiteOnBlack) {
  for (int row = 18; row <= 25; ++row) ExpectBlank(IntroImage, row, 1, 80, 0x0F);
  // The logo is drawn above: rows 1-17 are not empty.
  int drawn = 0;
  for (int row = 1; row <= 17; ++row) {
    // The comparison adds 1 for a drawn cell and 0 for a blank. Rows 1 to 17 hold 1360 cells, so
    // the bound of 300 is a loose floor that allows the logo to be retouched.
    for (int column = 1; column <= 80; ++column) drawn += CharOf(IntroImage, column, row) != ' ';
  }
  EXPECT_GT(drawn, 300);
}

TEST_F(ScreenImageTest, MenuKeepsTheListWindowAndItsMarks) {
  for (int row = 16; row <= 21; ++row) {
    // The list window is 12 columns by 6 rows. Only the background has to be black here; the
    // foreground of these blanks is left open.
    for (int column = 10; column <= 21; ++column) {
      EXPECT_EQ(CharOf(MenuImage, column, row), ' ') << column << "," << row;
      EXPECT_EQ(Background(AttrOf(MenuImage, column, row)), 0) << column << "," << row;
    }
  }
  // The marks stand on the first list row, two columns outside the window on either side: 10 - 2 =
  // 8 and 21 + 2 = 23.
  EXPECT_EQ(CharOf(MenuImage, 8, 16), '>');
  EXPECT_EQ(CharOf(MenuImage, 23, 16), '<');
}

TEST_F(ScreenImageTest, MenuKeepsTheDescriptionWindowsOnTheGreyGround) {
  for (int column = 28; column <= 73; ++column) {
    EXPECT_EQ(CharOf(MenuImage, column, 17), ' ') << column;
    EXPECT_EQ(Background(AttrOf(MenuImage, column, 17)), 0) << column;
  }
  // The window on row 19 is 20 columns wide, against 46 on row 17. The rest of row 19 is not
  // checked.
  for (int column = 28; column <= 47; ++column) {
    EXPECT_EQ(CharOf(MenuImage, column, 19), ' ') << column;
    EXPECT_EQ(Background(AttrOf(MenuImage, column, 19)), 0) << column;
  }
  // Grey bands above, between and below the windows, and the named line of row 21.
  for (int row : {16, 18, 20, 21}) {
    for (int column = 28; column <= 73; ++column) {
      EXPECT_EQ(Background(AttrOf(MenuImage, column, row)), 7) << column << "," << row;
    }
  }
  int lettersOnRow21 = 0;
  for (int column = 28; column <= 73; ++column) lettersOnRow21 += CharOf(MenuImage, column, 21) != ' ';
  EXPECT_GT(lettersOnRow21, 10);
}

TEST_F(ScreenImageTest, MenuKeyLegendIsDarkGreyAtItsColumns) {
  const char* legend[] = {"[F1]", "[F2]", "[F3]", "[F4]", "[F5]", "[F6]", "[F7]", "[F8]", "[F9]", "[F10]"};
  // A four-character label and its gap take five columns, so [F1] starts at 7 and [F10] at 7 + 5 *
  // 9 = 52, ending at 56.
  for (int i = 0; i < 10; ++i) ExpectText(MenuImage, 7 + 5 * i, 24, legend[i], 0x08);
  ExpectText(MenuImage, 60, 24, "VOC/MOD", 0x08);
  ExpectText(MenuImage, 69, 24, "PCX/GIF", 0x08);
  // The menu lights "[F1] [F2] ..." as one string: the gaps must be single spaces.
  ExpectText(MenuImage, 7, 24, "[F1] [F2] [F3] [F4] [F5] [F6] [F7] [F8] [F9] [F10]", 0x08);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(CharOf(MenuImage, column, 25), ' ') << column;
    EXPECT_EQ(Background(AttrOf(MenuImage, column, 25)), 0) << column;
  }
}

TEST_F(ScreenImageTest, MenuTitleIsInBluesAndCyans) {
  for (int row = 1; row <= 13; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // A blank shows no foreground, so its colour number is not held to the palette.
      if (CharOf(MenuImage, column, row) == ' ') continue;
      // The low four bits are the foreground: 1 and 9 are the dark and light blue, 3 and 11 the
      // dark and light cyan.
      const int fg = AttrOf(MenuImage, column, row) & 15;
      EXPECT_TRUE(fg == 1 || fg == 9 || fg == 3 || fg == 11) << column << "," << row << " colour " << fg;
    }
  }
}

TEST_F(ScreenImageTest, ExitHasItsFramedPanelNameAndPressAnyKeyLine) {
  // The expected attribute is read from the row's own first cell, so the row must be uniform
  // without a particular colour being fixed.
  ExpectBlank(ExitImage, 1, 1, 80, AttrOf(ExitImage, 1, 1));
  ExpectBlank(ExitImage, 25, 1, 80, AttrOf(ExitImage, 1, 25));
  EXPECT_EQ(Background(AttrOf(ExitImage, 1, 1)), 0);
  // The frame: corners at columns 1 and 79 of rows 2 and 22, on the light grey ground.
  EXPECT_EQ(CharOf(ExitImage, 1, 2), 0xC9);
  // The four codes are the double-line corners of the DOS character set, so the frame is 79
  // columns wide and leaves column 80 outside.
  EXPECT_EQ(CharOf(ExitImage, 79, 2), 0xBB);
  EXPECT_EQ(CharOf(ExitImage, 1, 22), 0xC8);
  EXPECT_EQ(CharOf(ExitImage, 79, 22), 0xBC);
  for (int row = 2; row <= 22; ++row) {
    EXPECT_EQ(Background(AttrOf(ExitImage, 1, row)), 7) << row;
    EXPECT_EQ(Background(AttrOf(ExitImage, 79, row)), 7) << row;
  }
  ExpectText(ExitImage, 22, 23, "Z U L K   -   V E L M A R C H   1 9 9 3", 0x0C);
  ExpectText(ExitImage, 28, 24, "Press any key to leave the viewer", 0x0F);
  // Column 24 lies four columns before the text, which starts at 28. Its attribute alone is fixed,
  // not its character.
  EXPECT_EQ(AttrOf(ExitImage, 24, 24), 0x02);
}

TEST_F(ScreenImageTest, LogoHasItsRuleOnRow21AndBlankRowsAround) {
  for (int row : {20, 22, 23, 24, 25}) ExpectBlank(ModLogoImage, row, 1, 80, AttrOf(ModLogoImage, 1, row));
  EXPECT_EQ(Background(AttrOf(ModLogoImage, 1, 20)), 0);
  std::string rule;
  // Columns are appended from 1 upwards, so string index i is column i + 1, and substr(70) below
  // covers columns 71 to 80.
  for (int column = 1; column <= 80; ++column) rule += static_cast<char>(CharOf(ModLogoImage, column, 21));
  EXPECT_NE(rule.find("Z  U  L  K"), std::string::npos);
  EXPECT_EQ(rule.substr(0, 10), std::string(10, '\xC4'));
  EXPECT_EQ(rule.substr(70), std::string(10, '\xC4'));
}

}  // namespace
