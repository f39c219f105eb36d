// The command line of the viewer and its tools: a table of argument vectors to what they ask
// for, and the built programs run without a terminal (input, output and errors redirected)
// to see their output streams and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"

// Most checks call the parser in this process and compare the request, the options or a fragment
// of the message. The manual page is read from the source tree and held against the usage text, so
// a change to the exit statuses has to be made in both. The last test starts programs from the
// build tree, which must have been built before it runs.
extern char** environ;

namespace {

// The arguments are taken by value because the parser wants writable char pointers; these point
// into the copies, which live until Parse returns.
ParsedCommandLine Parse(std::vector<std::string> arguments) {
  std::vector<char*> argv{const_cast<char*>("zulk")};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // As in a real main, a null pointer follows the last argument and is not counted, hence the size
  // less one in the call below.
  argv.push_back(nullptr);
  // This copies the pointers, not the text, so the comparison after the call notices any change of
  // order. GNU getopt_long by default moves operands behind the options, which a row such as
  // "pack.zip" followed by "--window" would reveal.
  const std::vector<char*> before = argv;
  ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
  EXPECT_EQ(argv, before) << "argv was reordered";
  return parsed;
}

using Request = CommandLineRequest;

TEST(CommandLineTest, ArgumentVectorsToRequests) {
  const std::string huge(100000, 'x');
  // The window and path columns are compared only for Run and the problem only for Wrong, so in
  // the Help and Version rows they are mere fillers. A path is kept byte for byte, even with an
  // escape sequence in it, whereas a message shows control bytes as text such as \x1B.
  const struct {
    std::vector<std::string> arguments;
    Request request;
    bool window;
    std::optional<std::string> path;
    std::string problem;  // for Wrong: a part of the message
  } cases[] = {
      {{}, Request::Run, false, std::nullopt, ""},
      {{"-h"}, Request::Help, false, std::nullopt, ""},
      {{"--help"}, Request::Help, false, std::nullopt, ""},
      {{"--he"}, Request::Help, false, std::nullopt, ""},  // getopt_long's unique prefixes
      {{"-V"}, Request::Version, false, std::nullopt, ""},
      {{"--version"}, Request::Version, false, std::nullopt, ""},
      {{"pack", "-h", "--bogus"}, Request::Help, false, std::nullopt, ""},  // the first decides
      {{"--window"}, Request::Run, true, std::nullopt, ""},
      {{"demo"}, Request::Run, false, "demo", ""},
      {{"pack.zip", "--window"}, Request::Run, true, "pack.zip", ""},
      {{"--", "-h"}, Request::Run, false, "-h", ""},
      {{"-"}, Request::Run, false, "-", ""},
      {{""}, Request::Run, false, "", ""},
      {{huge}, Request::Run, false, huge, ""},
      {{"\xff\xfe\x1b[2J"}, Request::Run, false, "\xff\xfe\x1b[2J", ""},
      {{"a", "b"}, Request::Wrong, false, std::nullopt, "'b' is one too many"},
      {{"--bogus"}, Request::Wrong, false, std::nullopt, "unrecognized option '--bogus'"},
      {{"--window", "-x"}, Request::Wrong, false, std::nullopt, "unrecognized option '-x'"},
      {{"-x", "--window"}, Request::Wrong, false, std::nullopt, "unrecognized option '-x'"},
      {{"--help=yes"}, Request::Wrong, false, std::nullopt, "option '--help' takes no value"},
      {{"--window=1"}, Request::Wrong, false, std::nullopt, "option '--window' takes no value"},
      {{"--" + huge}, Request::Wrong, false, std::nullopt, "unrecognized option '--xxx"},
      {{"--\x1b]0;owned\a"}, Request::Wrong, false, std::nullopt, "'--\\x1B]0;owned\\x07'"},
      // A letter beyond ASCII is named whole, alone or in a group.
      {{"-\xC3\xBC"}, Request::Wrong, false, std::nullopt, "unrecognized option '-\xC3\xBC'"},
      {{"-V\xE2\x82\xAC"}, Request::Version, false, std::nullopt, ""},
      {{"-\xE2\x82\xACV"}, Request::Wrong, false, std::nullopt, "unrecognized option '-\xE2\x82\xAC'"},
  };
  for (const auto& c : cases) {
    // The empty vector has no first element to show, and QuotedArgument keeps the argument of
    // 100000 letters from flooding a failure report.
    const std::string shown = c.arguments.empty() ? "(none)" : QuotedArgument(c.arguments[0]);
    const ParsedCommandLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.request, c.request) << shown;
    if (c.request == Request::Run) {
      EXPECT_EQ(parsed.options.window, c.window) << shown;
      EXPECT_EQ(parsed.options.path, c.path) << shown;
    }
    if (c.request == Request::Wrong) {
      EXPECT_NE(parsed.problem.find(c.problem), std::string::npos) << shown << ": " << parsed.problem;
      // The bound matters for the row with the huge option: its name must be shortened before it
      // enters the message.
      EXPECT_LT(parsed.problem.size(), 300u) << shown;
    }
  }
}

