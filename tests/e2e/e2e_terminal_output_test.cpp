// What the frame writer sends: one SGR of only what changed, the VGA's colours in the
// terminal's palette where it answers for its entries, and that palette given back on
// every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>

#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"

namespace {

// The VGA's colours in the terminal's entries (terminal colour 1 is DOS 4, red)...
constexpr char kVgaPaletteSet[] =
    "\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;2;rgb:00/aa/00;6;rgb:00/aa/aa;1;rgb:aa/00/00;5;rgb:aa/00/aa;"
    "3;rgb:aa/55/00;7;rgb:aa/aa/aa;8;rgb:55/55/55;12;rgb:55/55/ff;10;rgb:55/ff/55;14;rgb:55/ff/ff;"
    "9;rgb:ff/55/55;13;rgb:ff/55/ff;11;rgb:ff/ff/55;15;rgb:ff/ff/ff\x1b\\";
// ...and the terminal's own back: its reset, then what it answered (the harness answers as xterm).
constexpr char kXtermPaletteBack[] = "\x1b]104\x1b\\\x1b]4;0;rgb:0000/0000/0000;1;rgb:cdcd/0000/0000;";

std::unique_ptr<TerminalSession> LaunchAnswering(const ScratchPack& pack, bool answers) {
  SessionOptions options;
  options.workingDirectory = pack.Path();
  options.answersPaletteQuestions = answers;
  return std::make_unique<TerminalSession>(options);
}

// What the frame writer sent: everything after ncurses' own clear of the screen and the
// writer's own clear that follows it.
std::string WrittenFrames(const std::string& out) {
  const std::size_t clear = out.rfind("\x1b[2J");
  return clear == std::string::npos ? out : out.substr(clear);
}

// Two SGRs in a row: what one would have said.
bool HasSgrPair(const std::string& bytes) {
  static const std::regex pair("\x1b\\[[0-9;]*m\x1b\\[[0-9;]*m");
  return std::regex_search(bytes, pair);
}

}  // namespace

TEST(TerminalOutput, WithoutPaletteAnswersColoursGoOutAsTodayInOneSgrAndNoPaletteIsSet) {
  ScratchPack pack(DemoPackDirectory());
  auto s = LaunchAnswering(pack, false);
  ASSERT_TRUE(ReachMenu(*s));
  const std::string out = s->Output();
  EXPECT_EQ(out.find("\x1b]4;0;rgb"), std::string::npos);
  EXPECT_NE(out.find("38;5;"), std::string::npos);  // the 256-colour indices of xterm-256color
  EXPECT_FALSE(HasSgrPair(WrittenFrames(out)));
}

TEST(TerminalOutput, TheMenuShowsTheSameCellsWithTheVgaPaletteAsWithout) {
  ScratchPack pack(DemoPackDirectory());
  // One after the other: the harness answers only the session it is reading.
  auto plain = LaunchAnswering(pack, false);
  ASSERT_TRUE(ReachMenu(*plain));
  auto paletted = LaunchAnswering(pack, true);
  ASSERT_TRUE(ReachMenu(*paletted));
  ASSERT_NE(paletted->Output().find(kVgaPaletteSet), std::string::npos);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const TerminalCell a = plain->Cell(column, row), b = paletted->Cell(column, row);
      ASSERT_EQ(a.glyph, b.glyph) << column << "," << row << "\n" << paletted->Dump();
      ASSERT_EQ(a.foreground, b.foreground) << column << "," << row << "\n" << paletted->Dump();
      ASSERT_EQ(a.background, b.background) << column << "," << row << "\n" << paletted->Dump();
      ASSERT_EQ(a.blink, b.blink) << column << "," << row;
    }
  }
}

TEST(TerminalOutput, AnAnsweringTerminalShowsTheVgaPaletteBy16ColourCodesAndGetsItsOwnBackOnEveryWayOut) {
  struct WayOut {
    const char* name;
    void (*leave)(TerminalSession&);
  };
  const WayOut ways[] = {
      {"Escape and a key", [](TerminalSession& s) {
         s.Press(Key::Escape);
         ASSERT_TRUE(s.WaitForScreenText("Press any key to leave the viewer")) << s.Dump();
         s.Press(Key::Enter);
       }},
      {"Ctrl-C", [](TerminalSession& s) { s.Press(Key::CtrlC); }},
      {"SIGTERM", [](TerminalSession& s) { s.Signal(SIGTERM); }},
      {"SIGSEGV", [](TerminalSession& s) { s.Signal(SIGSEGV); }},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    ScratchPack pack(DemoPackDirectory());
    auto session = LaunchAnswering(pack, true);
    TerminalSession& s = *session;
    ASSERT_TRUE(ReachMenu(s));
    const std::string shown = s.Output();
    const std::size_t set = shown.find(kVgaPaletteSet);
    ASSERT_NE(set, std::string::npos) << s.Dump();
    // One round of questions at start: the palette's went with the graphics query.
    EXPECT_EQ(shown.find("\x1b[c"), shown.rfind("\x1b[c"));
    const std::string frames = shown.substr(set);
    EXPECT_EQ(frames.find("38;5;"), std::string::npos);
    EXPECT_EQ(frames.find("48;5;"), std::string::npos);
    EXPECT_FALSE(HasSgrPair(WrittenFrames(frames)));
    way.leave(s);
    EXPECT_NE(s.WaitExit(), -1) << s.Dump();
    const std::string all = s.Output();
    const std::size_t back = all.rfind(kXtermPaletteBack);
    ASSERT_NE(back, std::string::npos) << "the palette is not given back";
    EXPECT_GT(back, all.rfind(kVgaPaletteSet));
    EXPECT_FALSE(s.AltScreenActive());
  }
}
