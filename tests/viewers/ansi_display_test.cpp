// The paged and timed ANSI display over the virtual screen: pauses, Escape, the keys that
// end the display, the line delays kept on absolute deadlines, whole lines, and the
// standard channels switched back on every way out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/ansi_driver.h"
#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "console/standard_channels.h"
#include "console/text_console.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"
#include "tests/viewers/unreadable_files.h"
#include "viewers/ansi_display.h"

namespace {

const std::string ESC = "\x1b";

// "Line 01" to "Line nn", each ended by CR LF.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  return text;
}

int RowOf(const std::string& text) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (ScreenRowText(row).starts_with(text)) return row;
  }
  return 0;
}

bool ScreenHas(const std::string& text) {
  for (const std::string& row : ScreenRows()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// Scripted keys that note where standard output stood at each key wait or key test.
class WatchingKeys : public ScriptedKeys {
 public:
  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    outputTargets.push_back(StandardOutputTarget());
    ScriptedKeys::Fetch(timeoutMs, wakeFd, out, breakPressed);
  }
  std::vector<ChannelTarget> outputTargets;
};

// Keys that the timed mode's key test does not see: they arrive at the first blocking key
// read, or at the n-th key test (a poll with no wait) when `poll` is given, which is a key
// "pressed after line n".
class LateKeys : public KeySource {
 public:
  explicit LateKeys(std::vector<std::uint8_t> codes, int poll = 0) : poll_(poll), codes_(std::move(codes)) {}
  void Fetch(int timeoutMs, int, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    breakPressed = false;
    if (timeoutMs == 0 && (poll_ == 0 || ++polls_ < poll_)) return;
    if (codes_.empty()) throw KeysExhausted{};
    out.insert(out.end(), codes_.begin(), codes_.end());
    codes_.clear();
  }

 private:
  int poll_;
  int polls_ = 0;
  std::vector<std::uint8_t> codes_;
};

// A fake clock on which every reading of the time costs `costMs`, like drawing would, and
// which can lose `stallMs` once after the n-th sleep, like a stopped process.
class BusyClock : public FakeClock {
 public:
  explicit BusyClock(std::int64_t costMs, std::size_t stallAfterSleep = 0, std::int64_t stallMs = 0)
      : costMs_(costMs), stallAfterSleep_(stallAfterSleep), stallMs_(stallMs) {}
  std::int64_t NowMs() override {
    Advance(costMs_);
    return FakeClock::NowMs();
  }
  void SleepUntilMs(std::int64_t deadlineMs) override {
    FakeClock::SleepUntilMs(deadlineMs);
    if (sleeps.size() == stallAfterSleep_) Advance(stallMs_);
  }

 private:
  std::int64_t costMs_;
  std::size_t stallAfterSleep_;
  std::int64_t stallMs_;
};

class AnsiDisplayTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ResetAnsiDriver();
  }
  void TearDown() override {
    AttachStandardInput();
    AttachStandardOutput();
    SetAnsiRules(AnsiRules::AnsiSys);
    ConsoleTest::TearDown();
  }

  void ExpectChannelsOnTheConsole() {
    EXPECT_EQ(StandardInputTarget(), ChannelTarget::ConsoleLibrary);
    EXPECT_EQ(StandardOutputTarget(), ChannelTarget::ConsoleLibrary);
  }

  TempDirectory dir;
};

TEST_F(AnsiDisplayTest, EmptyFileInBothModes) {
  // Paged: "End of File" at once. Timed: one empty line first. Nothing behind a Ctrl-Z shows.
  struct Case {
    std::string content;
    bool timed;
    int endRow;
  };
  for (const Case& c :
       {Case{"", false, 1}, Case{"", true, 2}, Case{"\x1aHIDDEN\r\n", false, 1}, Case{"\x1aHIDDEN\r\n", true, 2}}) {
    SCOPED_TRACE(testing::Message() << "timed " << c.timed << " content size " << c.content.size());
    ScreenClear(0x07);
    ScreenSetCursor(1, 1);
    dir.Write("EMPTY.ANS", c.content);
    keys.Push({'x'});
    if (c.timed) {
      ShowAnsiTimed("EMPTY.ANS", 1);
    } else {
      ShowAnsiPaged("EMPTY.ANS");
    }
    EXPECT_EQ(RowOf("End of File"), c.endRow);
    EXPECT_FALSE(ScreenHas("HIDDEN"));
    EXPECT_EQ(CursorRow(), c.endRow + 1);  // the CR LF after the closing key
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(keys.Remaining(), 0u);
    ExpectChannelsOnTheConsole();
  }
}

