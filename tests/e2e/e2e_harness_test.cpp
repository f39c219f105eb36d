// Checks the end-to-end harness itself against small shell programs whose output and input
// are known exactly: colours and glyphs read back, key sequences, settling, exit codes,
// the alternate screen and the terminal modes left behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/catalogue_file.h"
#include "tests/e2e/harness/terminal_session.h"

namespace {

// Hands short scripts to /bin/sh inside a TerminalSession and compares what the session reports
// with what the script is known to do. Scripts write escape sequences, the session turns them into
// a screen, and Cell, Text and RowText read it with the column before the row, both from 1.
// WaitIdle comes before reading or typing, and a closing "read x" keeps the shell alive and
// waiting so that there is a settled state to look at. WaitExit gives the exit code, after which
// the last screen can still be read. The pack and catalogue helpers are checked directly, with no
// terminal.
SessionOptions Shell(const std::string& script) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", script};
  return options;
}

// Colours as the presenter writes them, read back as DOS colours.
struct ColourCase {
  // The parameters that go between ESC [ and m.
  const char* sgr;
  // DOS colour numbers; -1 stands for a colour that matches none of the VGA ones.
  int foreground, background;
  bool blink, bold;
  // The terminal's own palette index for the foreground as shown, before translation to DOS; -1
  // for direct and default colours. Under reverse video it is the swapped one, so 48;5;34 gives 34
  // here.
  int terminalForeground;
};

TEST(HarnessScreen, ReadsBackColoursOfEveryScheme) {
  const std::vector<ColourCase> cases = {
      {"38;5;130", 6, 0, false, false, 130},         // brown, nearest xterm-256 entry
      {"38;5;83;48;5;19", 10, 1, false, false, 83},  // light green on blue
      {"38;5;231;48;5;16;5", 15, 0, true, false, 231},
      {"91", 12, 0, false, false, 9},                  // 16 colours: bright red is DOS 12
      {"33;44", 6, 1, false, false, 3},                // ANSI yellow stands for DOS brown
      {"1;31", 4, 0, false, true, 1},                  // 8 colours: bold is the bright half
      {"38;2;170;85;0", 6, 0, false, false, -1},       // direct colour, exact VGA brown
      {"38;2;1;2;3", -1, 0, false, false, -1},         // not a VGA colour
      {"7;38;5;124;48;5;34", 2, 4, false, false, 34},  // reverse video shows swapped
      {"0", 7, 0, false, false, -1},                   // terminal defaults: light grey on black
  };
  std::string script = "printf '";
  // Each case prints one X, so case i lands in column i + 1 of row 1. The reset after it keeps
  // blink, bold or reverse video from leaking into the next case.
  for (const ColourCase& c : cases) script += std::string("\\033[") + c.sgr + "mX\\033[0m";
  script += "'; read x";
  TerminalSession session(Shell(script));
  ASSERT_TRUE(session.WaitIdle()) << session.Dump();
  for (size_t i = 0; i < cases.size(); ++i) {
    const ColourCase& c = cases[i];
    const TerminalCell cell = session.Cell(static_cast<int>(i) + 1, 1);
    SCOPED_TRACE(std::string("SGR ") + c.sgr);
    EXPECT_EQ(cell.glyph, "X");
    EXPECT_EQ(cell.foreground, c.foreground);
    EXPECT_EQ(cell.background, c.background);
    EXPECT_EQ(cell.blink, c.blink);
    EXPECT_EQ(cell.bold, c.bold);
    EXPECT_EQ(cell.terminalForeground, c.terminalForeground);
  }
  const TerminalCell blank = session.Cell(40, 10);
  EXPECT_EQ(blank.glyph, " ");
  EXPECT_EQ(blank.foreground, 7);
  EXPECT_EQ(blank.background, 0);
}

