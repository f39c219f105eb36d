// End to end in a terminal: art as its makers saved it. The menu names the maker of an item
// the catalogue does not describe; iCE art's bright backgrounds reach
// the terminal as bright colours that do not blink; 132-column art is shown whole in a
// 132-column terminal and panned with Right in an 80-column one; a UTF-8 copy of box art
// shows the very cells of its code page 437 original.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/cp437.h"
#include "tests/e2e/harness/catalogue_file.h"
#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/sauce_builder.h"

namespace {

const std::string ESC = "\x1b";

// A pack of the given art files, listed in that order, with no descriptions of its own.
void WritePack(const ScratchPack& pack, const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<CatalogueFileEntry> items;
  for (const auto& [name, bytes] : files) {
    pack.WriteFile(name, bytes);
    items.push_back({name, "", ""});
  }
  pack.WriteFile("ZUL.DAT", CatalogueFile(items));
}

// Opens the selected item at the start speed (timed) and waits for its "End of File".
::testing::AssertionResult ShowToTheEnd(TerminalSession& s) {
  s.Press(Key::Enter);
  if (!s.WaitForScreenText("End of File") || !s.WaitIdle()) {
    return ::testing::AssertionFailure() << "no end of file\n" << s.Dump();
  }
  return ::testing::AssertionSuccess();
}

SauceFields Flags(std::uint16_t width, std::uint8_t flags) {
  SauceFields fields;
  fields.tInfo1 = width;
  fields.flags = flags;
  return fields;
}

// Row 1 of wide art: a letter for each column, so every column can be told by its glyph.
std::string WideRow(int columns) {
  std::string row;
  for (int i = 0; i < columns; ++i) row += static_cast<char>(i % 10 == 9 ? '0' + (i / 10) % 10 : 'a' + i % 26);
  return row;
}

}  // namespace

TEST(E2eSauce, IceBackgroundsAreBrightAndDoNotBlink) {
  ScratchPack pack;
  const std::string art = ESC + "[2J" + ESC + "[0;5;44;33mBRIGHT" + ESC + "[0m\r\n";
  SauceFields made = Flags(80, 0x01);
  made.title = "Glow in the Dark";
  made.author = "Quill";
  made.group = "Fern";
  WritePack(pack, {{"ICE.ANS", WithSauce(art, made)}, {"BLINK.ANS", WithSauce(art, Flags(80, 0x00))}});
  auto s = Launch(pack);
  ASSERT_TRUE(ReachMenu(*s));
  // The catalogue says nothing of the item, so the menu tells what its record says.
  EXPECT_EQ(s->Text(28, 17, 16), "Glow in the Dark") << s->Dump();
  EXPECT_EQ(s->Text(28, 19, 10), "Quill/Fern");
  ASSERT_TRUE(ShowToTheEnd(*s));
  TerminalCell cell = s->Cell(1, 1);
  EXPECT_EQ(cell.glyph, "B") << s->Dump();
  EXPECT_EQ(cell.background, 9) << s->Dump();  // light blue, not blue
  EXPECT_EQ(cell.foreground, 6);
  EXPECT_FALSE(cell.blink);

  // The same art without the flag blinks, as art always did.
  s->Type("x");
  ASSERT_TRUE(s->WaitForText(31, 25, "Display Speed:")) << s->Dump();
  s->Press(Key::Down);
  ASSERT_TRUE(s->WaitIdle());
  ASSERT_TRUE(ShowToTheEnd(*s));
  cell = s->Cell(1, 1);
  EXPECT_EQ(cell.background, 1) << s->Dump();
  EXPECT_TRUE(cell.blink);
}

TEST(E2eSauce, AnEightColourTerminalShowsIceArtWithoutBlinkOnTheDarkBackground) {
  ScratchPack pack;
  WritePack(pack, {{"ICE.ANS", WithSauce(ESC + "[2J" + ESC + "[0;5;44;33mBRIGHT\r\n", Flags(80, 0x01))}});
  SessionOptions options;
  options.workingDirectory = pack.Path();
  options.environment["TERM"] = "xterm";  // 8 colours: no bright backgrounds to give
  TerminalSession s(options);
  ASSERT_TRUE(ReachMenu(s));
  ASSERT_TRUE(ShowToTheEnd(s));
  const TerminalCell cell = s.Cell(1, 1);
  EXPECT_EQ(cell.glyph, "B") << s.Dump();
  EXPECT_EQ(cell.background, 1) << s.Dump();
  EXPECT_FALSE(cell.blink);
}