TEST_F(AnsiDisplayTest, FortyEightLinesPausesTwiceThenEnds) {
  dir.Write("ART.ANS", NumberedLines(48));
  keys.Push({'a'});
  // The second pause is where the script runs out.
  EXPECT_THROW(ShowAnsiPaged("ART.ANS"), KeysExhausted);
  EXPECT_EQ(ScreenRowText(25).substr(0, 6), "Pause ");
  EXPECT_EQ(RowOf("Line 48"), 23);
  EXPECT_EQ(ScreenRowText(24), std::string(80, ' '));
  // The first prompt left no trace: the lines run on without a gap.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(RowOf("Line " + std::to_string(25 + row)), row) << ScreenDump();
  ExpectChannelsOnTheConsole();

  ScreenClear(0x07);
  ScreenSetCursor(1, 1);
  keys.Push({'a', 'b', 'c'});
  ShowAnsiPaged("ART.ANS");
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(RowOf("End of File"), RowOf("Line 48") + 1);
  EXPECT_FALSE(ScreenHas("Pause"));
  ExpectChannelsOnTheConsole();
}

TEST_F(AnsiDisplayTest, EscapeAtPauseReturnsAtOnce) {
  dir.Write("ART.ANS", NumberedLines(30));
  SetTextColor(12);
  keys.Push({27, 'x'});
  ShowAnsiPaged("ART.ANS");
  EXPECT_EQ(ReadKey(), 'x');  // no closing wait took it
  EXPECT_FALSE(ScreenHas("End of File"));
  EXPECT_EQ(ScreenRowText(25).substr(0, 5), "Pause");
  EXPECT_FALSE(ScreenHas("Line 25"));
  EXPECT_EQ(TextAttribute() & 0x0F, 12);  // the colour is left alone
  ExpectChannelsOnTheConsole();
}

TEST_F(AnsiDisplayTest, ExtendedKeyAtPauseCountsAsTwoKeys) {
  dir.Write("ART.ANS", NumberedLines(48));
  keys.PushExtended(ScanCode::Down);  // 0 ends the first pause, 80 the second
  keys.Push({'x'});
  ShowAnsiPaged("ART.ANS");
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(ScreenHas("End of File"));
  EXPECT_FALSE(KeyCodesQueued());
}

TEST_F(AnsiDisplayTest, CursorOnTheTopRowStaysWhenAPauseEnds) {
  // Line 24 leaves the driver inside a quoted string, so "Pause" is swallowed and the
  // cursor stands on row 1, column 10. The move to the row above is refused there.
  std::string art = NumberedLines(23) + ESC + "[1;10H" + ESC + "[\"\r\n\"pX\r\n";
  dir.Write("ART.ANS", art);
  keys.Push({'a', 'b'});
  ShowAnsiPaged("ART.ANS");
  // Row 1 was deleted (line 2 moved up into it) and the X follows at column 10.
  EXPECT_EQ(ScreenText(1, 1, 11), "Line 02  X ") << ScreenDump();
}

