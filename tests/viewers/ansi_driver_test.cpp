// The ANSI driver, layer by layer: the parser's events for given bytes, then the
// interpreter's screen, cursor and attribute for given bytes. Every case is also fed in two
// writes split at each byte position and must come out the same.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/ansi_driver.h"
#include "console/ansi_parser.h"
#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "tests/support/console_fixture.h"

namespace {

// Held apart from the text that follows it because a \x escape takes in as many hex digits as come
// next: "\x1b7" would be read as one character code, while ESC + "7" is two bytes. Being a
// std::string, it also makes ESC + "[m" a concatenation, where two bare literals could not be
// added.
const std::string ESC = "\x1b";

// ---- Parser layer: bytes to events ----

// Logs events as short strings; adjacent text runs are merged, since where a run is cut
// depends only on how the bytes were chunked.
class EventLog : public AnsiParserEvents {
 public:
  std::vector<std::string> events;

  // The prefix goes in only when a run starts, so "He" followed by "llo" logs one "text:Hello". An
  // event of another kind in between ends the run, and the next text starts a new entry.
  void OnText(std::string_view bytes) override {
    if (!events.empty() && events.back().starts_with("text:")) {
      events.back() += bytes;
    } else {
      events.push_back("text:" + std::string(bytes));
    }
  }
  void OnControl(std::uint8_t byte) override { events.push_back("ctl:" + std::to_string(byte)); }
  // The entry is the final byte, the parameters in decimal, then "" if a quoted string was present
  // and ? if a private marker was. The string's content is not logged. ESC[0;68;"dir";13p becomes
  // csi:p 0 68 0 13 "", where the quoted field counts as a parameter of 0.
  void OnControlSequence(const AnsiControlSequence& s) override {
    std::string e = "csi:";
    e += static_cast<char>(s.finalByte);
    for (std::uint8_t p : s.parameters) e += " " + std::to_string(p);
    if (s.hadQuotedString) e += " \"\"";
    if (s.hadPrivateMarker) e += " ?";
    events.push_back(e);
  }
  void OnEscape(std::uint8_t byte) override { events.push_back("esc:" + std::to_string(byte)); }
  void OnAbandoned(AnsiAbandonReason reason) override {
    events.push_back(reason == AnsiAbandonReason::TooLong ? "abandon:long" : "abandon:ctl");
  }
};

// One input and the complete list of EventLog entries it must give, in order.
struct ParserCase {
  const char* name;
  std::string input;
  std::vector<std::string> events;
};

// The length cases pin down a limit of 512 bytes after the bracket, final byte included. 511
// digits and "m" just fit. With 512 digits the sequence is given up before "m", which then shows
// as text. An open quote followed by 600 letters hides the quote and 511 letters, leaving 600 -
// 511 = 89 as text.
const std::vector<ParserCase>& ParserCases() {
  // Built on the first call, when the tests already run and ESC has its value. In the expected
  // "csi:  0 40" the first space is the final byte itself and the second is the separator before
  // the parameter.
  static const std::vector<ParserCase> cases = {
      {"PlainText", "Hello", {"text:Hello"}},
      {"ControlsSplitText", "A\r\nB\x01", {"text:A", "ctl:13", "ctl:10", "text:B", "ctl:1"}},
      {"HighBytesAreText", "\x7f\xdb\xff", {"text:\x7f\xdb\xff"}},
      {"MissingParameterIsZero", ESC + "[m", {"csi:m 0"}},
      {"EmptyFieldsAreZero", ESC + "[;5;m", {"csi:m 0 5 0"}},
      {"ParametersSaturateAt255", ESC + "[300;99999;255C", {"csi:C 255 255 255"}},
      // A marker between digits does not separate them.
      {"PrivateMarkersSkippedAnywhere",
       ESC + "[?7l" + ESC + "[=7h" + ESC + "[2=5?H",
       {"csi:l 7 ?", "csi:h 7 ?", "csi:H 25 ?"}},
      {"QuotedStringIsTakenWhole", ESC + "[0;68;\"dir\";13pZ", {"csi:p 0 68 0 13 \"\"", "text:Z"}},
      {"QuotesHoldFinalsControlsAndOtherQuotes", ESC + "['a;\"m\r" + ESC + "'pZ", {"csi:p 0 \"\"", "text:Z"}},
      {"EscWithoutBracketReported", ESC + "xQ", {"esc:120", "text:Q"}},
      {"EscEscBracketStartsASequence", ESC + ESC + "[1m", {"esc:27", "csi:m 1"}},
      {"ControlAfterEscStillActs", "A" + ESC + "\rB", {"text:A", "esc:13", "ctl:13", "text:B"}},
      {"ControlCutsASequence", ESC + "[12\rX", {"abandon:ctl", "ctl:13", "text:X"}},
      {"EscCutsASequence", ESC + "[12" + ESC + "[1mX", {"abandon:ctl", "csi:m 1", "text:X"}},
      {"AnyOtherByteIsTheFinal", ESC + "[0;40 D" + ESC + "[2r", {"csi:  0 40", "text:D", "csi:r 2"}},
      {"LongestSequenceCompletes", ESC + "[" + std::string(511, '1') + "m", {"csi:m 255"}},
      {"OverlongSequenceIsGivenUp", ESC + "[" + std::string(512, '1') + "mX", {"abandon:long", "text:mX"}},
      {"RunawayQuoteHidesAtMost512Bytes",
       ESC + "[\"" + std::string(600, 'a'),
       {"abandon:long", "text:" + std::string(600 - 511, 'a')}},
  };
  return cases;
}

// Each call gets a new parser and log, so nothing carries over between splits. A split equal to
// the input's size makes the second write empty, which is how callers ask for a whole run; a
// larger one would make substr throw.
std::vector<std::string> ParseInChunks(const std::string& input, std::size_t split) {
  EventLog log;
  AnsiParser parser(log);
  parser.Feed(std::string_view(input).substr(0, split));
  parser.Feed(std::string_view(input).substr(split));
  return log.events;
}

TEST(AnsiParserTest, CasesGiveTheirEventsAtEverySplit) {
  for (const ParserCase& c : ParserCases()) {
    SCOPED_TRACE(c.name);
    // The whole input is checked against the table first, so a wrong event list shows up
    // separately from a fault in resuming after a cut.
    EXPECT_EQ(ParseInChunks(c.input, c.input.size()), c.events);
    for (std::size_t split = 0; split < c.input.size(); ++split) {
      // ASSERT ends the test at the first bad split. With inputs of over 600 bytes, EXPECT could
      // print hundreds of near-identical failures for one cause.
      ASSERT_EQ(ParseInChunks(c.input, split), c.events) << "split at " << split;
    }
  }
}

TEST(AnsiParserTest, ByteAtATimeMatchesOneWrite) {
  // Mixes text, a sequence with two parameters, a quoted string, a control byte and an escape
  // without a bracket, so the byte-wise feed stops in the middle of each kind of construct.
  const std::string input = "A" + ESC + "[1;31mB" + ESC + "[\"x\"p\tC" + ESC + "7";
  EventLog whole;
  AnsiParser(whole).Feed(input);
  EventLog single;
  AnsiParser parser(single);
  // The view points at the loop variable and is good only during that call, so the parser has to
  // carry its progress in its own state and not in views of earlier input.
  for (char c : input) parser.Feed(std::string_view(&c, 1));
  EXPECT_EQ(single.events, whole.events);
}

// ---- Interpreter layer: bytes to screen, cursor and attribute ----

struct Cells {
  int column;
  int row;
  std::string glyphs;  // CP437 bytes expected from this cell on
  // An int so that -1 can mean "not checked" while all byte values, 0x00 included, stay available
  // as expectations.
  int attr = -1;       // the attribute of those cells, when checked
};

// Filled by position, so a case that expects unhandled reports must also write out the attribute
// before them, even when it is the default 0x07.
struct DriverCase {
  const char* name;
  std::string input;
  std::vector<Cells> cells;  // every cell not listed must be a blank
  int column;                // cursor afterwards
  int row;
  std::uint8_t attribute = 0x07;  // the driver's attribute afterwards
  std::vector<AnsiUnhandledKind> unhandled = {};
};

using K = AnsiUnhandledKind;

// Positions follow from the wrap being immediate: 80 letters already put the cursor on row 2, so
// CR LF leads to row 3, and a glyph in column 80 of row 25 scrolls at once and ends up on row 24.
// The runaway quote leaves 89 letters visible: 80 fill row 1, 9 go on row 2, and the cursor stops
// in column 10.
const std::vector<DriverCase>& DriverCases() {
  // Attributes hold the foreground in bits 0-2, bright in bit 3, the background in bits 4-6 and
  // blink in bit 7, with red and blue swapped against the SGR numbers: 33;44 gives 6 on 1, or
  // 0x16. In 38;2;255;0;0 the first three values are ignored one by one and the zeros then reset,
  // hence 0x07 despite the earlier 31.
  static const std::vector<DriverCase> cases = {
      // Wrap and scroll.
      {"FullRowThenCrLfLeavesAnEmptyRow",
       std::string(80, 'A') + "\r\nB",
       {{1, 1, std::string(80, 'A')}, {1, 3, "B"}},
       2,
       3},
      {"WritingTheLastCellScrolls", ESC + "[25;80HX", {{80, 24, "X"}}, 1, 25},
      {"ScrolledRowTakesTheCurrentAttribute",
       ESC + "[25;1H" + ESC + "[41m\nZ",
       {{1, 25, "Z", 0x47}, {2, 25, " ", 0x47}},
       2,
       25,
       0x47},
      {"WrapOffOverwritesTheLastCell", ESC + "[?7l" + ESC + "[1;79HABC", {{79, 1, "AC"}}, 80, 1},
      {"WrapOffWithEqualsMarker", ESC + "[=7l" + ESC + "[25;80HXY", {{80, 25, "Y"}}, 80, 25},
      {"WrapOnAgain", ESC + "[?7l" + ESC + "[?7h" + ESC + "[1;80HXY", {{80, 1, "X"}, {1, 2, "Y"}}, 2, 2},
      {"WrapIsImmediateNotDeferred", ESC + "[79C#" + ESC + "[73CX", {{80, 1, "#"}, {74, 2, "X"}}, 75, 2},
      // Controls and glyphs.
      {"CrToColumnOne", "ABC\rX", {{1, 1, "XBC"}}, 2, 1},
      {"LfDownOnlyKeepsTheColumn", "AB\nC", {{1, 1, "AB"}, {3, 2, "C"}}, 4, 2},
      {"BackspaceIsNotDestructive", "AB\bC\b\b\b\bD", {{1, 1, "DC"}}, 2, 1},
      {"BellShowsNothing", "A\aB", {{1, 1, "AB"}}, 3, 1},
      {"TabToNextMultipleOfEight", "AB\tC\tD", {{1, 1, "AB      C       D"}}, 18, 1},
      {"TabBlanksTakeTheAttribute", ESC + "[44mA\tB", {{1, 1, "A       B", 0x17}}, 10, 1, 0x17},
      {"TabAtColumn80WritesOneBlankAndWraps", ESC + "[1;80H\tX", {{1, 2, "X"}}, 2, 2},
      {"TabWithWrapOffEnds", ESC + "[?7l" + ESC + "[1;78H\tX", {{80, 1, "X"}}, 80, 1},
      {"GlyphBytes01And03", "\x01\x03", {{1, 1, "\x01\x03"}}, 3, 1},
      {"NulAndOtherControlsAreGlyphs",
       std::string("\x00\x0c\x0e\x1f\x7f\xff", 6),
       {{1, 1, std::string("\x00\x0c\x0e\x1f\x7f\xff", 6)}},
       7,
       1},
      // Cursor moves.
      {"CursorMovesCountZeroAsOne",
       ESC + "[5;5H" + ESC + "[A" + ESC + "[0B" + ESC + "[C" + ESC + "[2DX",
       {{4, 5, "X"}},
       5,
       5},
      {"CursorMovesStopAtTheEdges", ESC + "[99A" + ESC + "[99DX" + ESC + "[99B" + ESC + "[99C", {{1, 1, "X"}}, 80, 25},
      {"CursorForwardNeverWraps", ESC + "[1;75H" + ESC + "[300CX", {{80, 1, "X"}}, 1, 2},
      {"CursorBackNeverWraps", ESC + "[3;2H" + ESC + "[5DX", {{1, 3, "X"}}, 2, 3},
      {"CupDefaultsToHome", "AB" + ESC + "[HX" + ESC + "[;3fY" + ESC + "[2HZ", {{1, 1, "XBY"}, {1, 2, "Z"}}, 2, 2},
      {"CupRowOver25IsIgnored", ESC + "[30;5HX", {{1, 1, "X"}}, 2, 1},
      {"CupRow25IsTaken", ESC + "[25;3fX", {{3, 25, "X"}}, 4, 25},
      {"CupColumnOver80IsClamped", ESC + "[5;200HX", {{80, 5, "X"}}, 1, 6},
      {"SaveAndRestore", ESC + "[3;7H" + ESC + "[s" + ESC + "[10;10H" + ESC + "[uX", {{7, 3, "X"}}, 8, 3},
      {"RestoreWithoutSaveGoesHome", ESC + "[10;10H" + ESC + "[uX", {{1, 1, "X"}}, 2, 1},
      // Clearing.
      {"AnyJClearsAllAndHomes", "Hello\r\nWorld" + ESC + "[1J", {}, 1, 1},
      {"JClearsInTheCurrentAttribute",
       ESC + "[5;5HX" + ESC + "[44m" + ESC + "[0J",
       {{1, 1, " ", 0x17}, {80, 25, " ", 0x17}},
       1,
       1,
       0x17},
      {"KClearsToTheEndOfTheRow",
       "ABCDEFGH" + ESC + "[1;4H" + ESC + "[44m" + ESC + "[2K",
       {{1, 1, "ABC", 0x07}, {4, 1, " ", 0x17}, {80, 1, " ", 0x17}},
       4,
       1,
       0x17},
      // Attributes.
      {"SgrResetAndBright", ESC + "[1;31mA" + ESC + "[mB", {{1, 1, "A", 0x0C}, {2, 1, "B", 0x07}}, 3, 1},
      {"SgrColoursInIbmOrder", ESC + "[33;44mA" + ESC + "[36;41mB", {{1, 1, "A", 0x16}, {2, 1, "B", 0x43}}, 3, 1, 0x43},
      {"SgrFourIsBlueAndKeepsBright", ESC + "[1;4mA", {{1, 1, "A", 0x09}}, 2, 1, 0x09},
      {"SgrBlink", ESC + "[5;32mA", {{1, 1, "A", 0x82}}, 2, 1, 0x82},
      {"SgrReverseAfterBlueBackground", ESC + "[44m" + ESC + "[7mX", {{1, 1, "X", 0x70}}, 2, 1, 0x70},
      {"SgrReverseKeepsBright", ESC + "[1;44m" + ESC + "[7mX", {{1, 1, "X", 0x78}}, 2, 1, 0x78},
      {"SgrConcealKeepsBrightAndBlink", ESC + "[5;1;33;46;8mX", {{1, 1, "X", 0x88}}, 2, 1, 0x88},
      {"SgrOtherValuesIgnoredOneByOne", ESC + "[38;5;1mX", {{1, 1, "X", 0x8F}}, 2, 1, 0x8F},
      {"SgrTrueColourEndsInReset", ESC + "[31m" + ESC + "[38;2;255;0;0mX", {{1, 1, "X", 0x07}}, 2, 1},
      // Dropped, refused and unsupported.
      {"UnknownFinalDropped", ESC + "[2rQ", {{1, 1, "Q"}}, 2, 1, 0x07, {K::UnknownFinal}},
      {"PabloDrawColourDropped", ESC + "[1;255;0;0tQ", {{1, 1, "Q"}}, 2, 1, 0x07, {K::UnknownFinal}},
      {"EscWithoutBracketDropped", ESC + "xQ", {{1, 1, "Q"}}, 2, 1, 0x07, {K::EscapeNotSequence}},
      {"KeyReassignmentRefused", ESC + "[0;68;\"dir\";13pZ", {{1, 1, "Z"}}, 2, 1, 0x07, {K::KeyReassignment}},
      {"StatusReportRefused", ESC + "[6n", {}, 1, 1, 0x07, {K::StatusReport}},
      {"VideoModeNotSwitched", "A" + ESC + "[=3h", {{1, 1, "A"}}, 2, 1, 0x07, {K::UnsupportedMode}},
      {"CutSequenceLetsItsControlAct", "AB" + ESC + "[1\rX", {{1, 1, "XB"}}, 2, 1, 0x07, {K::Abandoned}},
      {"RunawaySequenceHidesAFixedLength",
       ESC + "[\"" + std::string(600, 'a'),
       {{1, 1, std::string(80, 'a')}, {1, 2, std::string(9, 'a')}},
       10,
       2,
       0x07,
       {K::Abandoned}},
  };
  return cases;
}

// The same bytes by the art editors' rules: what differs from ANSI.SYS's.
const std::vector<DriverCase>& EditorDriverCases() {
  // A lone LF also returns to column 1: "AB\nC\n\nD" puts C on row 2 and D on row 4, while CR LF
  // still moves down only one row. Scrolled-in rows are 0x07 whatever the current attribute, yet
  // text written afterwards uses that attribute. The cases named "Still" guard behaviour that must
  // stay the same under both sets of rules.
  static const std::vector<DriverCase> cases = {
      {"ScrolledRowIsBlankInTheDefaultColours",
       ESC + "[25;1H" + ESC + "[41m\nZ",
       {{1, 25, "Z", 0x47}, {2, 25, " ", 0x07}, {1, 24, " ", 0x07}},
       2,
       25,
       0x47},
      {"RowScrolledInByTheWrapToo",
       ESC + "[25;1H" + ESC + "[44m" + std::string(80, 'A'),
       {{1, 24, std::string(80, 'A'), 0x17}, {1, 25, " ", 0x07}, {80, 25, " ", 0x07}},
       1,
       25,
       0x17},
      {"LoneLfEndsTheLine", "AB\nC\n\nD", {{1, 1, "AB"}, {1, 2, "C"}, {1, 4, "D"}}, 2, 4},
      {"CrLfIsOneLineEnd", "AB\r\nC\r\n", {{1, 1, "AB"}, {1, 2, "C"}}, 1, 3},
      {"LoneCrStillGoesBack", "ABC\rX", {{1, 1, "XBC"}}, 2, 1},
      {"BellAndBackspaceAreGlyphs",
       "A\a\bB",
       {{1, 1,
         "A\x07\x08"
         "B"}},
       5,
       1},
      {"TabStillBlanksToTheNextStop", "AB\tC", {{1, 1, "AB      C"}}, 10, 1},
      {"PabloDrawColourTaken", ESC + "[1;255;0;0tQ", {{1, 1, "Q", 0x07}}, 2, 1},
      {"OtherTSequencesUnknown",
       ESC + "[8;25;80t" + ESC + "[2;1;2;3tQ",
       {{1, 1, "Q"}},
       2,
       1,
       0x07,
       {K::UnknownFinal, K::UnknownFinal}},
      {"OtherModesStillUnsupported", "A" + ESC + "[=3h", {{1, 1, "A"}}, 2, 1, 0x07, {K::UnsupportedMode}},
  };
  return cases;
}

// A copy of the state after one run. The next Run clears the screen and the unhandled list, so
// comparing two runs needs values and not references.
struct Outcome {
  std::array<std::uint8_t, kScreenCellBytes> cells;
  int column;
  int row;
  std::uint8_t attribute;
  std::vector<AnsiUnhandledKind> unhandled;
  // Compared only by the two bell tests; the table checks leave it out.
  unsigned bells;
};

// The driver, its rules and the screen are reached through free functions and outlive a single
// test, so the fixture sets them up and puts them back around each one.
class AnsiDriverTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ResetAnsiDriver();
    // The hook captures this fixture, so it must be removed in TearDown before the fixture is
    // destroyed.
    SetAnsiUnhandledHook([this](const AnsiUnhandled& u) { unhandled_.push_back(u.kind); });
  }
  void TearDown() override {
    SetAnsiUnhandledHook(nullptr);
    // ResetAnsiDriver keeps the rules, so they are set back by hand; otherwise a test that chose
    // ArtEditors would pass them on to the next one.
    SetAnsiRules(AnsiRules::AnsiSys);
    ScreenSetIceColors(false);
    ResetAnsiDriver();
    ConsoleTest::TearDown();
  }

  // Runs `input` on a blank screen with a fresh driver, in two writes split at `split`.
  Outcome Run(const std::string& input, std::size_t split) {
    // Run puts back the screen, cursor, bells and driver but does not choose the rules or set the
    // ice colours; a test sets those before calling it.
    ScreenClear(0x07);
    ScreenSetCursor(1, 1);
    VirtualScreen().pendingBells = 0;
    // Also forgets the saved cursor position: RestoreWithoutSaveGoesHome runs right after
    // SaveAndRestore and would otherwise land on column 7, row 3.
    ResetAnsiDriver();
    unhandled_.clear();
    AnsiDriverWrite(std::string_view(input).substr(0, split));
    AnsiDriverWrite(std::string_view(input).substr(split));
    return {VirtualScreen().cells, CursorColumn(), CursorRow(),
            AnsiDriverAttribute(), unhandled_,     VirtualScreen().pendingBells};
  }

  void CheckCases(const std::vector<DriverCase>& cases);
  void CheckCasesSplit(const std::vector<DriverCase>& cases);

  // Kinds in the order the hook reported them, duplicates kept, so that one sequence reported
  // twice fails a comparison.
  std::vector<AnsiUnhandledKind> unhandled_;
};