TEST(HarnessScreen, ReadsBackGlyphsPositionsAndCursor) {
  // The octal escapes are UTF-8 bytes, \342\230\272 being the face. Cursor sequences name the row
  // first, so ESC [3;5H is column 5, row 3 in the calls below. The Z in the last cell must not
  // scroll the screen, or row 3 would have moved.
  TerminalSession session(
      Shell("printf '\\033[3;5H\\342\\230\\272\\342\\226\\222\\342\\225\\224\\342\\206\\220 x"
            "\\033[25;80HZ\\033[10;20H\\033[?25l'; read x"));
  ASSERT_TRUE(session.WaitIdle()) << session.Dump();
  EXPECT_EQ(session.Text(5, 3, 6), "☺▒╔← x");
  EXPECT_EQ(session.Cell(7, 3).glyph, "╔");
  EXPECT_EQ(session.Cell(80, 25).glyph, "Z");
  EXPECT_EQ(session.RowText(3), "    ☺▒╔← x" + std::string(70, ' '));
  EXPECT_TRUE(session.ScreenContains("☺▒╔"));
  EXPECT_FALSE(session.ScreenContains("not there"));
  EXPECT_EQ(session.CursorColumn(), 20);
  EXPECT_EQ(session.CursorRow(), 10);
  EXPECT_FALSE(session.CursorVisible());
  EXPECT_EQ(session.Cell(0, 1).glyph, " ");  // off the screen: a blank, not a crash
  EXPECT_EQ(session.Cell(81, 26).glyph, " ");
  EXPECT_NE(session.Dump().find(" 3 |    ☺▒╔← x"), std::string::npos) << session.Dump();
}

TEST(HarnessScreen, KeepsRowsScrolledOffAndCountsBells) {
  TerminalSession session(
      Shell("i=1; while [ $i -le 30 ]; do echo line$i; i=$((i+1)); done; "
            "printf '\\a\\a'; read x"));
  ASSERT_TRUE(session.WaitIdle()) << session.Dump();
  // Thirty line ends starting on row 1 would reach row 31, which is 6 rows past the 25th.
  ASSERT_GE(session.ScrollbackRows().size(), 6u);
  // The space after the 1 tells line1 from line10 and the later ones.
  EXPECT_EQ(session.ScrollbackRows().front().substr(0, 6), "line1 ");
  EXPECT_TRUE(session.ScreenContains("line30"));
  EXPECT_EQ(session.BellCount(), 2);
}

// What each key sends, as xterm sends it, in both cursor-key modes the program can choose.
struct KeyCase {
  Key key;
  const char* normal;       // hex bytes with cursor keys in normal mode
  const char* application;  // after the program sent smkx (ESC [?1h)
};

// Sends the keys to a script that reads an exact number of raw bytes and echoes them in hex, then
// picks that answer off the screen. The count has to match what is sent: if it is too high, head
// goes on waiting; if too low, the answer is cut short. Extra text, Ctrl-C and the Alt key follow
// the table's keys in that order, and a caller's expected tail must do the same.
std::string HexOfKeys(const std::vector<KeyCase>& cases, bool applicationMode, std::string_view extraText = "",
                      bool ctrlC = false, char32_t alt = 0) {
  size_t bytes = 0;
  for (const KeyCase& c : cases) {
    // Two digits a byte with spaces between: "1b 5b 41" has 8 characters, and (8 + 1) / 3 = 3
    // bytes.
    bytes += (std::string(applicationMode ? c.application : c.normal).size() + 1) / 3;
  }
  // Alt counts as two bytes, ESC and the character, which holds for ASCII characters only.
  bytes += extraText.size() + (ctrlC ? 1 : 0) + (alt ? 2 : 0);
  // Raw mode so every byte, Ctrl-C included, reaches the program; the bytes come back in hex.
  const std::string script = std::string(applicationMode ? "printf '\\033[?1h'; " : "") +
                             "stty raw -echo; x=$(head -c " + std::to_string(bytes) +
                             " | od -An -tx1 -v); stty sane; echo KEYS $x";
  TerminalSession session(Shell(script));
  // Keys may go out only once stty has switched to raw mode; before that, Ctrl-C would raise a
  // signal and Enter would arrive as a line feed.
  EXPECT_TRUE(session.WaitIdle()) << session.Dump();
  for (const KeyCase& c : cases) session.Press(c.key);
  if (!extraText.empty()) session.Type(extraText);
  if (ctrlC) session.Press(Key::CtrlC);
  if (alt) session.PressAlt(alt);
  EXPECT_EQ(session.WaitExit(), 0) << session.Dump();
  std::string screen;  // the answer may wrap onto the next row
  for (int row = 1; row <= 25; ++row) screen += session.RowText(row);
  const size_t at = screen.find("KEYS ");
  if (at == std::string::npos) return "(no answer)\n" + session.Dump();
  // The unquoted $x makes the shell fold od's line breaks and padding into single spaces, so the
  // first double space is the blank rest of the row and ends the answer.
  return screen.substr(at + 5, screen.find("  ", at + 5) - at - 5);
}

