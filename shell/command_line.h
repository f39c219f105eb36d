// The viewer's command line, `zulk [OPTIONS] [PATH]`, read before the terminal is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/message_text.h"
#include "console/screen_font.h"

// What the user asked the viewer to run with.
struct CommandLine {
  bool window = false;              // --window: the screen in a window of its own
  std::optional<std::string> path;  // the PATH operand (a pack's folder, a file, an archive)
  std::vector<std::string> indexPaths;    // --index PATH...: walked into the SAUCE index
  std::optional<std::string> findWords;   // --find WORDS: the index's hits as a menu
  bool list = false;                      // --list (with --find): the hits on standard output
  // How the window and the screenshots draw, over what the art asks.
  std::optional<std::string> font;  // --font NAME|FILE
  int letterSpacing = 0;            // --letter-spacing 8|9; 0 when not given
  PixelAspect aspect = PixelAspect::Unsaid;  // --aspect square|4:3
  std::optional<std::string> graphics;    // --graphics MODE: auto, kitty, sixel, symbols or none
  bool pixels = false;                    // --pixels: the screen as pixels in the terminal
};

enum class CommandLineRequest { Run, Help, Version, Wrong };

struct ParsedCommandLine {
  CommandLineRequest request = CommandLineRequest::Run;
  CommandLine options;  // for Run
  std::string problem;  // for Wrong: what was wrong, one line without the program name
};

// Reads argv[1..argc-1] (argv[0] is the program's name and may be missing) with getopt_long;
// options and the PATH may come in any order, "--" ends the options. argv is not changed.
// The first --help, --version or mistake decides.
ParsedCommandLine ParseCommandLine(int argc, char* const* argv);

// The text --help prints; a wrong command line prints it to standard error.
std::string ViewerUsage();

// ParseCommandLine, then: --help and --version print to standard output and exit 0 (1 when
// that output cannot be written); a wrong command line prints "zulk: " and the problem, then
// the usage, to standard error and exits 2. Returns only for Run.
CommandLine ReadCommandLine(int argc, char** argv);

// Arguments are quoted in messages with QuotedArgument (console/message_text.h).