// Runs every case of `cases` whole and checks it.
void AnsiDriverTest::CheckCases(const std::vector<DriverCase>& cases) {
  // Starts from an all-blank picture, lays the listed glyphs over it and compares the whole
  // screen, so a stray glyph anywhere fails the case. Attributes are compared only in listed cells
  // that name one.
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = Run(c.input, c.input.size());
    std::array<std::uint8_t, kScreenColumns * kScreenRows> expected;
    expected.fill(' ');
    for (const Cells& cells : c.cells) {
      for (std::size_t i = 0; i < cells.glyphs.size(); ++i) {
        // The screen stores two bytes per cell, glyph then attribute. Column 1 of row 2 is cell
        // 80, so its glyph is at byte 160 and its attribute at 161; offset / 2 gets back to the
        // cell number.
        const int offset = CellOffset(cells.column, cells.row) + static_cast<int>(i) * 2;
        expected[offset / 2] = static_cast<std::uint8_t>(cells.glyphs[i]);
        if (cells.attr >= 0) {
          EXPECT_EQ(got.cells[offset + 1], cells.attr) << "cell " << offset / 2;
        }
      }
    }
    for (int cell = 0; cell < kScreenColumns * kScreenRows; ++cell) {
      // Stops at the first wrong cell, so the screen is dumped once and not up to 2000 times.
      // ASSERT only returns from this function, which is why it must be void, and the calling test
      // goes on.
      ASSERT_EQ(got.cells[cell * 2], expected[cell])
          << "column " << cell % kScreenColumns + 1 << " row " << cell / kScreenColumns + 1 << "\n"
          << ScreenDump();
    }
    EXPECT_EQ(got.column, c.column);
    EXPECT_EQ(got.row, c.row);
    EXPECT_EQ(got.attribute, c.attribute);
    EXPECT_EQ(got.unhandled, c.unhandled);
  }
}