TEST(E2eSauce, WideArtIsWholeInAWideTerminalAndPannedInAnEightyColumnOne) {
  ScratchPack pack;
  const std::string row = WideRow(132);
  // Row 1 fills all 132 columns and wraps there; "next" starts row 2.
  WritePack(pack, {{"WIDE.ANS", WithSauce(ESC + "[2J" + row + "next\r\n", Flags(132, 0))}});
  {
    auto s = Launch(pack, {}, {}, 25, 132);
    ASSERT_TRUE(ReachMenu(*s, AnswerNo, 26));
    ASSERT_TRUE(ShowToTheEnd(*s));
    EXPECT_EQ(s->RowText(1), row) << s->Dump();
    EXPECT_EQ(s->Text(1, 2, 4), "next");
  }
  auto s = Launch(pack, {}, {}, 25, 80);
  ASSERT_TRUE(ReachMenu(*s));
  ASSERT_TRUE(ShowToTheEnd(*s));
  EXPECT_EQ(s->RowText(1), row.substr(0, 80)) << s->Dump();
  EXPECT_TRUE(s->ScreenContains("◄ 1-80 of 132 ►")) << s->Dump();
  s->Press(Key::Right);
  ASSERT_TRUE(s->WaitForScreenText("◄ 9-88 of 132 ►")) << s->Dump();
  EXPECT_EQ(s->RowText(1), row.substr(8, 80)) << s->Dump();  // column 81 is in view, at 73
  for (int i = 0; i < 6; ++i) s->Press(Key::Right);
  ASSERT_TRUE(s->WaitForScreenText("◄ 53-132 of 132 ►")) << s->Dump();  // stops at the last column
  EXPECT_EQ(s->RowText(1), row.substr(52, 80));
  s->Press(Key::Left);
  ASSERT_TRUE(s->WaitForScreenText("◄ 45-124 of 132 ►")) << s->Dump();
  // Any other key ends the display; the menu is 80 columns again.
  s->Type("x");
  ASSERT_TRUE(s->WaitForText(31, 25, "Display Speed:")) << s->Dump();
  EXPECT_FALSE(s->ScreenContains("of 132")) << s->Dump();
}

TEST(E2eSauce, AUtf8CopyShowsTheCellsOfItsOriginal) {
  std::string box = ESC + "[2J" + ESC + "[1;36m\xc9" + std::string(20, '\xcd') + "\xbb\r\n";
  box += "\xba" + ESC + "[0;44m\xb0\xb1\xb2\xdb Caf\x82 \xdb\xb2\xb1\xb0" + ESC + "[1;36m\xba\r\n";
  box += "\xc8" + std::string(20, '\xcd') + "\xbc" + ESC + "[0m\r\n";
  std::string utf8;  // as iconv makes it: control codes and ASCII stay
  for (unsigned char byte : box) AppendUtf8(utf8, byte < 0x80 ? byte : Cp437ToUnicode(byte));
  ScratchPack pack;
  WritePack(pack, {{"BOX.ANS", box}, {"BOXUTF8.ANS", utf8}});
  auto s = Launch(pack);
  ASSERT_TRUE(ReachMenu(*s));
  ASSERT_TRUE(ShowToTheEnd(*s));
  std::vector<TerminalCell> original;
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 80; ++column) original.push_back(s->Cell(column, row));
  }
  EXPECT_EQ(s->Text(1, 1, 22), "╔════════════════════╗");
  s->Type("x");
  ASSERT_TRUE(s->WaitForText(31, 25, "Display Speed:")) << s->Dump();
  s->Press(Key::Down);
  ASSERT_TRUE(s->WaitIdle());
  ASSERT_TRUE(ShowToTheEnd(*s));
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const TerminalCell& want = original[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
      const TerminalCell got = s->Cell(column, row);
      ASSERT_TRUE(got.LooksLike(want.glyph, want.foreground, want.background, want.blink))
          << "column " << column << " row " << row << "\n"
          << s->Dump();
    }
  }
}
