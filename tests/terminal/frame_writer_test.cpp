#include "terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/palette_query.h"

namespace {

TerminalStrings Xterm() {
  TerminalStrings s;
  s.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  s.columnAddress = "\x1b[%i%p1%dG";
  s.cursorForward = "\x1b[%p1%dC";
  s.scrollRegion = "\x1b[%i%p1%d;%p2%dr";
  s.scrollForward = "\n";
  s.clearToLineEnd = "\x1b[K";
  s.clearScreen = "\x1b[H\x1b[2J";
  s.carriageReturn = "\r";
  s.cursorDown = "\n";
  s.repeatGlyph = "%p1%c\x1b[%p2%{1}%-%db";
  s.backColorErase = true;
  s.wrapWaits = true;
  return s;
}

// A terminal whose cursor is addressed after the last column, and that has no repeat.
TerminalStrings OldTerminal() {
  TerminalStrings s = Xterm();
  s.repeatGlyph.clear();
  s.wrapWaits = false;
  return s;
}

TerminalPen Pen(int fg, int bg, bool bold = false, bool blink = false) {
  TerminalPen p;
  p.foreground = TerminalColor::Index(fg);
  p.background = TerminalColor::Index(bg);
  p.bold = bold;
  p.blink = blink;
  return p;
}

std::vector<TerminalCell> Text(const std::string& text, const TerminalPen& pen) {
  std::vector<TerminalCell> cells;
  for (char c : text) cells.push_back({static_cast<char32_t>(c), pen});
  return cells;
}

}  // namespace

TEST(PenChange, SendsOnlyWhatChangedInOneSequence) {
  TerminalPen rgb = Pen(1, 4);
  rgb.foreground = TerminalColor::Rgb(0x123456);
  struct Case {
    TerminalPen from;
    bool known;
    TerminalPen to;
    std::string sgr;
  } cases[] = {
      {Pen(7, 0), true, Pen(7, 0), ""},
      {Pen(7, 0), false, Pen(7, 0), "\x1b[0;37;40m"},
      {Pen(7, 0), true, Pen(15, 0), "\x1b[97m"},
      {Pen(7, 0), true, Pen(7, 12), "\x1b[104m"},
      {Pen(7, 0), true, Pen(11, 1), "\x1b[93;41m"},
      {Pen(7, 0), true, Pen(200, 17), "\x1b[38;5;200;48;5;17m"},
      {Pen(1, 4), true, rgb, "\x1b[38;2;18;52;86m"},
      {Pen(7, 0), true, Pen(7, 0, false, true), "\x1b[5m"},
      // Something going off resets, and then all of the new pen.
      {Pen(7, 0, false, true), true, Pen(2, 0), "\x1b[0;32;40m"},
      {Pen(7, 0, true), true, Pen(7, 0), "\x1b[0;37;40m"},
      {TerminalPen{}, true, Pen(7, 0), "\x1b[37;40m"},
  };
  for (const Case& c : cases) EXPECT_EQ(PenChange(c.from, c.known, c.to), c.sgr);
}

TEST(FrameWriter, SendsOnlyTheCellsThatDifferWithShortGapsWrittenOver) {
  FrameWriter writer(Xterm());
  writer.Reset(25, 80);
  const auto row = Text("Hello there, world", Pen(7, 0));
  writer.PutRow(2, 10, row.data(), static_cast<int>(row.size()));
  EXPECT_EQ(writer.Take(), "\x1b[3;11H\x1b[0;37;40mHello there, world");
  writer.PutRow(2, 10, row.data(), static_cast<int>(row.size()));
  EXPECT_EQ(writer.Take(), "");
  auto changed = Text("Jello there, World", Pen(7, 0));
  changed[1].pen = Pen(15, 0);
  writer.PutRow(2, 10, changed.data(), static_cast<int>(changed.size()));
  // J and e: two cells apart from the rest; the gap to W is too long to write over.
  EXPECT_EQ(writer.Take(), "\x1b[11GJ\x1b[97me\x1b[24G\x1b[37mW");
  const auto moved = Text("Jollo!there", Pen(7, 0));
  writer.PutRow(2, 10, moved.data(), 11);
  // The gap "llo" between the changes is known cells in the pen's grey: written over.
  EXPECT_EQ(writer.Take(), "\x1b[12Gollo!");
  // Further along the row a step forward is shorter than the column's address.
  writer.PutRow(5, 50, Text("x      y", Pen(7, 0)).data(), 8);
  writer.Take();
  writer.PutRow(5, 50, Text("X      Y", Pen(7, 0)).data(), 8);
  EXPECT_EQ(writer.Take(), "\x1b[51GX\x1b[6CY");

}