// Only the arrows, Home and End depend on the mode: Up is ESC [ A or ESC O A. The keys are sent in
// table order, and Expected joins them in the same order.
const std::vector<KeyCase> kKeys = {
    {Key::Up, "1b 5b 41", "1b 4f 41"},
    {Key::Down, "1b 5b 42", "1b 4f 42"},
    {Key::Right, "1b 5b 43", "1b 4f 43"},
    {Key::Left, "1b 5b 44", "1b 4f 44"},
    {Key::Home, "1b 5b 48", "1b 4f 48"},
    {Key::End, "1b 5b 46", "1b 4f 46"},
    {Key::PageUp, "1b 5b 35 7e", "1b 5b 35 7e"},
    {Key::PageDown, "1b 5b 36 7e", "1b 5b 36 7e"},
    {Key::Insert, "1b 5b 32 7e", "1b 5b 32 7e"},
    {Key::Delete, "1b 5b 33 7e", "1b 5b 33 7e"},
    {Key::F1, "1b 4f 50", "1b 4f 50"},
    {Key::F4, "1b 4f 53", "1b 4f 53"},
    {Key::F5, "1b 5b 31 35 7e", "1b 5b 31 35 7e"},
    {Key::F10, "1b 5b 32 31 7e", "1b 5b 32 31 7e"},
    {Key::ShiftF1, "1b 5b 31 3b 32 50", "1b 5b 31 3b 32 50"},
    {Key::ShiftF10, "1b 5b 32 31 3b 32 7e", "1b 5b 32 31 3b 32 7e"},
    {Key::Enter, "0d", "0d"},
    {Key::Escape, "1b", "1b"},
    {Key::Tab, "09", "09"},
    {Key::Backspace, "7f", "7f"},
};

// Builds the string HexOfKeys should return, single spaces between bytes; tail is the hex of
// whatever is sent after the table's keys.
std::string Expected(bool applicationMode, const std::string& tail = "") {
  std::string out;
  for (const KeyCase& c : kKeys) {
    if (!out.empty()) out += ' ';
    out += applicationMode ? c.application : c.normal;
  }
  return tail.empty() ? out : out + " " + tail;
}

TEST(HarnessKeys, SendsWhatXtermSendsInNormalCursorMode) {
  // The tail is y, the two UTF-8 bytes c3 a4, Ctrl-C as 03, and Alt-x as ESC followed by 78.
  EXPECT_EQ(HexOfKeys(kKeys, false, "y\xC3\xA4", true, U'x'), Expected(false, "79 c3 a4 03 1b 78"));
}

TEST(HarnessKeys, FollowsTheProgramsApplicationCursorMode) { EXPECT_EQ(HexOfKeys(kKeys, true), Expected(true)); }

TEST(HarnessSettling, WaitsThroughTimedPausesUntilTheProgramReads) {
  // Nothing is written for 0.6 seconds, so a wait that took silence for idleness would return
  // before the text is there.
  TerminalSession session(Shell("sleep 0.6; printf late; read x"));
  ASSERT_TRUE(session.WaitIdle()) << session.Dump();
  EXPECT_EQ(session.Text(1, 1, 4), "late");
}

TEST(HarnessSettling, WaitsUntilAKeyHasBeenDealtWith) {
  // Each key is answered only after a pause, by a process started for it.
  TerminalSession session(
      Shell("stty raw -echo; n=0; while [ $n -lt 3 ]; do c=$(head -c 1); sleep 0.2; "
            "printf 'got %s\\r\\n' \"$c\"; n=$((n+1)); done"));
  // Lets stty take effect before the first key is typed.
  ASSERT_TRUE(session.WaitIdle()) << session.Dump();
  for (const char* key : {"a", "b", "c"}) {
    session.Type(key);
    ASSERT_TRUE(session.WaitIdle()) << session.Dump();
    EXPECT_TRUE(session.ScreenContains(std::string("got ") + key)) << session.Dump();
  }
  EXPECT_EQ(session.WaitExit(), 0);
}