// The index's uses: every operand a PATH to walk, or a word to look for.
TEST(CommandLineTest, IndexAndFindTakeTheirOperands) {
  // Words after --find are joined with one blank, and a word made only of blanks counts as none.
  // After "--" even "-x" is a word. In the rows that fail, only the problem is compared.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> indexPaths;
    std::optional<std::string> findWords;
    bool list;
    std::string problem;  // "" when it parses
  } cases[] = {
      {{"--index", "a", "b.zip"}, {"a", "b.zip"}, std::nullopt, false, ""},
      {{"a", "--index"}, {"a"}, std::nullopt, false, ""},
      {{"--find", "dark", "tower"}, {}, "dark tower", false, ""},
      {{"--find", "--list", "acid"}, {}, "acid", true, ""},
      {{"--list", "--find", "--", "-x"}, {}, "-x", true, ""},
      {{"--index"}, {}, std::nullopt, false, "'--index' needs at least one PATH"},
      {{"--find"}, {}, std::nullopt, false, "'--find' needs WORDS"},
      {{"--find", " "}, {}, std::nullopt, false, "'--find' needs WORDS"},
      {{"--list", "x"}, {}, std::nullopt, false, "'--list' goes with '--find'"},
      {{"--index", "--find", "x"}, {}, std::nullopt, false, "do not go together"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = Parse(c.arguments);
    // front() needs at least one argument, so a row with an empty vector must not be added to this
    // table.
    SCOPED_TRACE(c.arguments.front());
    if (!c.problem.empty()) {
      EXPECT_EQ(parsed.request, Request::Wrong);
      EXPECT_NE(parsed.problem.find(c.problem), std::string::npos) << parsed.problem;
      continue;
    }
    // A failed ASSERT leaves the whole test, not just this row, so the rows after it are not
    // tried.
    ASSERT_EQ(parsed.request, Request::Run) << parsed.problem;
    EXPECT_EQ(parsed.options.indexPaths, c.indexPaths);
    EXPECT_EQ(parsed.options.findWords, c.findWords);
    EXPECT_EQ(parsed.options.list, c.list);
    // Operands of --index and --find must not also turn up as the PATH to open.
    EXPECT_EQ(parsed.options.path, std::nullopt);
  }
}

TEST(CommandLineTest, ALongArgumentIsCutAtACharacterBoundary) {
  // 199 bytes, then two-byte letters: the cut falls inside the one at 199.
  std::string text = std::string(199, 'x');
  for (int i = 0; i < 10; ++i) text += "\xC3\xBC";
  // At most 200 bytes are kept before the dots. The first two-byte letter fills bytes 199 and 200,
  // counted from 0, so it would be split and is dropped whole.
  EXPECT_EQ(QuotedArgument(text), std::string(199, 'x') + "...");
  // The three-byte letter starts at 198 and would end past the limit, so 198 bytes remain.
  EXPECT_EQ(QuotedArgument(std::string(198, 'x') + "\xE2\x82\xAC\xE2\x82\xAC"), std::string(198, 'x') + "...");
  // Here the letter ends exactly at 200 bytes and stays; only the two exclamation marks are cut.
  EXPECT_EQ(QuotedArgument(std::string(197, 'x') + "\xE2\x82\xAC!!"), std::string(197, 'x') + "\xE2\x82\xAC...");
  // Bytes that are no UTF-8 stay as they come (but for 80h-9Fh, see below).
  EXPECT_EQ(QuotedArgument(std::string(200, '\xA0') + "x"), std::string(200, '\xA0') + "...");
}

// The lines of zulk(1)'s section `title`, up to the next section.
std::vector<std::string> ManualSection(const std::string& title) {
  std::istringstream page(ReadFileBytes(SourceDirectory() / "man/zulk.1"));
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(page, line);) {
    // Each heading switches the flag on or off and is not itself stored. The title must match
    // exactly, and one that is not on the page gives an empty list.
    if (line.starts_with(".SH ")) inside = line == ".SH " + title;
    else if (inside) lines.push_back(line);
  }
  return lines;
}

