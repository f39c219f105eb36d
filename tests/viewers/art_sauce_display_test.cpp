// Art and text files as their makers saved them, through the ANSI display and the text
// viewer: the SAUCE record and comments never shown, UTF-8 copies shown as the originals.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "art/art_file.h"
#include "console/ansi_driver.h"
#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "console/standard_channels.h"
#include "console/text_console.h"
#include "tests/support/console_fixture.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"
#include "viewers/ansi_display.h"
#include "vga/vga_choices.h"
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

namespace {

// Keys handed out one code per read, each read noting the screen's width, view column and
// iCE mode as they were while the display waited.
class ScreenWatchingKeys : public KeySource {
 public:
  struct Seen {
    int columns, viewColumn;
    bool ice;
    bool operator==(const Seen&) const = default;
  };
  explicit ScreenWatchingKeys(std::vector<std::uint8_t> codes) : codes_(codes.begin(), codes.end()) {}
  void Fetch(int, int, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    breakPressed = false;
    if (codes_.empty()) throw KeysExhausted{};
    const ScreenBuffer& screen = VirtualScreen();
    seen.push_back({screen.columns, screen.viewColumn, screen.iceColors});
    out.push_back(codes_.front());
    codes_.pop_front();
  }
  std::vector<Seen> seen;

 private:
  std::deque<std::uint8_t> codes_;
};

SauceFields Wide(int columns, std::uint8_t flags = 0) {
  SauceFields fields;
  fields.tInfo1 = static_cast<std::uint16_t>(columns);
  fields.flags = flags;
  return fields;
}

}  // namespace

TEST_F(ArtSauceDisplayTest, WideArtHasItsWidthAndLeftRightMoveTheWindow) {
  const std::string row(132, '#');
  dir.Write("WIDE.ANS", WithSauce(ESC + "[2J" + row + "end\r\n", Wide(132)));
  // Right 8 times (in steps of 8, stopping at column 53), Left, then F1, which ends the
  // wait as one key.
  std::vector<std::uint8_t> codes;
  for (int i = 0; i < 8; ++i) codes.insert(codes.end(), {0, ScanCode::Right});
  codes.insert(codes.end(), {0, ScanCode::Left, 0, ScanCode::F1});
  ScreenWatchingKeys watching(codes);
  SetKeySource(&watching);
  ShowAnsiPaged("WIDE.ANS");
  using Seen = ScreenWatchingKeys::Seen;
  const std::vector<Seen> expected = {{132, 1, false},  {132, 1, false},  {132, 9, false},  {132, 9, false},
                                      {132, 17, false}, {132, 17, false}, {132, 25, false}, {132, 25, false},
                                      {132, 33, false}, {132, 33, false}, {132, 41, false}, {132, 41, false},
                                      {132, 49, false}, {132, 49, false}, {132, 53, false}, {132, 53, false},
                                      {132, 53, false}, {132, 53, false}, {132, 45, false}, {132, 45, false}};
  EXPECT_EQ(watching.seen, expected);
  // The art wrapped at 132, not at 80; afterwards the screen is 80 columns again.
  EXPECT_EQ(ScreenColumns(), kScreenColumns);
  EXPECT_EQ(ScreenText(1, 2, 3), "end");
  SetKeySource(&keys);
}

TEST_F(ArtSauceDisplayTest, IceArtShowsBrightBackgroundsForItsDisplayOnly) {
  for (const bool ice : {true, false}) {
    SCOPED_TRACE(ice);
    dir.Write("ICE.ANS", WithSauce(ESC + "[5;44mbright\r\n", Wide(80, ice ? 0x01 : 0x00)));
    ScreenWatchingKeys watching({'x'});
    SetKeySource(&watching);
    ShowAnsiPaged("ICE.ANS");
    EXPECT_EQ(watching.seen, (std::vector<ScreenWatchingKeys::Seen>{{80, 1, ice}}));
    EXPECT_FALSE(VirtualScreen().iceColors);
    SetKeySource(&keys);
  }
}

TEST_F(ArtSauceDisplayTest, LeftAndRightOverNarrowArtAreKeysAsBefore) {
  dir.Write("NARROW.ANS", WithSauce("narrow\r\n", Wide(80)));
  keys.PushExtended(ScanCode::Right);
  ShowAnsiPaged("NARROW.ANS");
  // The 0 answered "End of File"; the scan code is left for the menu.
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), ScanCode::Right);
}

TEST_F(ArtSauceDisplayTest, AtPauseLeftAndRightMoveTheWindowAndTheNextKeyGoesOn) {
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  dir.Write("TALL.ANS", WithSauce(lines, Wide(160)));
  // At "Pause": Right, Right, then a key that shows the next page; at "End of File": Left.
  ScreenWatchingKeys watching({0, ScanCode::Right, 0, ScanCode::Right, ' ', 0, ScanCode::Left, 'x'});
  SetKeySource(&watching);
  ShowAnsiPaged("TALL.ANS");
  using Seen = ScreenWatchingKeys::Seen;
  const std::vector<Seen> expected = {{160, 1, false},  {160, 1, false},  {160, 9, false},  {160, 9, false},
                                      {160, 17, false}, {160, 17, false}, {160, 17, false}, {160, 9, false}};
  EXPECT_EQ(watching.seen, expected);
  EXPECT_TRUE(ScreenShows("line 30"));
  SetKeySource(&keys);
}

