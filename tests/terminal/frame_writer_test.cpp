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
  s.scrollRegion = "\x1b[%i%p1%d;%p2%dr";
  s.scrollForward = "\n";
  s.clearToLineEnd = "\x1b[K";
  s.clearScreen = "\x1b[H\x1b[2J";
  s.backColorErase = true;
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

}

TEST(FrameWriter, ABlankEndReachingTheEdgeIsOneEraseAndScrollsMoveWhatIsKnown) {
  FrameWriter writer(Xterm());
  writer.Reset(4, 10);
  writer.Clear(Pen(7, 0));
  EXPECT_EQ(writer.Take(), "\x1b[0;37;40m\x1b[H\x1b[2J");
  auto row = Text("ab        ", Pen(7, 4));
  writer.PutRow(3, 0, row.data(), 10);
  EXPECT_EQ(writer.Take(), "\x1b[4;1H\x1b[44mab\x1b[K");
  // The whole terminal: a line feed at its bottom, no region.
  ASSERT_TRUE(writer.ScrollUp(0, 3, 1, Pen(7, 0)));
  EXPECT_EQ(writer.Take(), "\x1b[40m\x1b[4;1H\n");
  // The row moved up is known: nothing to send for it; the new bottom row is blank.
  writer.PutRow(2, 0, row.data(), 10);
  const auto blank = Text("          ", Pen(7, 0));
  writer.PutRow(3, 0, blank.data(), 10);
  EXPECT_EQ(writer.Take(), "");
  // Part of it: the region set around the line feed, and set back.
  ASSERT_TRUE(writer.ScrollUp(1, 3, 2, Pen(7, 0)));
  EXPECT_EQ(writer.Take(), "\x1b[2;4r\x1b[4;1H\n\n\x1b[1;4r");
  TerminalStrings noRegion = Xterm();
  noRegion.scrollRegion.clear();
  FrameWriter plain(noRegion);
  plain.Reset(4, 10);
  EXPECT_FALSE(plain.ScrollUp(0, 3, 1, Pen(7, 0)));
  EXPECT_EQ(plain.Take(), "");
}

TEST(FrameWriter, TheLastColumnLeavesTheCursorToBeAddressedAndForgetSendsAllAgain) {
  FrameWriter writer(Xterm());
  writer.Reset(2, 4);
  const auto row = Text("wxyz", Pen(7, 0));
  writer.PutRow(0, 0, row.data(), 4);
  writer.MoveCursor(0, 3);
  EXPECT_EQ(writer.Take(), "\x1b[1;1H\x1b[0;37;40mwxyz\x1b[1;4H");
  writer.Forget();
  writer.PutRow(0, 0, row.data(), 4);
  EXPECT_EQ(writer.Take(), "\x1b[1;1H\x1b[0;37;40mwxyz");
}

TEST(PaletteQuery, ReadsEveryEntryAndTheEndOfTheAnswersAndKeepsOtherBytes) {
  EXPECT_EQ(PaletteQuestion().substr(0, 12), "\x1b]4;0;?;1;?;");
  std::string answers = "q";
  for (int i = 0; i < 16; ++i) {
    answers += "\x1b]4;" + std::to_string(i) + ";rgb:" + (i % 2 ? "ffff/0000/00" : "0/a/b") + (i == 3 ? "\a" : "\x1b\\");
  }
  answers += "\x1b[?62;22c\x1b[A";
  const PaletteAnswers read = ReadPaletteAnswers(answers);
  EXPECT_TRUE(read.Complete());
  EXPECT_TRUE(read.deviceAttributesSeen);
  EXPECT_EQ(read.entries[1], "rgb:ffff/0000/00");
  EXPECT_EQ(read.otherBytes, "q\x1b[A");
  // Not colours, a cut answer, an index past 15: no entries.
  const PaletteAnswers bad = ReadPaletteAnswers("\x1b]4;1;red\x1b\\\x1b]4;2;rgb:12345/0/0\a\x1b]4;16;rgb:0/0/0\a\x1b]4;3;rgb:0");
  for (const std::string& entry : bad.entries) EXPECT_EQ(entry, "");
  EXPECT_FALSE(bad.deviceAttributesSeen);
  EXPECT_EQ(PaletteRestoring(read).substr(0, 31), "\x1b]104\x1b\\\x1b]4;0;rgb:0/a/b;1;rgb:ff");
  EXPECT_EQ(PaletteRestoring(bad), "\x1b]104\x1b\\");
  EXPECT_EQ(PaletteSetting(kVgaPalette).substr(0, 42), "\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;2;rgb:00");
}