// Compares with the whole run and not with the table, so attributes of unlisted cells count too. A
// sequence cut in two must also be reported exactly as often as when it arrives in one piece. The
// longest case has 603 bytes and so takes 603 split runs.
void AnsiDriverTest::CheckCasesSplit(const std::vector<DriverCase>& cases) {
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome whole = Run(c.input, c.input.size());
    for (std::size_t split = 0; split < c.input.size(); ++split) {
      const Outcome part = Run(c.input, split);
      ASSERT_EQ(part.cells, whole.cells) << "split at " << split;
      ASSERT_EQ(part.column, whole.column) << "split at " << split;
      ASSERT_EQ(part.row, whole.row) << "split at " << split;
      ASSERT_EQ(part.attribute, whole.attribute) << "split at " << split;
      ASSERT_EQ(part.unhandled, whole.unhandled) << "split at " << split;
    }
  }
}

TEST_F(AnsiDriverTest, CasesGiveTheirScreenCursorAndAttribute) { CheckCases(DriverCases()); }

TEST_F(AnsiDriverTest, EveryCaseSplitAtEveryByteGivesTheSameScreen) { CheckCasesSplit(DriverCases()); }

TEST_F(AnsiDriverTest, TheArtEditorsRulesCases) {
  // Set once for both checks; the reset inside Run leaves the rules alone.
  SetAnsiRules(AnsiRules::ArtEditors);
  CheckCases(EditorDriverCases());
  CheckCasesSplit(EditorDriverCases());
}