TEST_F(AnsiDisplayTest, TimedKeyEndsTheScrollAndAnswersTheClosingWait) {
  struct Case {
    std::vector<std::uint8_t> codes;
    bool secondCodeLeft;  // of an extended key only the 0 is taken
  };
  for (const Case& c : {Case{{'q'}, false}, Case{{0, 80}, true}}) {
    ScreenClear(0x07);
    ScreenSetCursor(1, 1);
    FlushKeyboard();
    dir.Write("ART.ANS", NumberedLines(100));
    LateKeys source(c.codes, 5);
    SetKeySource(&source);
    ShowAnsiTimed("ART.ANS", 3);
    EXPECT_EQ(RowOf("Line 05"), 5);
    EXPECT_FALSE(ScreenHas("Line 06"));
    EXPECT_EQ(RowOf("End of File"), 6);
    EXPECT_EQ(KeyCodesQueued(), c.secondCodeLeft);
    if (c.secondCodeLeft) {
      EXPECT_EQ(ReadKey(), 80);
    }
    ExpectChannelsOnTheConsole();
  }
}

TEST_F(AnsiDisplayTest, EachSpeedWaitsItsDelayBeforeEveryLine) {
  for (int speed = 1; speed <= 10; ++speed) {
    dir.Write("ART.ANS", NumberedLines(7));
    clock.sleeps.clear();
    LateKeys closing({'x'});
    SetKeySource(&closing);
    ShowAnsiTimed("ART.ANS", speed);
    EXPECT_EQ(clock.sleeps, std::vector<std::int64_t>(7, 20 * speed - 10)) << "speed " << speed;
  }
}

TEST_F(AnsiDisplayTest, DrawingTimeDoesNotAddToTheDelay) {
  BusyClock busy(4);
  SetClock(&busy);
  dir.Write("ART.ANS", NumberedLines(50));
  LateKeys closing({'x'});
  SetKeySource(&closing);
  const std::int64_t start = busy.NowMs();
  ShowAnsiTimed("ART.ANS", 5);
  const std::int64_t elapsed = busy.NowMs() - start;
  // 50 lines of 90 ms, and a few readings of the clock at the start and end.
  EXPECT_GE(elapsed, 50 * 90);
  EXPECT_LT(elapsed, 50 * 90 + 20);
  EXPECT_EQ(busy.sleeps, std::vector<std::int64_t>(50, 90 - 4));
}

TEST_F(AnsiDisplayTest, AStallIsNotMadeUpInABurst) {
  // A short lag is caught up; after a long one (the process was stopped) the lines go on at
  // their pace from then, instead of all the owed lines at once.
  struct Case {
    std::int64_t stallMs;
    std::vector<std::int64_t> sleeps;
  };
  dir.Write("ART.ANS", NumberedLines(6));
  for (const Case& c : {Case{100, {50, 50, 0, 0, 50, 50}}, Case{5000, {50, 50, 0, 50, 50, 50}}}) {
    BusyClock stalling(0, 2, c.stallMs);
    SetClock(&stalling);
    LateKeys closing({'x'});
    SetKeySource(&closing);
    ShowAnsiTimed("ART.ANS", 3);
    EXPECT_EQ(stalling.sleeps, c.sleeps) << "stall " << c.stallMs;
  }
  SetClock(&clock);
}

TEST_F(AnsiDisplayTest, LongLinesAreWrittenWholeAndPagingCountsFileLines) {
  std::string longLine;
  for (int i = 0; i < 300; ++i) longLine += static_cast<char>('a' + i % 26);
  dir.Write("LONG.ANS", longLine + "\r\nNEXT\r\n");
  keys.Push({'x'});
  ShowAnsiPaged("LONG.ANS");
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(ScreenRowText(row), longLine.substr((row - 1) * 80, 80));
  EXPECT_EQ(ScreenRowText(4), longLine.substr(240) + std::string(20, ' '));
  EXPECT_EQ(RowOf("NEXT"), 5);
  EXPECT_EQ(RowOf("End of File"), 6);

  // The long line takes four rows but counts as one line of the page.
  ScreenClear(0x07);
  ScreenSetCursor(1, 1);
  dir.Write("PAGE.ANS", longLine + "\r\n" + NumberedLines(23) + "AFTER\r\n");
  EXPECT_THROW(ShowAnsiPaged("PAGE.ANS"), KeysExhausted);
  EXPECT_EQ(ScreenRowText(25).substr(0, 5), "Pause");
  EXPECT_EQ(RowOf("Line 23"), 23);
  EXPECT_FALSE(ScreenHas("AFTER"));
}