// The words of the tag line after each .TP (".BR DISPLAY \", \" WAYLAND_DISPLAY": both).
std::vector<std::string> Tags(const std::vector<std::string>& section) {
  std::vector<std::string> tags;
  // Writing i + 1 < size() keeps the look at the next line in range when .TP comes last, and also
  // holds for an empty section, where size() - 1 would wrap round to a huge number.
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    if (section[i] != ".TP") continue;
    std::istringstream words(section[i + 1]);
    for (std::string word; words >> word;) {
      // Splitting at blanks breaks the quoted ", " into two pieces, which are dropped here along
      // with the macro names. A tag line using another macro, such as .I, would yield that macro
      // as a tag.
      if (word != ".B" && word != ".BR" && word != "\"," && word != "\"") tags.push_back(word);
    }
  }
  return tags;
}

TEST(CommandLineTest, TheManualNamesEachVariableOnceEveryExitStatusAsTheHelpDoesAndHasExamples) {
  const std::vector<std::string> variables = Tags(ManualSection("ENVIRONMENT"));
  // Without this, a renamed or missing section would give an empty list and the loop below would
  // pass without checking anything.
  ASSERT_FALSE(variables.empty());
  std::set<std::string> seen;
  for (const std::string& name : variables) EXPECT_TRUE(seen.insert(name).second) << name << " twice";

  const std::vector<std::string> statuses = Tags(ManualSection("EXIT STATUS"));
  EXPECT_EQ(statuses, (std::vector<std::string>{"0", "1", "2", "5", "100", "255"}));
  const std::string help = ViewerUsage();
  // If the help has no such heading, find gives npos and substr throws, which fails the test.
  const std::string exitPart = help.substr(help.find("Exit status:"));
  for (const std::string& status : statuses) {
    // The blanks on both sides keep "0" from being found inside "100", so the help must set each
    // status off with blanks.
    EXPECT_NE(exitPart.find(" " + status + " "), std::string::npos) << status << " not in --help:\n" << exitPart;
  }
  EXPECT_FALSE(ManualSection("EXAMPLES").empty());
}

TEST(CommandLineTest, FontLetterSpacingAndAspectForTheWindow) {
  // A spacing of 0 and Unsaid stand for options not given. Values are accepted both after "=" and
  // as the next argument, and "4:3" parses to Stretch.
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> font;
    int letterSpacing;
    PixelAspect aspect;
    std::string problem;  // a part of the message when the line is wrong
  } cases[] = {
      {{}, std::nullopt, 0, PixelAspect::Unsaid, ""},
      {{"--font", "IBM EGA"}, "IBM EGA", 0, PixelAspect::Unsaid, ""},
      {{"--font=Amiga Topaz 2+", "--window"}, "Amiga Topaz 2+", 0, PixelAspect::Unsaid, ""},
      {{"--font", "/tmp/my.psf", "--letter-spacing", "9", "--aspect", "square"}, "/tmp/my.psf", 9,
       PixelAspect::Square, ""},
      {{"--letter-spacing=8", "--aspect=4:3"}, std::nullopt, 8, PixelAspect::Stretch, ""},
      {{"--font"}, std::nullopt, 0, PixelAspect::Unsaid, "option '--font' needs a value"},
      {{"--font", ""}, std::nullopt, 0, PixelAspect::Unsaid, "'--font' needs a font name or a font file"},
      {{"--letter-spacing", "10"}, std::nullopt, 0, PixelAspect::Unsaid, "'--letter-spacing' is 8 or 9, not '10'"},
      {{"--aspect", "wide"}, std::nullopt, 0, PixelAspect::Unsaid, "'--aspect' is square or 4:3, not 'wide'"},
  };
  for (const auto& c : cases) {
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    const ParsedCommandLine parsed = Parse(c.arguments);
    if (!c.problem.empty()) {
      EXPECT_EQ(parsed.request, Request::Wrong) << shown;
      EXPECT_NE(parsed.problem.find(c.problem), std::string::npos) << shown << ": " << parsed.problem;
      continue;
    }
    ASSERT_EQ(parsed.request, Request::Run) << shown << ": " << parsed.problem;
    EXPECT_EQ(parsed.options.font, c.font) << shown;
    EXPECT_EQ(parsed.options.letterSpacing, c.letterSpacing) << shown;
    EXPECT_EQ(parsed.options.aspect, c.aspect) << shown;
  }
}

