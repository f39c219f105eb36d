// End to end in a terminal: what a new user meets first. A terminal smaller than 80x25 is
// asked once to grow and gets its own size back; terminals the viewer cannot use, and an
// input that is no terminal, get one line and exit 1; without an alternate screen the
// closing credits and the catalogue's stop leave the cursor where their text ends.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"

extern char** environ;

namespace {

constexpr const char* kGrow = "\x1b[8;25;80t";

std::unique_ptr<TerminalSession> Launch(const ScratchPack& pack, int rows, int columns,
                                        const std::string& term = "xterm-256color") {
  return ::Launch(pack, {}, {{"TERM", term}}, rows, columns);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(FirstMinuteEndToEnd, ASmallTerminalIsAskedOnceToGrowAndGetsItsSizeBack) {
  ScratchPack pack(DemoPackDirectory());
  auto s = Launch(pack, 24, 80);
  ASSERT_TRUE(s->WaitForScreenText("needs an 80x25 terminal")) << s->Dump();
  EXPECT_EQ(Occurrences(s->Output(), kGrow), 1u) << "asked " << Occurrences(s->Output(), kGrow) << " times";
  // The terminal follows, as xterm and VTE do where they may.
  s->Resize(25, 80);
  ASSERT_TRUE(s->WaitForText(8, 20, kSoundCardPrompt)) << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255) << s->Dump();
  EXPECT_EQ(Occurrences(s->Output(), kGrow), 1u);
  const std::string output = s->Output();
  const std::size_t back = output.rfind("\x1b[8;24;80t");
  ASSERT_NE(back, std::string::npos) << "the size was not given back";
  EXPECT_GT(back, output.rfind(kGrow));
}

TEST(FirstMinuteEndToEnd, ATerminalThatDoesNotGrowKeepsTheNoticeAndIsNotResizedAtTheEnd) {
  ScratchPack pack(DemoPackDirectory());
  auto s = Launch(pack, 24, 100);  // only the rows are short: the width is not touched
  ASSERT_TRUE(s->WaitForScreenText("needs an 80x25 terminal")) << s->Dump();
  ASSERT_TRUE(s->WaitIdle());
  EXPECT_EQ(Occurrences(s->Output(), "\x1b[8;25;100t"), 1u) << s->Dump();
  EXPECT_TRUE(s->ScreenContains("needs an 80x25 terminal")) << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255) << s->Dump();
  EXPECT_EQ(Occurrences(s->Output(), "\x1b[8;24;100t"), 0u);
}

// The notice names its way out: Escape or q leave at once, nothing more shown; other keys
// are dropped.
TEST(FirstMinuteEndToEnd, TheSizeNoticeNamesEscapeAndEscapeOrQLeaveWithExitZero) {
  ScratchPack pack(DemoPackDirectory());
  for (const char* leave : {"escape", "q"}) {
    SCOPED_TRACE(leave);
    auto s = Launch(pack, 24, 100);
    ASSERT_TRUE(s->WaitForScreenText("needs an 80x25 terminal")) << s->Dump();
    ASSERT_TRUE(s->WaitForScreenText("Escape (or q) leaves the viewer.")) << s->Dump();
    ASSERT_TRUE(s->WaitIdle());
    s->Type("n");  // would answer the sound card's question
    ASSERT_TRUE(s->WaitIdle());
    EXPECT_TRUE(s->ScreenContains("needs an 80x25 terminal")) << s->Dump();
    if (std::string(leave) == "q") {
      s->Type("q");
    } else {
      s->Press(Key::Escape);
    }
    EXPECT_EQ(s->WaitExit(), 0) << s->Dump();
    EXPECT_FALSE(s->ScreenContains("Kelvoran")) << "no closing sequence\n" << s->Dump();
  }
}

TEST(FirstMinuteEndToEnd, ALargeEnoughTerminalIsNotAskedToChange) {
  ScratchPack pack(DemoPackDirectory());
  auto s = Launch(pack, 25, 80);
  ASSERT_TRUE(s->WaitForText(8, 20, kSoundCardPrompt)) << s->Dump();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255) << s->Dump();
  EXPECT_FALSE(std::regex_search(s->Output(), std::regex("\x1b\\[8;[0-9]+;[0-9]+t")));
}