// What SAUCE asks of a pixel display is on the screen while the art is, and gone after.
TEST_F(ArtSauceDisplayTest, TheFontLetterSpacingAndAspectSauceAsksForHoldWhileTheArtIsShown) {
  const struct {
    std::uint8_t flags;
    const char* font;
    int letterSpacing;
    PixelAspect aspect;
  } cases[] = {
      {0x00, "IBM VGA", 0, PixelAspect::Unsaid},
      {0x02, "IBM VGA", 8, PixelAspect::Unsaid},
      {0x04 | 0x10, "Amiga Topaz 1", 9, PixelAspect::Square},
      {0x01 | 0x08, "IBM VGA50", 0, PixelAspect::Stretch},
      {0x06 | 0x18, "", 0, PixelAspect::Unsaid},  // the values no one defined
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int{c.flags});
    SauceFields fields;
    fields.flags = c.flags;
    fields.font = c.font;
    dir.Write("ART.ANS", kBoxArt + "\x1a" + MakeSauceRecord(fields));
    {
      const ArtScreenMode mode(InspectArtFile("ART.ANS"));
      const ScreenArtLook& look = VirtualScreen().artLook;
      EXPECT_EQ(look.fontName, c.font);
      EXPECT_EQ(look.letterSpacing, c.letterSpacing);
      EXPECT_EQ(look.aspect, c.aspect);
      EXPECT_EQ(look.font, nullptr);
    }
    EXPECT_EQ(VirtualScreen().artLook, ScreenArtLook{});
  }
}

namespace {

// A space at each "Pause", x at "End of File"; each read notes the screen's rows and the
// text on them as they were while the display waited.
class RowWatchingKeys : public KeySource {
 public:
  struct Seen {
    int rows;
    std::string bottom, aboveSpacer;  // the last row and the one above the blank spacer
  };
  void Fetch(int, int, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    breakPressed = false;
    if (seen.size() > 10) throw KeysExhausted{};
    const int rows = ScreenRowCount();
    seen.push_back({rows, ScreenText(1, rows, 11), ScreenText(1, rows - 2, 7)});
    out.push_back(seen.back().bottom == "End of File" ? 'x' : ' ');
  }
  std::vector<Seen> seen;
};

}  // namespace

// Art in the VGA's 8x8 font (by SAUCE or --font) gets the 80x50 screen, the EGA's 80x43,
// through a PATH: the pause comes after a screenful of that height. A pack started as its
// own viewer keeps 80x25.
TEST_F(ArtSauceDisplayTest, TallFontsArtHasTheRowsOfItsTextModeThroughAPath) {
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += "line " + std::to_string(i) + "\r\n";
  const struct {
    const char* sauceFont;
    int chosenRows;  // what --font's name asks; 0 for no --font
    AnsiRules rules;
    int rows;
  } cases[] = {
      {"IBM VGA50", 0, AnsiRules::ArtEditors, 50},
      {"IBM EGA43", 0, AnsiRules::ArtEditors, 43},
      {"IBM VGA", 50, AnsiRules::ArtEditors, 50},  // --font "IBM VGA50" over the record
      {"IBM VGA50", 25, AnsiRules::ArtEditors, 25},  // --font "IBM VGA" over the record
      {"IBM VGA50", 0, AnsiRules::AnsiSys, 25},
      {"IBM VGA", 0, AnsiRules::ArtEditors, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sauceFont << ", chosen " << c.chosenRows << ", rows " << c.rows);
    SauceFields fields;
    fields.font = c.sauceFont;
    dir.Write("TALL.ANS", WithSauce(lines, fields));
    SetAnsiRules(c.rules);
    VgaChoices choices;
    choices.textRows = c.chosenRows;
    SetVgaChoices(choices);
    ScreenClear(0x07);
    ScreenSetCursor(1, 1);
    RowWatchingKeys watching;
    SetKeySource(&watching);
    ShowAnsiPaged("TALL.ANS");
    ASSERT_EQ(watching.seen.size(), c.rows == 25 ? 3u : 2u);
    // At "Pause": a screenful less one row written, the spacer row, "Pause" on the last row.
    EXPECT_EQ(watching.seen[0].rows, c.rows);
    EXPECT_EQ(watching.seen[0].bottom, "Pause      ");
    EXPECT_EQ(watching.seen[0].aboveSpacer, "line " + std::to_string(c.rows - 1));
    EXPECT_EQ(watching.seen.back().rows, c.rows);
    EXPECT_EQ(watching.seen.back().bottom, "End of File");
    EXPECT_EQ(watching.seen.back().aboveSpacer, "line 59");
    // The menu's screen again.
    EXPECT_EQ(ScreenRowCount(), kScreenRows);
    SetKeySource(&keys);
  }
  SetVgaChoices({});
  SetAnsiRules(AnsiRules::AnsiSys);
}