TEST_F(AnsiDisplayTest, ALineOfAnyLengthReachesTheDriverWhole) {
  // 3 MiB on one line, an animation's frames: each homes and draws; the last one stands.
  std::string frames;
  for (int frame = 0; frames.size() < (std::size_t{3} << 20); ++frame) {
    frames += ESC + "[1;1H" + std::to_string(frame % 10) + std::string(60, static_cast<char>('a' + frame % 26));
  }
  frames += ESC + "[1;1HLAST";
  dir.Write("ANIM.ANS", frames + "\r\nNEXT\r\n");
  keys.Push({'x'});
  ShowAnsiPaged("ANIM.ANS");
  EXPECT_EQ(ScreenText(1, 1, 4), "LAST") << ScreenDump();
  EXPECT_EQ(RowOf("NEXT"), 2);
  EXPECT_EQ(RowOf("End of File"), 3);
}

// Art opened through a PATH: a cleared screen, the cursor home and a fresh driver; a lone LF
// ends a line for the page count as CR LF does. A pack's own art keeps ANSI.SYS's ways.
TEST_F(AnsiDisplayTest, ByTheArtEditorsRulesArtStartsOnAClearedScreen) {
  dir.Write("ART.ANS", "Here\r\n");
  for (AnsiRules rules : {AnsiRules::AnsiSys, AnsiRules::ArtEditors}) {
    SCOPED_TRACE(rules == AnsiRules::ArtEditors ? "editors" : "ANSI.SYS");
    SetAnsiRules(rules);
    ScreenClear(0x07);
    ScreenPutCell(70, 20, 'M', 0x1F);  // what the menu left
    ScreenSetCursor(55, 12);
    AnsiDriverWrite(ESC + "[1;31m");  // and the colour the last file left
    keys.Push({'x'});
    ShowAnsiPaged("ART.ANS");
    const bool editors = rules == AnsiRules::ArtEditors;
    EXPECT_EQ(ScreenText(editors ? 1 : 55, editors ? 1 : 12, 4), "Here") << ScreenDump();
    EXPECT_EQ(ScreenAttr(editors ? 1 : 55, editors ? 1 : 12), editors ? 0x07 : 0x0C);
    EXPECT_EQ(ScreenChar(70, 20), editors ? ' ' : 'M');
  }
  SetAnsiRules(AnsiRules::AnsiSys);
}

TEST_F(AnsiDisplayTest, TheReplayIsTheTimedDisplayUpToEndOfFile) {
  // What the dump tool prints comes from the loop users see: the same start (a cleared
  // screen by the editors' rules, an unfinished sequence of the last file dropped), no
  // waits, no keys read, and nothing of its own written.
  dir.Write("ART.ANS", "One\r\nTwo\r\n\x1b[1;33mThree");
  for (AnsiRules rules : {AnsiRules::AnsiSys, AnsiRules::ArtEditors}) {
    SCOPED_TRACE(rules == AnsiRules::ArtEditors ? "editors" : "ANSI.SYS");
    SetAnsiRules(rules);
    ScreenClear(0x07);
    ScreenPutCell(70, 20, 'M', 0x1F);
    ScreenSetCursor(1, 5);
    AnsiDriverWrite(ESC + "[1;");  // a sequence the last file left open
    keys.Push({'x'});
    clock.sleeps.clear();
    EXPECT_EQ(ReplayAnsiFile("ART.ANS"), 3);
    const bool editors = rules == AnsiRules::ArtEditors;
    const int top = editors ? 1 : 5;
    EXPECT_EQ(ScreenText(1, top, 3), "One") << ScreenDump();
    EXPECT_EQ(ScreenText(1, top + 2, 5), "Three");
    EXPECT_EQ(ScreenAttr(1, top + 2), 0x0E);
    EXPECT_EQ(ScreenRowText(top + 3).substr(0, 11), std::string(11, ' ')) << "no End of File";
    EXPECT_EQ(ScreenChar(70, 20), editors ? ' ' : 'M');
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_TRUE(KeyPressed()) << "the key is left alone";
    ReadKey();
    ExpectChannelsOnTheConsole();
  }
  SetAnsiRules(AnsiRules::AnsiSys);
}