TEST_F(AnsiDriverTest, TheArtEditorsRulesRingNoBell) {
  SetAnsiRules(AnsiRules::ArtEditors);
  // The input is 4 bytes long, so a split at 4 sends it in a single write.
  EXPECT_EQ(Run("A\aB\a", 4).bells, 0u);
}

TEST_F(AnsiDriverTest, PabloDrawsExactColoursLastUntilAnSgrColourOfTheirSide) {
  const ExactCellColors orange{MakeExactColor({255, 128, 0}), kNoExactColor};
  const ExactColor navy = MakeExactColor({0, 0, 64});
  // The first t value picks the side: 1 is the foreground, 0 the background. An SGR colour drops
  // the exact colour of its own side only: 31 leaves navy behind the glyph, 44 leaves orange in
  // front. Bright and blink drop neither, 4 counts as a foreground colour, and 7 and 0 drop both.
  const struct {
    std::string input;
    ExactCellColors expected;  // of the glyph X written last
    std::uint8_t attribute;
  } cases[] = {
      {ESC + "[1;255;128;0tX", orange, 0x07},
      {ESC + "[1;255;128;0t" + ESC + "[0;0;0;64tX", {orange.foreground, navy}, 0x07},
      {ESC + "[1;255;128;0t" + ESC + "[0;0;0;64t" + ESC + "[31mX", {kNoExactColor, navy}, 0x04},
      {ESC + "[1;255;128;0t" + ESC + "[0;0;0;64t" + ESC + "[44mX", orange, 0x17},
      {ESC + "[1;255;128;0t" + ESC + "[0;0;0;64t" + ESC + "[1;5mX", {orange.foreground, navy}, 0x8F},
      {ESC + "[1;255;128;0t" + ESC + "[0;0;0;64t" + ESC + "[4mX", {kNoExactColor, navy}, 0x01},
      {ESC + "[1;255;128;0t" + ESC + "[0;0;0;64t" + ESC + "[7mX", {}, 0x70},
      {ESC + "[1;255;128;0t" + ESC + "[0;0;0;64t" + ESC + "[0mX", {}, 0x07},
      {ESC + "[1;300;999;0tX", {MakeExactColor({255, 255, 0}), kNoExactColor}, 0x07},  // values saturate
  };
  SetAnsiRules(AnsiRules::ArtEditors);
  for (const auto& c : cases) {
    // Skips the leading escape byte so that the trace starts with a printable character.
    SCOPED_TRACE(c.input.substr(1));
    Run(c.input, c.input.size());
    EXPECT_EQ(CellExactColors(1, 1), c.expected);
    EXPECT_EQ(ScreenAttr(1, 1), c.attribute);
    // The neighbouring cell was never written, so setting a colour must not by itself touch the
    // screen.
    EXPECT_EQ(CellExactColors(2, 1), ExactCellColors{});
  }
  // Erasing fills with the exact background; the next art starts without exact colours.
  Run(ESC + "[0;0;0;64t" + ESC + "[1;255;128;0t" + ESC + "[5;10H" + ESC + "[K", 3);
  // The erase starts at the cursor in column 10, so column 9 stays plain. Erased cells take navy
  // as background but no exact foreground, although orange is set at that moment. The split at 3
  // cuts the first colour sequence after its first digit.
  EXPECT_EQ(CellExactColors(9, 5), ExactCellColors{});
  EXPECT_EQ(CellExactColors(10, 5), (ExactCellColors{kNoExactColor, navy}));
  EXPECT_EQ(CellExactColors(80, 5), (ExactCellColors{kNoExactColor, navy}));
  Run(ESC + "[0;0;0;64t" + ESC + "[2J", 3);
  // Checks the last row, far from the cursor, to show that the full clear uses the exact
  // background as well.
  EXPECT_EQ(CellExactColors(1, 25), (ExactCellColors{kNoExactColor, navy}));
  ResetAnsiDriver();
  EXPECT_EQ(AnsiDriverExactColors(), ExactCellColors{});
  EXPECT_EQ(CurrentAnsiRules(), AnsiRules::ArtEditors);  // the rules outlast a reset
  // ANSI.SYS's rules drop them, as before.
  SetAnsiRules(AnsiRules::AnsiSys);
  Run(ESC + "[1;255;128;0tX", 3);
  // No exact colour may be stored for any cell, which is stricter than checking the written cell
  // alone.
  EXPECT_TRUE(VirtualScreen().exactColors.empty());
}

