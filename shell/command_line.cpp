// The viewer's options through getopt_long, with the messages and exit statuses of a Debian
// command-line program: usage on standard output for --help, on standard error and exit 2
// for a mistake.
#include "shell/command_line.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/program_version.h"

namespace {

constexpr int kWindowOption = 256;  // long only: no short letter
constexpr int kIndexOption = 257;
constexpr int kFindOption = 258;
constexpr int kListOption = 259;
constexpr int kFontOption = 260;
constexpr int kLetterSpacingOption = 261;
constexpr int kAspectOption = 262;
constexpr int kGraphicsOption = 263;
constexpr int kPixelsOption = 264;

constexpr char kShortOptions[] = ":hV";  // ':' first: a missing value is told apart
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"window", no_argument, nullptr, kWindowOption},
    {"index", no_argument, nullptr, kIndexOption},
    {"find", no_argument, nullptr, kFindOption},
    {"list", no_argument, nullptr, kListOption},
    {"font", required_argument, nullptr, kFontOption},
    {"letter-spacing", required_argument, nullptr, kLetterSpacingOption},
    {"aspect", required_argument, nullptr, kAspectOption},
    {"graphics", required_argument, nullptr, kGraphicsOption},
    {"pixels", no_argument, nullptr, kPixelsOption},
    {nullptr, 0, nullptr, 0},
};

ParsedCommandLine Wrong(std::string problem) {
  ParsedCommandLine parsed;
  parsed.request = CommandLineRequest::Wrong;
  parsed.problem = std::move(problem);
  return parsed;
}

// The option getopt_long stopped at (`result` is what it returned). A long option has been
// stepped over, so it is the word before optind, "--name[=value]": an unknown one (optopt 0),
// a long-only one (optopt 256 and up), or one whose letter we know given a value it does not
// take. Anything else is a short option, named by its letter since it may stand inside a
// group such as "-wx".
std::string OffendingOption(const std::vector<char*>& words, int result) {
  const bool knownLetter = optopt > 0 && optopt < 256 && std::strchr(kShortOptions + 1, optopt);
  const bool longOption = optopt == 0 || optopt >= 256 || (result == '?' && knownLetter);
  if (longOption && optind >= 1 && optind < static_cast<int>(words.size())) return words[optind - 1];
  // getopt goes by bytes: a letter beyond ASCII ("-\xC3\xBC") is named whole, from the word
  // it stands in (the one getopt is in, or the one it just left).
  const auto byte = static_cast<unsigned char>(optopt);  // glibc's optopt is a signed char
  if (optopt < 256 && byte >= 0xC0 && byte < 0xF8) {
    for (const int at : {optind, optind - 1}) {
      if (at < 1 || at >= static_cast<int>(words.size()) || words[at] == nullptr) continue;
      const std::string_view word = words[at];
      const std::size_t lead = word.find(static_cast<char>(byte), 1);
      if (word.empty() || word[0] != '-' || lead == std::string_view::npos) continue;
      std::size_t end = lead + 1;
      while (end < word.size() && end - lead < 4 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) ++end;
      return "-" + std::string(word.substr(lead, end - lead));
    }
  }
  return std::string("-") + static_cast<char>(optopt);
}

