// ansidump: runs an ANSI art file through our ANSI driver and prints what it made, for
// checking art by eye and for writing golden screens.
//
//   ansidump FILE            replays FILE as the ANSI display writes it (line by line, each
//                            line and CR LF, up to the first Ctrl-Z) on a blank screen and
//                            prints the final 80x25 text (UTF-8), the cursor, the driver's
//                            attribute and an attribute map (two hex digits a cell)
//   ansidump --raw FILE      the same, but feeds the file's bytes unchanged
//   ansidump --events FILE   prints the parser's events for the file's bytes, one a line
//   ansidump --unhandled ... also lists each sequence the driver dropped or refused
//   ansidump --help | --version
#include <getopt.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "console/ansi_driver.h"
#include "console/ansi_parser.h"
#include "console/ansi_replay.h"
#include "console/cp437.h"
#include "console/program_version.h"
#include "console/screen_buffer.h"

namespace {

// A file that cannot be opened ends the tool with a message rather than with the
// run-time error report of the replay.
std::ifstream OpenOrExit(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ansidump: cannot open %s\n", path);
    std::exit(1);
  }
  return in;
}

std::string ReadBytes(const char* path) {
  std::ifstream in = OpenOrExit(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Parameters(std::span<const std::uint8_t> parameters) {
  std::string out;
  for (std::uint8_t p : parameters) out += (out.empty() ? "" : ";") + std::to_string(p);
  return out;
}

class EventPrinter : public AnsiParserEvents {
 public:
  void OnText(std::string_view bytes) override { std::printf("text    \"%s\"\n", Cp437ToUtf8(bytes).c_str()); }
  void OnControl(std::uint8_t byte) override { std::printf("control %02Xh\n", byte); }
  void OnControlSequence(const AnsiControlSequence& s) override {
    std::printf("csi     %c params %s%s%s\n", s.finalByte, Parameters(s.parameters).c_str(),
                s.hadPrivateMarker ? " (marker)" : "", s.hadQuotedString ? " (quoted string)" : "");
  }
  void OnEscape(std::uint8_t byte) override { std::printf("escape  %02Xh\n", byte); }
  void OnAbandoned(AnsiAbandonReason reason) override {
    std::printf("abandon %s\n", reason == AnsiAbandonReason::TooLong ? "too long" : "control inside");
  }
};

void PrintScreen() {
  const ScreenBuffer& screen = VirtualScreen();
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string bytes;
    for (int column = 1; column <= kScreenColumns; ++column) bytes += static_cast<char>(CellChar(column, row));
    std::printf("%2d|%s|\n", row, Cp437ToUtf8(bytes).c_str());
  }
  std::printf("cursor %d,%d attribute %02X\n", screen.cursorColumn, screen.cursorRow, AnsiDriverAttribute());
  for (int row = 1; row <= kScreenRows; ++row) {
    std::printf("%2d|", row);
    for (int column = 1; column <= kScreenColumns; ++column) std::printf("%02X", CellAttr(column, row));
    std::printf("|\n");
  }
}

constexpr const char* kUsage =
    "Usage: ansidump [OPTIONS] FILE\n"
    "Replays the ANSI art FILE through the viewer's ANSI driver, as the ANSI display writes\n"
    "it (line by line, up to the first Ctrl-Z), and prints the final 80x25 text, the cursor,\n"
    "the attribute and a map of the cells' attributes.\n"
    "\n"
    "Options:\n"
    "  -r, --raw        feed the file's bytes unchanged\n"
    "  -e, --events     print the parser's events instead, one a line\n"
    "  -u, --unhandled  also list each sequence the driver dropped or refused\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n";

// Prints `text` to standard output and returns the exit status: 0, or 1 when it could not be
// written.
int PrintText(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  static const option kLongOptions[] = {
      {"raw", no_argument, nullptr, 'r'},
      {"events", no_argument, nullptr, 'e'},
      {"unhandled", no_argument, nullptr, 'u'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  bool raw = false, events = false, unhandled = false;
  for (int option; (option = getopt_long(argc, argv, "reuhV", kLongOptions, nullptr)) != -1;) {
    switch (option) {
      case 'r':
        raw = true;
        break;
      case 'e':
        events = true;
        break;
      case 'u':
        unhandled = true;
        break;
      case 'h':
        return PrintText(kUsage);
      case 'V':
        return PrintText(VersionText("ansidump"));
      default:  // getopt_long has said what was wrong
        std::fputs(kUsage, stderr);
        return 2;
    }
  }
  if (argc - optind != 1 || (raw && events)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* path = argv[optind];
  if (events) {
    EventPrinter printer;
    AnsiParser(printer).Feed(ReadBytes(path));
    return 0;
  }
  if (unhandled) {
    SetAnsiUnhandledHook([](const AnsiUnhandled& u) {
      std::printf("unhandled: %s %02Xh params %s\n", AnsiUnhandledKindName(u.kind), u.byte,
                  Parameters(u.parameters).c_str());
    });
  }
  ScreenClear(0x07);
  ScreenSetCursor(1, 1);
  if (raw) {
    AnsiDriverWrite(ReadBytes(path));
  } else {
    OpenOrExit(path);
    ReplayAnsiFile(path);
  }
  PrintScreen();
  return 0;
}