TEST(HarnessSettling, TextWaitsEndWithTheDeadlineOrTheProgram) {
  TerminalSession session(Shell("printf 'one'; sleep 0.2; printf '\\033[2;3Htwo'; read x"));
  EXPECT_TRUE(session.WaitForText(3, 2, "two"));
  EXPECT_TRUE(session.WaitForScreenText("one"));
  // The script is still running in its read, so this wait can end only by its deadline.
  EXPECT_FALSE(session.WaitForText(1, 5, "never", 200));
  session.Press(Key::Enter);
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(session.Exited());
  EXPECT_FALSE(session.WaitForScreenText("never", 5000));  // ended: returns at once
  EXPECT_TRUE(session.WaitIdle());
}

struct ExitCase {
  const char* script;
  // A program ended by a signal is reported the way shells do it, as 128 plus the signal number.
  int code;
};

TEST(HarnessExit, ReportsExitCodesAndSignals) {
  const std::vector<ExitCase> cases = {
      {"exit 0", 0},
      {"exit 2", 2},
      {"exit 255", 255},
      {"kill -TERM $$", 128 + SIGTERM},
      {"kill -KILL $$", 128 + SIGKILL},
      {"exec /nonexistent/program", 127},
  };
  for (const ExitCase& c : cases) {
    TerminalSession session(Shell(c.script));
    EXPECT_EQ(session.WaitExit(), c.code) << c.script << "\n" << session.Dump();
  }
}

TEST(HarnessExit, ReportsAProgramThatCannotBeStarted) {
  SessionOptions options;
  options.program = "/nonexistent/zulk";
  TerminalSession session(options);
  // The same code a shell gives for a missing command, but no shell is involved here: the message
  // is looked for on the session's screen.
  EXPECT_EQ(session.WaitExit(), 127);
  EXPECT_TRUE(session.ScreenContains("cannot run /nonexistent/zulk")) << session.Dump();
}

TEST(HarnessExit, SignalReachesTheProgram) {
  // "ready" is printed after the trap is set, so waiting for it keeps the signal from arriving too
  // early. The shell runs a trap only once its foreground command has ended, hence the short
  // sleeps.
  TerminalSession session(Shell("trap 'echo caught; exit 5' TERM; echo ready; while :; do sleep 0.05; done"));
  ASSERT_TRUE(session.WaitForScreenText("ready")) << session.Dump();
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitExit(), 5) << session.Dump();
  EXPECT_TRUE(session.ScreenContains("caught"));
}

TEST(HarnessExit, GivesTheLastDeadlineBackWhenTheProgramRunsOn) {
  TerminalSession session(Shell("read x"));
  // -1 means the deadline passed, and cannot be mistaken for an exit code.
  EXPECT_EQ(session.WaitExit(200), -1);
  EXPECT_FALSE(session.Exited());
}  // the destructor ends the program

TEST(HarnessTerminal, TellsTheAlternateScreenFromTheNormalOne) {
  // ESC [H is needed because switching screens does not home the cursor. Leaving the alternate
  // screen restores the old cursor too, so "after" lands below "before".
  TerminalSession session(
      Shell("printf 'before\\n'; printf '\\033[?1049h\\033[Hinside'; read x; "
            "printf '\\033[?1049lafter\\n'"));
  ASSERT_TRUE(session.WaitIdle()) << session.Dump();
  EXPECT_TRUE(session.AltScreenActive());
  EXPECT_TRUE(session.ScreenContains("inside"));
  EXPECT_FALSE(session.ScreenContains("before"));
  session.Press(Key::Enter);
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_FALSE(session.AltScreenActive());
  EXPECT_TRUE(session.ScreenContains("before")) << session.Dump();
  EXPECT_TRUE(session.ScreenContains("after")) << session.Dump();
  EXPECT_FALSE(session.ScreenContains("inside")) << session.Dump();
}

struct ModeCase {
  const char* script;
  bool normal;
};

TEST(HarnessTerminal, TellsWhetherTheModesWereGivenBack) {
  const std::vector<ModeCase> cases = {
      {"true", true},        {"stty -echo; stty echo", true}, {"stty raw -echo; stty sane", true},
      {"stty -echo", false}, {"stty -icanon", false},         {"stty raw", false},
      {"stty -isig", false}, {"stty -opost", false},
  };
  for (const ModeCase& c : cases) {
    // The modes belong to the pseudo-terminal rather than the program, so they can still be
    // examined after the script has ended.
    TerminalSession session(Shell(c.script));
    ASSERT_EQ(session.WaitExit(), 0) << c.script;
    EXPECT_EQ(session.TerminalInNormalMode(), c.normal) << c.script << ": " << session.TerminalModes();
  }
}