TEST(FirstMinuteEndToEnd, TerminalsThatCannotMoveTheCursorGetOneLineAndExitOne) {
  ScratchPack pack(DemoPackDirectory());
  for (const char* term : {"dumb", "no-such-terminal-type"}) {
    auto s = Launch(pack, 25, 80, term);
    EXPECT_EQ(s->WaitExit(), 1) << term << "\n" << s->Dump();
    const std::string expected = std::string("zulk: cannot use the terminal type \"") + term + "\"";
    EXPECT_EQ(s->Output().rfind(expected, 0), 0u) << term << ": " << s->Output();
    EXPECT_EQ(Occurrences(s->Output(), "\n"), 1u) << term << ": " << s->Output();
  }
  // No type at all, unset or empty, is named as such.
  for (const std::vector<std::string>& start : {std::vector<std::string>{"-u", "TERM"}, {"TERM="}}) {
    SessionOptions options;
    options.workingDirectory = pack.Path();
    options.program = "/usr/bin/env";
    options.arguments = start;
    options.arguments.push_back(std::getenv("ZULK_BINARY"));
    TerminalSession s(options);
    EXPECT_EQ(s.WaitExit(), 1) << s.Dump();
    EXPECT_EQ(s.Output(), "zulk: TERM is not set; it names the terminal's type, such as xterm-256color\r\n");
  }
}

TEST(FirstMinuteEndToEnd, InputThatIsNoTerminalGetsOneLineAndExitOne) {
  // Output and errors on a pseudo-terminal of their own, input from /dev/null.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, slave.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string program = std::getenv("ZULK_BINARY");
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  char text[512] = {};
  const ssize_t got = read(master, text, sizeof text - 1);
  close(master);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(std::string(text, got > 0 ? static_cast<std::size_t>(got) : 0),
            "zulk: standard input is not a terminal\r\n");
}

// vt100 has no alternate screen: what the viewer leaves is what the user goes on from.
TEST(FirstMinuteEndToEnd, WithoutAnAlternateScreenTheCreditsLeaveTheCursorOnRow18) {
  ScratchPack pack(DemoPackDirectory());
  auto s = Launch(pack, 25, 80, "vt100");
  ASSERT_TRUE(ReachMenu(*s));
  s->Press(Key::Escape);
  ASSERT_TRUE(s->WaitForScreenText("Press any key to leave the viewer")) << s->Dump();
  ASSERT_TRUE(s->WaitIdle());
  s->Press(Key::Enter);
  ASSERT_EQ(s->WaitExit(), 0) << s->Dump();
  EXPECT_TRUE(s->ScreenContains("Concept and Code by: Kelvoran")) << s->Dump();
  EXPECT_EQ(s->CursorRow(), 18) << s->Dump();
  EXPECT_EQ(s->CursorColumn(), 1) << s->Dump();
  EXPECT_TRUE(s->ScrollbackRows().empty()) << "row 1 scrolled away";
}

TEST(FirstMinuteEndToEnd, WithoutAnAlternateScreenTheDatStopLeavesTheCursorBelowItsLine) {
  ScratchPack empty;
  auto s = Launch(empty, 25, 80, "vt100");
  ASSERT_EQ(s->WaitExit(), 2) << s->Dump();
  EXPECT_EQ(s->RowText(1).rfind("Error in accessing DAT files -=- Exit code: 2", 0), 0u) << s->Dump();
  // Below it, standard error's line on how to open the folder anyway, then the prompt's row.
  EXPECT_EQ(s->RowText(2).rfind("zulk: this folder has no ZUL.DAT; 'zulk .'", 0), 0u) << s->Dump();
  EXPECT_EQ(s->CursorRow(), 3) << s->Dump();
  EXPECT_EQ(s->CursorColumn(), 1) << s->Dump();
}