// With a count of 0 even the program's name is absent and the first pointer is null, so the parser
// must not count on having a name.
TEST(CommandLineTest, MissingProgramNameIsNoArguments) {
  char* argv[] = {nullptr};
  EXPECT_EQ(ParseCommandLine(0, argv).request, Request::Run);
}

TEST(CommandLineTest, ProgramsHelpVersionAndMistakesWithoutATerminal) {
  enum Stream { Out, Err };
  // The rows share one scheme: 0 with the text on output for help and version, 2 for a mistake in
  // the arguments, and 1 for a file that cannot be read or written.
  const struct {
    const char* program;  // in the build tree
    std::vector<std::string> arguments;
    int status;
    Stream stream;  // where the text goes; the other stream stays empty
    const char* begins;
  } cases[] = {
      {"zulk", {"--help"}, 0, Out, "Usage: zulk [OPTIONS] [PATH]\n"},
      {"zulk", {"-V"}, 0, Out, "zulk (ZULK Ansi Viewer) "},
      {"zulk", {"--bogus"}, 2, Err, "zulk: unrecognized option '--bogus'\nUsage: zulk"},
      {"zulk", {"one", "two"}, 2, Err, "zulk: one PATH at most"},
      {"zulk", {"--font", "no-such.f16"}, 2, Err, "zulk: --font: 'no-such.f16' is no font name and no font file"},
      {"tools/mkzuldat", {"-h"}, 0, Out, "Usage: mkzuldat"},
      {"tools/mkzuldat", {"--version"}, 0, Out, "mkzuldat (ZULK Ansi Viewer) "},
      {"tools/mkzuldat", {}, 2, Err, "Usage: mkzuldat"},
      {"tools/mkzuldat", {"--bogus"}, 2, Err, "mkzuldat: unrecognized option '--bogus'\nUsage:"},
      {"tools/mkzuldat", {"--dump"}, 2, Err, "mkzuldat: option '--dump' requires an argument"},
      {"tools/ansidump", {"--help"}, 0, Out, "Usage: ansidump"},
      {"tools/ansidump", {"-V"}, 0, Out, "ansidump (ZULK Ansi Viewer) "},
      {"tools/ansidump", {"-q", "x.ans"}, 2, Err, "ansidump: invalid option -- 'q'\nUsage:"},
      {"tools/ansidump", {}, 2, Err, "Usage: ansidump"},
      // A file that cannot be read, with the system's reason.
      {"tools/mkzuldat", {"MISSING.txt"}, 1, Err, "mkzuldat: cannot read MISSING.txt: No such file or directory\n"},
      {"tools/mkzuldat", {"."}, 1, Err, "mkzuldat: cannot read .: Is a directory\n"},
      {"tools/mkzuldat", {"--dump", "MISSING.DAT"}, 1, Err, "mkzuldat: cannot read MISSING.DAT: No such file"},
      {"tools/mkzuldat", {"list.txt", "NO/ZUL.DAT"}, 1, Err, "mkzuldat: cannot write NO/ZUL.DAT: No such file"},
      {"tools/ansidump", {"MISSING.ANS"}, 1, Err, "ansidump: cannot read MISSING.ANS: No such file or directory\n"},
      {"tools/ansidump", {"--sauce", "."}, 1, Err, "ansidump: cannot read .: Is a directory\n"},
      {"tools/ansidump", {"--raw", "MISSING.ANS"}, 1, Err, "ansidump: cannot read MISSING.ANS: No such file"},
  };
  TempDirectory dir;
  // The row that writes to NO/ZUL.DAT needs a list that can be read, so that the failure it meets
  // is the one of writing.
  dir.Write("list.txt", "file: A.ANS\n");
  for (const auto& c : cases) {
    const std::string program = (BuildDirectory() / c.program).string();
    const std::string shown = std::string(c.program) + (c.arguments.empty() ? "" : " " + c.arguments[0]);
    const Outcome outcome = RunProgram(program, c.arguments);
    // The error text goes into the report, since it usually tells why a status differs.
    EXPECT_EQ(outcome.status, c.status) << shown << "\n" << outcome.err;
    const std::string& text = c.stream == Out ? outcome.out : outcome.err;
    const std::string& other = c.stream == Out ? outcome.err : outcome.out;
    // Only the beginning is compared, which leaves the version number and the rest of the usage
    // text free to change.
    EXPECT_TRUE(text.starts_with(c.begins)) << shown << " wrote:\n" << text;
    EXPECT_EQ(other, "") << shown;
  }
}

}  // namespace
