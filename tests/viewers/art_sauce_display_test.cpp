// Art and text files as their makers saved them, through the ANSI display and the text
// viewer: the SAUCE record and comments never shown, UTF-8 copies shown as the originals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ansi_driver.h"
#include "console/cp437.h"
#include "console/screen_buffer.h"
#include "console/standard_channels.h"
#include "console/text_console.h"
#include "tests/support/console_fixture.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"
#include "viewers/ansi_display.h"
#include "viewers/text_viewer.h"

namespace {

const std::string ESC = "\x1b";

// What a converter such as iconv makes of a code page 437 file: control codes and ASCII
// stay, the rest becomes the characters the code page shows.
std::string Utf8CopyOf(const std::string& cp437) {
  std::string utf8;
  for (unsigned char byte : cp437) AppendUtf8(utf8, byte < 0x80 ? byte : Cp437ToUnicode(byte));
  return utf8;
}

// Characters of a UTF-8 string (all of them below U+10000 here).
std::size_t Cp437Length(const std::string& utf8) {
  std::u32string characters;
  DecodeUtf8(utf8, characters);
  return characters.size();
}

bool ScreenShows(const std::string& text) {
  for (const std::string& row : ScreenRows()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// A box of double lines with shading inside, in code page 437.
const std::string kBoxArt = ESC + "[2J" + ESC + "[1;33m\xc9\xcd\xcd\xcd\xcd\xbb\r\n\xba\xb0\xb1\xb2\xdb\xba\r\n" +
                            "\xc8\xcd\xcd\xcd\xcd\xbc" + ESC + "[0m\r\n";

class ArtSauceDisplayTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ResetAnsiDriver();
  }
  void TearDown() override {
    AttachStandardInput();
    AttachStandardOutput();
    ConsoleTest::TearDown();
  }

  // The cells the paged display leaves for `bytes`.
  std::vector<std::uint8_t> ShownCells(const std::string& bytes) {
    dir.Write("ART.ANS", bytes);
    ScreenClear(0x07);
    ScreenSetCursor(1, 1);
    keys.Push({'x'});
    ShowAnsiPaged("ART.ANS");
    return {VirtualScreen().cells.begin(), VirtualScreen().cells.end()};
  }

  TempDirectory dir;
};

}  // namespace

TEST_F(ArtSauceDisplayTest, TheRecordAndCommentsNeverShowAsArt) {
  SauceFields fields;
  fields.title = "TITLE OF THE PIECE";
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"after a Ctrl-Z", WithSauce("Art\r\n", fields, {"A COMMENT LINE"})},
      {"without the Ctrl-Z", "Art\r\n" + MakeSauceComments({"A COMMENT LINE"}) + MakeSauceRecord([&] {
                               SauceFields f = fields;
                               f.comments = 1;
                               return f;
                             }())},
      {"without a line end before the record", "Art" + MakeSauceRecord(fields)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShownCells(c.file);
    EXPECT_TRUE(ScreenShows("Art"));
    EXPECT_TRUE(ScreenShows("End of File"));
    for (const char* hidden : {"SAUCE", "COMNT", "A COMMENT", "TITLE"}) EXPECT_FALSE(ScreenShows(hidden)) << hidden;
  }
}

TEST_F(ArtSauceDisplayTest, AFileOfOnlyARecordShowsNothingOfIt) {
  const std::vector<std::uint8_t> empty = ShownCells("");
  EXPECT_EQ(ShownCells(MakeSauceRecord({})), empty);
}

TEST_F(ArtSauceDisplayTest, AUtf8CopyShowsTheSameCellsAsItsCodePage437Original) {
  const std::vector<std::uint8_t> original = ShownCells(kBoxArt);
  EXPECT_EQ(ShownCells(Utf8CopyOf(kBoxArt)), original);
  EXPECT_EQ(ScreenText(1, 2, 6), "║░▒▓█║");  // the original is in the cells too
}

TEST_F(ArtSauceDisplayTest, TheTextViewerShowsNeitherRecordNorMojibake) {
  const struct {
    std::string file;
    std::string row1, row2;
  } cases[] = {
      {Utf8CopyOf("\xc4\xc4 Caf\x82 \xc4\xc4\r\nsecond\r\n"), "── Café ──", "second"},
      {"signed text" + MakeSauceRecord({}), "signed text", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row1);
    dir.Write("INFO.NFO", c.file);
    ScreenClear(0x07);
    EXPECT_THROW(ViewTextFile("INFO.NFO"), KeysExhausted);  // looked at while it is open
    EXPECT_EQ(ScreenRowText(1), c.row1 + std::string(80 - Cp437Length(c.row1), ' '));
    EXPECT_EQ(ScreenRowText(2).substr(0, c.row2.size()), c.row2);
    EXPECT_FALSE(ScreenShows("SAUCE"));
  }
}