TEST(FrameWriter, ABlankEndReachingTheEdgeIsOneEraseAndScrollsMoveWhatIsKnown) {
  FrameWriter writer(Xterm());
  writer.Reset(4, 10);
  writer.Clear(Pen(7, 0));
  EXPECT_EQ(writer.Take(), "\x1b[0;37;40m\x1b[H\x1b[2J");
  auto row = Text("ab        ", Pen(7, 4));
  writer.PutRow(3, 0, row.data(), 10);
  EXPECT_EQ(writer.Take(), "\x1b[4;1H\x1b[44mab\x1b[K");
  // The whole terminal: a line feed at its bottom, no region, no pen for the new row.
  ASSERT_TRUE(writer.ScrollUp(0, 3, 1));
  EXPECT_EQ(writer.Take(), "\r\n");
  // The row moved up is known: nothing to send for it; the new bottom row is blank in the
  // pen the terminal had, so only its paper is changed.
  writer.PutRow(2, 0, row.data(), 10);
  const auto blank = Text("          ", Pen(7, 0));
  writer.PutRow(3, 0, blank.data(), 10);
  EXPECT_EQ(writer.Take(), "\x1b[40m\x1b[K");
  ASSERT_TRUE(writer.ScrollUp(0, 3, 1));
  writer.PutRow(3, 0, blank.data(), 10);
  EXPECT_EQ(writer.Take(), "\n");
  // Told what the new row should show, the pen takes its paper first: nothing after.
  writer.PutRow(3, 0, row.data(), 10);
  writer.Take();
  const TerminalCell paper{U' ', Pen(7, 0)};
  ASSERT_TRUE(writer.ScrollUp(0, 3, 1, &paper));
  writer.PutRow(3, 0, blank.data(), 10);
  EXPECT_EQ(writer.Take(), "\x1b[40m\r\n");
  // Part of it: the region set around the line feed, and set back.
  ASSERT_TRUE(writer.ScrollUp(1, 3, 2));
  EXPECT_EQ(writer.Take(), "\x1b[2;4r\x1b[4;1H\n\n\x1b[1;4r");
  TerminalStrings noRegion = Xterm();
  noRegion.scrollRegion.clear();
  FrameWriter plain(noRegion);
  plain.Reset(4, 10);
  EXPECT_FALSE(plain.ScrollUp(0, 3, 1));
  EXPECT_EQ(plain.Take(), "");
}

TEST(FrameWriter, TheLastColumnLeavesTheCursorToBeAddressedAndForgetSendsAllAgain) {
  FrameWriter writer(OldTerminal());
  writer.Reset(2, 4);
  const auto row = Text("wxyz", Pen(7, 0));
  writer.PutRow(0, 0, row.data(), 4);
  writer.MoveCursor(0, 3);
  EXPECT_EQ(writer.Take(), "\x1b[1;1H\x1b[0;37;40mwxyz\x1b[1;4H");
  writer.Forget();
  writer.PutRow(0, 0, row.data(), 4);
  EXPECT_EQ(writer.Take(), "\x1b[1;1H\x1b[0;37;40mwxyz");
}

// Where the wrap waits, the cursor stays known on its row: the next row starts with a
// carriage return and a step down, and a scroll from the bottom row needs no address.
TEST(FrameWriter, AfterTheLastColumnTheNextRowIsACarriageReturnAway) {
  FrameWriter writer(Xterm());
  writer.Reset(3, 4);
  const auto row = Text("wxyz", Pen(7, 0));
  writer.PutRow(0, 0, row.data(), 4);
  writer.PutRow(1, 0, row.data(), 4);
  writer.PutRow(2, 0, row.data(), 4);
  EXPECT_EQ(writer.Take(), "\x1b[1;1H\x1b[0;37;40mwxyz\r\nwxyz\r\nwxyz");
  ASSERT_TRUE(writer.ScrollUp(0, 2, 1));
  writer.MoveCursor(2, 2);
  EXPECT_EQ(writer.Take(), "\r\n  ") << "the new row's known blanks written over";
}