TEST_F(AnsiDisplayTest, ByTheArtEditorsRulesALoneLfEndsALineOfThePage) {
  std::string lfLines;
  for (int i = 1; i <= 30; ++i) lfLines += "Lf " + std::to_string(i) + "\n";
  dir.Write("UNIX.ANS", lfLines);
  SetAnsiRules(AnsiRules::ArtEditors);
  EXPECT_THROW(ShowAnsiPaged("UNIX.ANS"), KeysExhausted);  // at the first "Pause"
  EXPECT_EQ(ScreenRowText(25).substr(0, 5), "Pause");
  EXPECT_EQ(RowOf("Lf 2 "), 1);  // the spacer row before "Pause" scrolled line 1 away
  EXPECT_EQ(RowOf("Lf 24"), 23);
  EXPECT_FALSE(ScreenHas("Lf 25"));
  SetAnsiRules(AnsiRules::AnsiSys);
}

TEST_F(AnsiDisplayTest, ArtSequencesActAndTheAttributeCarriesToTheNextFile) {
  dir.Write("ONE.ANS", ESC + "[2J" + ESC + "[1;32mGreen\r\n");
  dir.Write("TWO.ANS", ESC + "[5;1HStill\r\n");
  LateKeys first({'x'});
  SetKeySource(&first);
  ShowAnsiTimed("ONE.ANS", 1);
  LateKeys second({'y'});
  SetKeySource(&second);
  ShowAnsiTimed("TWO.ANS", 1);
  EXPECT_EQ(ScreenText(1, 1, 5), "Green");
  EXPECT_EQ(ScreenAttr(1, 1), 0x0A);
  EXPECT_EQ(ScreenText(1, 5, 5), "Still");
  EXPECT_EQ(ScreenAttr(1, 5), 0x0A);
  EXPECT_EQ(TextAttribute() & 0x0F, 7);  // the console library's colour is set to 7
}