// The installed tree holds the demo pack (its program item still runs), and the stop for a
// folder without ZUL.DAT names it, at the place it was installed to.
TEST(FirstMinuteEndToEnd, TheInstallHoldsTheDemoPackAndTheDatStopNamesIt) {
  ScratchPack prefix;
  const std::string install = std::string("cmake --install '") + std::getenv("ZULK_BINARY_DIR") + "' --prefix '" +
                              prefix.Path() + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  const std::string demo = prefix.Path() + "/share/zulk/demo";
  EXPECT_TRUE(std::filesystem::is_regular_file(demo + "/ZUL.DAT"));
  EXPECT_EQ(access((demo + "/HELLO.EXE").c_str(), X_OK), 0);
  // The desktop entry with its icon and the type of ANSI art it opens.
  EXPECT_TRUE(std::filesystem::is_regular_file(prefix.Path() + "/share/icons/hicolor/scalable/apps/zulk.svg"));
  EXPECT_TRUE(std::filesystem::is_regular_file(prefix.Path() + "/share/mime/packages/zulk.xml"));
  const std::string validate = "desktop-file-validate '" + prefix.Path() + "/share/applications/zulk.desktop'";
  if (access("/usr/bin/desktop-file-validate", X_OK) == 0) {
    EXPECT_EQ(std::system(validate.c_str()), 0);
  }

  ScratchPack empty;
  SessionOptions options;
  options.workingDirectory = empty.Path();
  options.program = prefix.Path() + "/bin/zulk";
  options.environment = {{"TERM", "vt100"}};
  options.columns = 200;  // the hint in one row
  {
    TerminalSession s(options);
    ASSERT_EQ(s.WaitExit(), 2) << s.Dump();
    EXPECT_NE(s.ScreenText().find("'zulk " + demo + "' the demo pack"), std::string::npos) << s.Dump();
  }
  options.arguments = {demo};
  options.columns = 80;
  TerminalSession s(options);
  ASSERT_TRUE(ReachMenu(s));
  EXPECT_TRUE(s.ScreenContains("ZULK.ANS")) << s.Dump();
  s.Press(Key::CtrlC);
  EXPECT_EQ(s.WaitExit(), 255);

  // The window started there (as the desktop's menu starts it) works in the demo pack.
  std::string program = prefix.Path() + "/bin/zulk", window = "--window";
  char* argv[] = {program.data(), window.data(), nullptr};
  std::string driver = "SDL_VIDEODRIVER=offscreen", audio = "SDL_AUDIODRIVER=dummy", path = "PATH=/usr/bin:/bin";
  char* envp[] = {driver.data(), audio.data(), path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string here = std::filesystem::current_path().string();
  std::filesystem::current_path(empty.Path());
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp);
  std::filesystem::current_path(here);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);
  std::error_code error;
  std::string cwd;
  for (int waited = 0; waited < 100 && cwd != demo; ++waited) {
    usleep(50000);
    cwd = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error).string();
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(cwd, std::filesystem::canonical(demo).string());
}

// The colours the environment asks for: COLORTERM's direct colours over a 256-colour TERM
// (brown exact, not the nearest xterm-256 entry), NO_COLOR's monochrome whatever else says.
TEST(FirstMinuteEndToEnd, ColortermGivesExactColoursAndNoColorNone) {
  ScratchPack pack;
  pack.WriteFile("BROWN.ANS", "\x1b[0;33mBROWN\x1b[0;1;34mBLUE");
  const struct {
    std::map<std::string, std::string> environment;
    int brown, brownOnTerminal;  // the cell's DOS colour, and the terminal's colour number
  } cases[] = {
      {{}, 6, 130},
      {{{"COLORTERM", "truecolor"}}, 6, -1},
      {{{"COLORTERM", "24bit"}}, 6, -1},
      {{{"COLORTERM", "truecolor"}, {"TERM", "xterm"}}, 6, -1},
      {{{"COLORTERM", "yes"}}, 6, 130},
      {{{"NO_COLOR", "1"}}, 7, -1},
      {{{"NO_COLOR", "1"}, {"COLORTERM", "truecolor"}}, 7, -1},
      {{{"NO_COLOR", ""}}, 6, 130},  // empty: not asked
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    SCOPED_TRACE(shown);
    SessionOptions options;
    options.workingDirectory = pack.Path();
    options.arguments = {"BROWN.ANS"};
    options.environment = c.environment;
    TerminalSession s(options);
    ASSERT_TRUE(PassPrompt(s));
    ASSERT_TRUE(s.WaitForScreenText("BROWNBLUE")) << s.Dump();
    // The art is written where the cursor was, after the prompt's last line.
    int row = 1;
    while (row < 25 && s.RowText(row).find("BROWNBLUE") == std::string::npos) ++row;
    const int column = static_cast<int>(s.RowText(row).find("BROWNBLUE")) + 1;
    const TerminalCell brown = s.Cell(column, row), blue = s.Cell(column + 5, row);
    EXPECT_EQ(brown.foreground, c.brown) << s.Dump();
    EXPECT_EQ(brown.terminalForeground, c.brownOnTerminal);
    if (c.brown == 7) {
      EXPECT_TRUE(blue.bold) << "bright stays bright";
    }
    EXPECT_EQ(s.Output().find("38:2:"), std::string::npos) << "the colon form";
    s.Press(Key::CtrlC);
    EXPECT_EQ(s.WaitExit(), 255);
  }
}

}  // namespace