// A blank shows only its paper and an unblinking full block only its ink: the colour that
// cannot be seen is left as the terminal has it, and a cell that looks right is not sent.
TEST(FrameWriter, ColoursThatCannotBeSeenAreNotChanged) {
  const TerminalCell block{U'\u2588', Pen(4, 1)};
  struct Case {
    TerminalCell shown, wanted;
    bool same;
  } cases[] = {
      {{U' ', Pen(7, 1)}, {U' ', Pen(12, 1, true)}, true},
      {{U' ', Pen(7, 1)}, {U' ', Pen(7, 2)}, false},
      {block, {U'\u2588', Pen(4, 6)}, true},
      {block, {U'\u2588', Pen(5, 1)}, false},
      {block, {U'\u2588', Pen(4, 1, false, true)}, false},
      {{U'\u2588', Pen(4, 1, false, true)}, {U'\u2588', Pen(4, 6, false, true)}, false},
      {{U'x', Pen(7, 1)}, {U'x', Pen(7, 2)}, false},
      {{U' ', Pen(7, 1)}, {U'x', Pen(7, 1)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksTheSame(c.shown, c.wanted), c.same) << static_cast<int>(c.wanted.glyph);
  TerminalPen reversed = Pen(7, 1);
  reversed.reverse = true;
  EXPECT_FALSE(LooksTheSame({U' ', Pen(7, 1)}, {U' ', reversed}));

  FrameWriter writer(OldTerminal());
  writer.Reset(1, 10);
  const std::vector<TerminalCell> row = {{U'a', Pen(2, 0)}, {U' ', Pen(7, 4)}, {U'\u2588', Pen(3, 1)}, {U'b', Pen(3, 4)}};
  writer.PutRow(0, 0, row.data(), 4);
  // The blank keeps the green ink, the block the blue paper.
  EXPECT_EQ(writer.Take(), "\x1b[1;1H\x1b[0;32;40ma\x1b[44m \x1b[33m\u2588b");
  writer.PutRow(0, 0, row.data(), 4);
  EXPECT_EQ(writer.Take(), "");
}

// Runs of one glyph in one look go out as the terminal's repeat where that is shorter,
// never into the last two columns nor over a blank end that is erased.
TEST(FrameWriter, RunsOfAGlyphAreRepeated) {
  FrameWriter writer(Xterm());
  writer.Reset(2, 12);
  std::vector<TerminalCell> row(12, TerminalCell{U'\u2591', Pen(3, 0)});
  row[0].glyph = U'x';
  row[6] = {U'\u2588', Pen(3, 5)};  // paper unseen: the run of blocks goes on through it
  row[4].glyph = row[5].glyph = row[6].glyph = row[7].glyph = U'\u2588';
  writer.PutRow(0, 0, row.data(), 12);
  EXPECT_EQ(writer.Take(), "\x1b[1;1H\x1b[0;33;40mx\u2591\x1b[2b\u2588\x1b[3b\u2591\u2591\u2591\u2591");
  const auto text = Text("abbbbbbc    ", Pen(7, 0));
  writer.PutRow(1, 0, text.data(), 12);
  // "bbbbbb" is 6 bytes, its repeat 5; the blanks at the end are an erase.
  EXPECT_EQ(writer.Take(), "\r\n\x1b[37mab\x1b[5bc\x1b[K");
  FrameWriter old(OldTerminal());
  old.Reset(1, 12);
  old.PutRow(0, 0, text.data(), 12);
  EXPECT_EQ(old.Take(), "\x1b[1;1H\x1b[0;37;40mabbbbbbc\x1b[K");
}

TEST(PaletteQuery, ReadsEveryEntryAndTheEndOfTheAnswersAndKeepsOtherBytes) {
  EXPECT_EQ(PaletteQuestion().substr(0, 12), "\x1b]4;0;?;1;?;");
  std::string answers = "q";
  for (int i = 0; i < 16; ++i) {
    answers += "\x1b]4;" + std::to_string(i) + ";rgb:" + (i % 2 ? "ffff/0000/00" : "0/a/b") + (i == 3 ? "\a" : "\x1b\\");
  }
  answers += "\x1b[12;3R\x1b[?62;22c\x1b[A\x1b[1;3R";
  const PaletteAnswers read = ReadPaletteAnswers(answers);
  EXPECT_TRUE(read.Complete());
  EXPECT_TRUE(read.deviceAttributesSeen);
  EXPECT_TRUE(read.RepeatsGlyphs());
  EXPECT_FALSE(ReadPaletteAnswers("\x1b[12;2R\x1b[?62c").RepeatsGlyphs()) << "the repeat not done";
  // Within the graphics query's replies: the entries and the report are taken out.
  PaletteAnswers taken;
  EXPECT_EQ(TakePaletteAnswers("\x1b]4;1;rgb:0/0/0\a\x1b[1;3R\x1b[?1;0;256S", taken), "\x1b[?1;0;256S");
  EXPECT_TRUE(taken.RepeatsGlyphs());
  EXPECT_EQ(read.entries[1], "rgb:ffff/0000/00");
  EXPECT_EQ(read.otherBytes, "q\x1b[A\x1b[1;3R") << "a report after the attributes is a key (Shift+F3)";
  // Not colours, a cut answer, an index past 15: no entries.
  const PaletteAnswers bad = ReadPaletteAnswers("\x1b]4;1;red\x1b\\\x1b]4;2;rgb:12345/0/0\a\x1b]4;16;rgb:0/0/0\a\x1b]4;3;rgb:0");
  for (const std::string& entry : bad.entries) EXPECT_EQ(entry, "");
  EXPECT_FALSE(bad.deviceAttributesSeen);
  EXPECT_EQ(PaletteRestoring(read).substr(0, 31), "\x1b]104\x1b\\\x1b]4;0;rgb:0/a/b;1;rgb:ff");
  EXPECT_EQ(PaletteRestoring(bad), "\x1b]104\x1b\\");
  EXPECT_EQ(PaletteSetting(kVgaPalette).substr(0, 42), "\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;2;rgb:00");
}