TEST_F(AnsiDisplayTest, AnUnfinishedSequenceEndsWithItsFile) {
  // Green, then an unclosed quote: our own text and the next file still show, in the art's
  // colour, and each display starts on plain text whatever the driver was left in.
  const std::string openQuote = ESC + "[1;32m" + ESC + "[0;\"never closed";
  struct Case {
    const char* name;
    std::string art;
    bool timed;
    std::vector<std::uint8_t> keys;
    const char* ownText;
  };
  const Case cases[] = {
      {"Timed", "Art\r\n" + openQuote, true, {'x'}, "End of File"},
      {"TimedStoppedByAKey", "Art\r\n" + openQuote + "\r\nhidden\r\n", true, {'x'}, "End of File"},
      {"PagedEndOfFile", "Art\r\n" + openQuote, false, {'x'}, "End of File"},
      // No key for the pause: the script runs out there, with "Pause" on the screen.
      {"PagedPauseAtTheEnd", NumberedLines(23) + openQuote, false, {}, "Pause"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAnsiDriver();
    ScreenClear(0x07);
    ScreenSetCursor(1, 1);
    dir.Write("ONE.ANS", c.art);
    dir.Write("TWO.ANS", ESC + "[12;1HNext file\r\n");
    // A key at the second key test stops the scroll after the line with the open quote.
    LateKeys first(c.keys, std::string(c.name) == "TimedStoppedByAKey" ? 2 : 0);
    SetKeySource(&first);
    if (c.timed) {
      ShowAnsiTimed("ONE.ANS", 1);
    } else if (c.keys.empty()) {
      EXPECT_THROW(ShowAnsiPaged("ONE.ANS"), KeysExhausted);
    } else {
      ShowAnsiPaged("ONE.ANS");
    }
    const int row = RowOf(c.ownText);
    ASSERT_NE(row, 0) << ScreenDump();
    EXPECT_EQ(ScreenAttr(1, row), 0x0A);
    LateKeys second({'z'});
    SetKeySource(&second);
    ShowAnsiTimed("TWO.ANS", 1);
    EXPECT_EQ(ScreenText(1, 12, 9), "Next file") << ScreenDump();
    SetKeySource(nullptr);  // the sources end with this pass
  }
  // Left half-read by something else than a display.
  ResetAnsiDriver();
  ReopenStandardOutput();
  WriteStandardOutput(ESC + "[0;\"");
  AttachStandardOutput();
  LateKeys last({'z'});
  SetKeySource(&last);
  ShowAnsiTimed("TWO.ANS", 1);
  EXPECT_EQ(ScreenText(1, 12, 9), "Next file") << ScreenDump();
}

TEST_F(AnsiDisplayTest, MissingOrUnreadableFileShowsTheErrorBox) {
  std::vector<std::string> names = MakeUnreadableFiles(dir, "ANS");
  names.insert(names.begin(), "NOPE.ANS");
  for (const std::string& name : names) {
    for (bool timed : {false, true}) {
      SCOPED_TRACE(name + (timed ? " timed" : " paged"));
      ScreenClear(0x07);
      MoveCursor(1, 1);
      WriteString("MENU");
      keys.Push({'x', 'y'});
      if (timed) {
        ShowAnsiTimed(name, 2);
      } else {
        ShowAnsiPaged(name);
      }
      EXPECT_TRUE(KeyCodesQueued());  // one key taken, the second left
      EXPECT_TRUE(ScreenHas("Something has")) << ScreenDump();
      EXPECT_EQ(ScreenHas("MENU"), timed);  // only the paged mode clears first
      EXPECT_FALSE(ScreenHas("End of File"));
      ExpectChannelsOnTheConsole();
      keys.Clear();
      FlushKeyboard();
    }
  }
}

TEST_F(AnsiDisplayTest, ChannelsAreOnTheDriverWhileShowingAndBackOnEveryPath) {
  struct Case {
    const char* name;
    bool timed;
    std::vector<int> codes;
    bool runsOutOfKeys;
  };
  dir.Write("ART.ANS", NumberedLines(30));
  for (const Case& c : {Case{"ended paged", false, {'a', 'b'}, false}, Case{"escape", false, {27}, false},
                        Case{"ended timed", true, {'a'}, false}, Case{"program end at pause", false, {}, true},
                        Case{"program end at closing", true, {}, true}}) {
    SCOPED_TRACE(c.name);
    WatchingKeys watching;
    for (int code : c.codes) watching.Push({code});
    SetKeySource(&watching);
    if (c.runsOutOfKeys) {
      EXPECT_THROW(c.timed ? ShowAnsiTimed("ART.ANS", 1) : ShowAnsiPaged("ART.ANS"), KeysExhausted);
    } else if (c.timed) {
      ShowAnsiTimed("ART.ANS", 1);
    } else {
      ShowAnsiPaged("ART.ANS");
    }
    ASSERT_FALSE(watching.outputTargets.empty());
    for (ChannelTarget target : watching.outputTargets) EXPECT_EQ(target, ChannelTarget::SystemHandle);
    ExpectChannelsOnTheConsole();
    SetKeySource(&keys);
  }
}

TEST_F(AnsiDisplayTest, WritesGoToTheDriverOnlyWhileReopened) {
  WriteStandardOutput(ESC + "[1mA");
  EXPECT_EQ(ScreenText(1, 1, 4), "←[1m");  // the console library shows the escape as a glyph
  ReopenStandardOutput();
  WriteStandardOutput(ESC +
                      "[1mB\x1a"
                      "C");
  EXPECT_EQ(ScreenText(6, 1, 2), "B ");  // a Ctrl-Z ends the write
  EXPECT_EQ(ScreenAttr(6, 1), 0x0F);
  AttachStandardOutput();
}

}  // namespace