TEST_F(AnsiDriverTest, PabloDrawsIceSwitchByTheArtEditorsRulesOnly) {
  for (AnsiRules rules : {AnsiRules::AnsiSys, AnsiRules::ArtEditors}) {
    SetAnsiRules(rules);
    // Gives each round the same start, so the check after switching on cannot pass because of the
    // round before.
    ScreenSetIceColors(false);
    const Outcome on = Run(ESC + "[?33hX", 2);
    EXPECT_EQ(VirtualScreen().iceColors, rules == AnsiRules::ArtEditors);
    // Under AnsiSys the switch must be reported once as unhandled, not just have no effect. The
    // outcome holds its own copy of the list, which the second Run does not disturb.
    EXPECT_EQ(on.unhandled.size(), rules == AnsiRules::ArtEditors ? 0u : 1u);
    Run(ESC + "[?33lX", 2);
    EXPECT_FALSE(VirtualScreen().iceColors);
  }
}

// Bells are counted, not flagged: two BEL bytes in one write must leave two pending.
TEST_F(AnsiDriverTest, BellRingsTheTerminal) { EXPECT_EQ(Run("A\aB\a", 4).bells, 2u); }

// ANSI.SYS answers a cursor position request by typing the reply into the keyboard buffer, where a
// program would read it as the user's keys. Here neither request may queue anything.
TEST_F(AnsiDriverTest, StatusReportLeavesTheKeyboardEmpty) {
  Run(ESC + "[6n" + ESC + "[5n", 2);
  EXPECT_FALSE(KeyCodesQueued());
  EXPECT_FALSE(KeyPressed());
}