TEST(HarnessTerminal, PassesTheWindowSizeAndItsChanges) {
  SessionOptions options = Shell("stty size; read x; stty size");
  options.rows = 30;
  options.columns = 100;
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitIdle()) << session.Dump();
  EXPECT_EQ(session.Text(1, 1, 6), "30 100");
  // The size changes before Enter lets the script go on, so the second stty is sure to see it.
  session.Resize(25, 80);
  session.Press(Key::Enter);
  ASSERT_EQ(session.WaitExit(), 0);
  // stty prints rows before columns. Row 2 is taken by the echoed Enter, which puts the second
  // answer on row 3.
  EXPECT_EQ(session.Text(1, 3, 5), "25 80") << session.Dump();
}

TEST(HarnessTerminal, StartsTheProgramInACleanXtermEnvironment) {
  SessionOptions options =
      Shell("echo \"T=$TERM L=$LC_ALL C=${COLORTERM-unset} A=$SDL_AUDIODRIVER X=${EXTRA-unset} D=$(pwd)\"");
  options.environment = {{"EXTRA", "yes"}};
  ScratchPack pack;
  options.workingDirectory = pack.Path();
  // Set in the test's own process to show that a session does not pass it on: the script must
  // print C=unset. It is removed again so that later tests do not inherit it.
  setenv("COLORTERM", "truecolor", 1);
  TerminalSession session(options);
  unsetenv("COLORTERM");
  ASSERT_EQ(session.WaitExit(), 0);
  const std::string expected =
      "T=xterm-256color L=C.UTF-8 C=unset A=dummy X=yes D=" + std::filesystem::canonical(pack.Path()).string();
  std::string screen;  // the line wraps onto the next row when the temporary folder's path is long
  for (int row = 1; row <= 25; ++row) screen += session.RowText(row);
  EXPECT_NE(screen.find(expected), std::string::npos) << session.Dump();
}

TEST(HarnessPacks, ScratchPackCopiesWritesAndCleansUp) {
  // Outlives both packs, so that the copy's folder can be looked for after its destructor has run.
  std::string kept;
  {
    ScratchPack source;
    source.WriteFile("ZUL.DAT", "abc");
    // The explicit length keeps the NUL, so a copy that stopped at it would be noticed.
    source.WriteFile("sub/ITEM.ANS", std::string("x\0y", 3));
    ScratchPack copy(source.Path());
    kept = copy.Path();
    EXPECT_NE(copy.Path(), source.Path());
    std::ifstream in(copy.Path() + "/sub/ITEM.ANS", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("x\0y", 3));
    copy.Remove("ZUL.DAT");
    EXPECT_FALSE(std::filesystem::exists(copy.Path() + "/ZUL.DAT"));
    EXPECT_TRUE(std::filesystem::exists(source.Path() + "/ZUL.DAT"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(HarnessPacks, CatalogueFilesHoldLengthPrefixedSlots) {
  // A record is three slots of 256 bytes, each a length byte and up to 255 characters, 768 in all.
  // Two items and the end record make 3 * 768, and the end record starts at 2 * 768 = 1536.
  const std::string bytes = CatalogueFile({{"A.ANS", "first", "second"}, {"B.MOD", "", ""}});
  ASSERT_EQ(bytes.size(), 3u * 768);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes.substr(1, 5), "A.ANS");
  EXPECT_EQ(bytes[256], 5);
  EXPECT_EQ(bytes.substr(257, 5), "first");
  EXPECT_EQ(bytes[512], 6);
  EXPECT_EQ(bytes.substr(513, 6), "second");
  EXPECT_EQ(bytes[1536], 13);
  EXPECT_EQ(bytes.substr(1537, 13), "ENDFILEMARKER");
  // With false there is no end record: 13 items give just 13 records.
  EXPECT_EQ(CatalogueFile(NumberedItems(13), false).size(), 13u * 768);
  EXPECT_EQ(NumberedItems(12).back().fileName, "ITEM12.ANS");
  const std::string longName(300, 'N');
  // A length byte holds no more than 255, so the 300 characters are cut. The cast matters where
  // char is signed, since the byte would read as -1.
  EXPECT_EQ(static_cast<unsigned char>(CatalogueRecord(longName)[0]), 255);
}

}  // namespace