// Prints `text` to standard output and ends the program: 0, or 1 when it could not be written
// (a closed pipe or a full disk must not look like success).
[[noreturn]] void PrintAndExit(const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  std::exit(written && std::fflush(stdout) == 0 ? 0 : 1);
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, char* const* argv) {
  // getopt_long moves operands behind the options inside the array it is given; it gets a
  // copy of the pointers so the caller's argv stays as it was. The copy ends in a null, as
  // argv does.
  std::vector<char*> words{const_cast<char*>("zulk")};
  for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
  words.push_back(nullptr);
  const int count = static_cast<int>(words.size()) - 1;

  ParsedCommandLine parsed;
  bool index = false, find = false;
  optind = 0;  // glibc: start over completely, also inside a group of short options
  opterr = 0;  // the messages are ours
  for (;;) {
    const int option = getopt_long(count, words.data(), kShortOptions, kLongOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'h':
        parsed.request = CommandLineRequest::Help;
        return parsed;
      case 'V':
        parsed.request = CommandLineRequest::Version;
        return parsed;
      case kWindowOption:
        parsed.options.window = true;
        break;
      case kIndexOption:
        index = true;
        break;
      case kFindOption:
        find = true;
        break;
      case kListOption:
        parsed.options.list = true;
        break;
      case kFontOption:
        if (*optarg == '\0') return Wrong("'--font' needs a font name or a font file");
        parsed.options.font = optarg;
        break;
      case kLetterSpacingOption:
        if (std::strcmp(optarg, "8") != 0 && std::strcmp(optarg, "9") != 0) {
          return Wrong("'--letter-spacing' is 8 or 9, not '" + QuotedArgument(optarg) + "'");
        }
        parsed.options.letterSpacing = *optarg - '0';
        break;
      case kAspectOption:
        if (std::strcmp(optarg, "square") == 0) {
          parsed.options.aspect = PixelAspect::Square;
        } else if (std::strcmp(optarg, "4:3") == 0) {
          parsed.options.aspect = PixelAspect::Stretch;
        } else {
          return Wrong("'--aspect' is square or 4:3, not '" + QuotedArgument(optarg) + "'");
        }
        break;
      case kGraphicsOption: {
        const std::string_view mode = optarg;
        if (mode != "auto" && mode != "kitty" && mode != "sixel" && mode != "symbols" && mode != "none") {
          return Wrong("'--graphics' takes auto, kitty, sixel, symbols or none, not '" + QuotedArgument(mode) + "'");
        }
        parsed.options.graphics = std::string(mode);
        break;
      }
      case kPixelsOption:
        parsed.options.pixels = true;
        break;
      case ':':
        return Wrong("option '" + QuotedArgument(OffendingOption(words, option)) + "' needs a value");
      default: {
        const std::string offending = OffendingOption(words, option);
        if (offending.starts_with("--") && offending.find('=') != std::string::npos) {
          return Wrong("option '" + QuotedArgument(offending.substr(0, offending.find('='))) + "' takes no value");
        }
        return Wrong("unrecognized option '" + QuotedArgument(offending) + "'");
      }
    }
  }
  std::vector<std::string> operands(words.begin() + optind, words.begin() + count);
  if (index && find) return Wrong("'--index' and '--find' do not go together");
  if (parsed.options.list && !find) return Wrong("'--list' goes with '--find'");
  if (index) {
    if (operands.empty()) return Wrong("'--index' needs at least one PATH");
    parsed.options.indexPaths = std::move(operands);
    return parsed;
  }
  if (find) {
    std::string joined;
    for (const std::string& word : operands) joined += (joined.empty() ? "" : " ") + word;
    if (joined.find_first_not_of(" \t") == std::string::npos) return Wrong("'--find' needs WORDS to look for");
    parsed.options.findWords = std::move(joined);
    return parsed;
  }
  if (optind < count) parsed.options.path = words[optind++];
  if (optind < count) {
    return Wrong("one PATH at most; '" + QuotedArgument(words[optind]) + "' is one too many");
  }
  return parsed;
}

std::string ViewerUsage() {
  return "Usage: zulk [OPTIONS] [PATH]\n"
         "       zulk --index PATH...\n"
         "       zulk --find [--list] WORDS...\n"
         "Shows an ANSI art pack full screen: its menu, art, texts, sounds and music.\n"
         "PATH is the pack's folder (by default the current directory), a file in a folder\n"
         "(opened first) or an archive (.zip, .lzh, .7z, .rar, .tar, ...). A folder without\n"
         "ZUL.DAT gets a menu of its files, its folders and its archives.\n"
         "\n"
         "Options:\n"
         "      --window   show the 80x25 screen in a window of its own\n"
         "      --index    walk each PATH (folders and archives) into the SAUCE index\n"
         "      --find     open a menu of the indexed files whose SAUCE title, author,\n"
         "                 group, date or name hold all the WORDS\n"
         "      --list     with --find: print the hits on standard output instead\n"
         "      --font NAME|FILE\n"
         "                 the window's and the screenshots' font: a name SAUCE gives\n"
         "                 (\"IBM VGA\", \"IBM EGA 850\", \"Amiga Topaz 2+\", ...) or a PSF or\n"
         "                 raw 8xN font file; a font the art carries still wins\n"
         "      --letter-spacing 8|9\n"
         "                 cells 8 or 9 pixels wide (640x400 or 720x400), whatever SAUCE says\n"
         "      --aspect square|4:3\n"
         "                 square pixels, or stretched to the 4:3 of a VGA monitor\n"
         "      --graphics MODE  pictures in the terminal as kitty graphics, sixel, colour\n"
         "                 block symbols or none; auto (the default) asks the terminal\n"
         "      --pixels   draw the 80x25 screen as pixels in a terminal that speaks kitty\n"
         "                 graphics or Sixel (else characters)\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "\n"
         "Exit status: 0 after the closing sequence, 1 when the terminal or the window cannot\n"
         "be used, 2 for a wrong command line or a PATH or pack that cannot be read, 5 when a\n"
         "file of the pack cannot be opened, 100 for a damaged ZUL.DAT, another DOS error\n"
         "number for another run-time error, 255 after Ctrl-C; --index and --find as zulk(1)\n"
         "says (--find --list: 1 without hits). See zulk(1) for the keys and the pack's\n"
         "files.\n";
}

CommandLine ReadCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  switch (parsed.request) {
    case CommandLineRequest::Help:
      PrintAndExit(ViewerUsage());
    case CommandLineRequest::Version:
      PrintAndExit(VersionText("zulk"));
    case CommandLineRequest::Wrong:
      std::fprintf(stderr, "zulk: %s\n%s", parsed.problem.c_str(), ViewerUsage().c_str());
      std::exit(2);
    case CommandLineRequest::Run:
      break;
  }
  return parsed.options;
}