TEST_F(AnsiDriverTest, AttributeAndWrapAreKeptFromOneWriteToTheNext) {
  // Writes directly and not through Run, whose reset would wipe the state this test follows from
  // one write to the next.
  AnsiDriverWrite(ESC + "[1;33;44m" + ESC + "[?7l");
  ScreenSetCursor(1, 10);  // the console moves the cursor in between; the driver follows it
  AnsiDriverWrite("X");
  EXPECT_EQ(ScreenChar(1, 10), 'X');
  // 33 gives foreground 6, bright makes it 0x0E, and 44 adds background 1, which makes 0x1E.
  EXPECT_EQ(ScreenAttr(1, 10), 0x1E);
  EXPECT_FALSE(AnsiDriverWrapEnabled());
  ResetAnsiDriver();
  EXPECT_EQ(AnsiDriverAttribute(), 0x07);
  EXPECT_TRUE(AnsiDriverWrapEnabled());
}

TEST_F(AnsiDriverTest, OnlyKeyReassignmentAndStatusReportAreRefusals) {
  // Sequences that are unknown, cut short or unsupported must not count as refusals; the two kinds
  // checked after the loop are the ones that must.
  for (K kind : {K::UnknownFinal, K::EscapeNotSequence, K::Abandoned, K::UnsupportedMode}) {
    EXPECT_FALSE(AnsiUnhandledIsRefusal(kind)) << AnsiUnhandledKindName(kind);
  }
  EXPECT_TRUE(AnsiUnhandledIsRefusal(K::KeyReassignment));
  EXPECT_TRUE(AnsiUnhandledIsRefusal(K::StatusReport));
}

}  // namespace
