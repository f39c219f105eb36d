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
//   ansidump --sauce FILE    prints the file's SAUCE record, where its content ends and
//                            whether it is read as UTF-8
//   ansidump --ice ... / --width N ...   replay with iCE colours / at N columns, whatever
//                            the SAUCE record says
//   ansidump --help | --version
//
// XBin, BinaryText, Artworx, iCE Draw, TundraDraw, PCBoard and Avatar files (and .ANS files
// whose SAUCE record says PCBoard or Avatar) are read as documents instead: the whole canvas
// is printed, with its kind, size, font, palette and any exact colours.
#include <getopt.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "art/art_file.h"
#include "art/art_formats.h"
#include "console/ansi_driver.h"
#include "console/ansi_parser.h"
#include "console/cp437.h"
#include "console/program_version.h"
#include "console/screen_buffer.h"
#include "tools/tool_io.h"
#include "viewers/ansi_display.h"

namespace {

// A file that cannot be read ends the tool with the system's reason rather than with the
// run-time error report of the replay.
std::string ReadBytes(const char* path) {
  std::string bytes;
  if (const int error = ReadWholeFile(path, bytes); error != 0) {
    std::fprintf(stderr, "ansidump: cannot read %s: %s\n", path, std::strerror(error));
    std::exit(1);
  }
  return bytes;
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

// The screen at its width (80, or the wide art's); a wide or iCE screen says so after the
// cursor.
void PrintScreen() {
  const ScreenBuffer& screen = VirtualScreen();
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string bytes;
    for (int column = 1; column <= screen.columns; ++column) bytes += static_cast<char>(CellChar(column, row));
    std::printf("%2d|%s|\n", row, Cp437ToUtf8(bytes).c_str());
  }
  std::printf("cursor %d,%d attribute %02X", screen.cursorColumn, screen.cursorRow, AnsiDriverAttribute());
  if (screen.columns != kScreenColumns) std::printf(" columns %d", screen.columns);
  std::printf("%s\n", screen.iceColors ? " iCE colours" : "");
  for (int row = 1; row <= kScreenRows; ++row) {
    std::printf("%2d|", row);
    for (int column = 1; column <= screen.columns; ++column) std::printf("%02X", CellAttr(column, row));
    std::printf("|\n");
  }
}

std::string Quoted(const std::string& cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

const char* CharacterTypeName(std::uint8_t fileType) {
  static constexpr const char* kNames[] = {"ASCII",  "ANSi", "ANSiMation", "RIP script", "PCBoard",
                                           "Avatar", "HTML", "Source",     "TundraDraw"};
  return fileType < std::size(kNames) ? kNames[fileType] : "?";
}

void PrintSauce(const char* path) {
  const ArtFileInfo art = InspectArtFile(path);
  std::printf("content    %llu bytes%s\n", static_cast<unsigned long long>(art.sauce.contentBytes),
              art.utf8 ? ", UTF-8 read as code page 437" : "");
  if (!art.sauce.record) {
    std::printf("sauce      %s\n", art.sauce.blockFound ? "a SAUCE00 block with fields out of range, ignored" : "none");
    return;
  }
  const SauceRecord& r = *art.sauce.record;
  std::printf("title      %s\n", Quoted(r.title).c_str());
  std::printf("author     %s\n", Quoted(r.author).c_str());
  std::printf("group      %s\n", Quoted(r.group).c_str());
  std::printf("date       %s\n", Quoted(r.date).c_str());
  std::printf("file size  %u (as recorded)\n", static_cast<unsigned>(r.fileSize));
  std::printf("data type  %d %s\n", static_cast<int>(r.dataType), SauceDataTypeName(r.dataType));
  std::printf("file type  %d%s%s\n", r.fileType, r.dataType == SauceDataType::Character ? " " : "",
              r.dataType == SauceDataType::Character ? CharacterTypeName(r.fileType) : "");
  std::printf("tinfo      %u %u %u %u\n", r.tInfo[0], r.tInfo[1], r.tInfo[2], r.tInfo[3]);
  static constexpr const char* kSpacing[] = {"legacy", "8-pixel", "9-pixel"};
  static constexpr const char* kAspect[] = {"legacy", "stretch", "square"};
  std::printf("flags      %02Xh: iCE %s, letter spacing %s, aspect %s\n", r.flags, r.IceColors() ? "on" : "off",
              kSpacing[static_cast<int>(r.LetterSpacing())], kAspect[static_cast<int>(r.AspectRatio())]);
  std::printf("font       %s\n", Quoted(r.fontName).c_str());
  std::printf("screen     %d columns\n", SauceScreenColumns(r));
  std::printf("comments   %zu\n", r.comments.size());
  for (const std::string& line : r.comments) std::printf("  %s\n", Quoted(line).c_str());
}

// --width N: 80..255 columns.
std::optional<int> ParseWidth(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < kScreenColumns || value > kSauceWidestScreen) return std::nullopt;
  return static_cast<int>(value);
}

// A document: what it is, then every row's text, its attribute map (foreground and
// background palette entries; "--" for an exact colour) and the exact colours of the cells
// that have them.
int PrintDocument(const char* path, ArtKind kind) {
  const ArtReadResult read = ReadArtFile(path, kind);
  if (!read.document) {
    std::fprintf(stderr, "ansidump: %s: %s\n", path, read.error.c_str());
    return 1;
  }
  const ArtDocument& d = *read.document;
  std::printf("%s, %d columns, %d rows%s%s\n", ArtKindName(d.kind), d.columns, d.Rows(),
              d.iceColors ? ", iCE colours" : "", d.truncated ? ", cut short (the rest is blank)" : "");
  if (d.font) {
    std::printf("font       its own, 8x%d, %d glyphs\n", d.font->height, d.font->glyphCount);
  } else {
    std::printf("font       VGA 8x16\n");
  }
  std::printf("palette   ");
  for (const Rgb& c : d.palette) std::printf(" %02X%02X%02X", c.r, c.g, c.b);
  std::printf("\n");
  for (int row = 1; row <= d.Rows(); ++row) {
    std::string bytes;
    for (const ArtCell& cell : d.Row(row)) bytes += static_cast<char>(cell.glyph & 0xFF);
    std::printf("%5d|%s|\n", row, Cp437ToUtf8(bytes).c_str());
  }
  for (int row = 1; row <= d.Rows(); ++row) {
    std::printf("%5d|", row);
    for (const ArtCell& cell : d.Row(row)) {
      const bool exact = cell.foreground.IsExact() || cell.background.IsExact();
      if (exact) {
        std::printf("--");
      } else {
        std::printf("%X%X", cell.background.PaletteIndex(), cell.foreground.PaletteIndex());
      }
    }
    std::printf("|\n");
  }
  if (d.HasExactColors()) {
    std::printf("exact colours (column,row foreground/background):\n");
    for (int row = 1; row <= d.Rows(); ++row) {
      for (int column = 1; column <= d.columns; ++column) {
        const ArtCell cell = d.Cell(column, row);
        if (!cell.foreground.IsExact() && !cell.background.IsExact()) continue;
        auto text = [&](ArtColor c) {
          char out[8];
          if (c.IsExact()) {
            std::snprintf(out, sizeof out, "%02X%02X%02X", c.ExactRgb().r, c.ExactRgb().g, c.ExactRgb().b);
          } else {
            std::snprintf(out, sizeof out, "%d", c.PaletteIndex());
          }
          return std::string(out);
        };
        std::printf("  %d,%d %s/%s\n", column, row, text(cell.foreground).c_str(), text(cell.background).c_str());
      }
    }
  }
  return 0;
}

constexpr const char* kUsage =
    "Usage: ansidump [OPTIONS] FILE\n"
    "Replays the ANSI art FILE through the viewer's ANSI driver, as the ANSI display writes\n"
    "it (line by line, up to the first Ctrl-Z), and prints the final 80x25 text, the cursor,\n"
    "the attribute and a map of the cells' attributes. XBin, BinaryText, Artworx, iCE Draw,\n"
    "TundraDraw, PCBoard and Avatar files are read as documents and printed whole.\n"
    "\n"
    "Options:\n"
    "  -r, --raw        feed the file's bytes unchanged\n"
    "  -e, --events     print the parser's events instead, one a line\n"
    "  -u, --unhandled  also list each sequence the driver dropped or refused\n"
    "  -s, --sauce      print the file's SAUCE record and where its content ends instead\n"
    "  -i, --ice        show bit 7 as bright backgrounds (iCE colours) whatever the record says\n"
    "  -w, --width=N    replay at N columns (80 to 255) whatever the record says\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  static const option kLongOptions[] = {
      {"raw", no_argument, nullptr, 'r'},
      {"events", no_argument, nullptr, 'e'},
      {"unhandled", no_argument, nullptr, 'u'},
      {"sauce", no_argument, nullptr, 's'},
      {"ice", no_argument, nullptr, 'i'},
      {"width", required_argument, nullptr, 'w'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  bool raw = false, events = false, unhandled = false, sauce = false;
  ArtOverrides overrides;
  for (int option; (option = getopt_long(argc, argv, "reusiw:hV", kLongOptions, nullptr)) != -1;) {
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
      case 's':
        sauce = true;
        break;
      case 'i':
        overrides.iceColors = true;
        break;
      case 'w':
        overrides.columns = ParseWidth(optarg);
        if (!overrides.columns) {
          std::fprintf(stderr, "ansidump: the width must be 80 to 255 columns, not '%s'\n", optarg);
          return WrongUsage(kUsage);
        }
        break;
      case 'h':
        return PrintText(kUsage);
      case 'V':
        return PrintText(VersionText("ansidump"));
      default:  // getopt_long has said what was wrong
        return WrongUsage(kUsage);
    }
  }
  if (argc - optind != 1 || raw + events + sauce > 1) return WrongUsage(kUsage);
  const char* path = argv[optind];
  if (sauce) {
    ReadBytes(path);  // the reason, when it cannot be read
    PrintSauce(path);
    return 0;
  }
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
    // The bytes as they are: no record is looked for, only the overrides count.
    ScreenSetColumns(overrides.columns.value_or(kScreenColumns));
    ScreenSetIceColors(overrides.iceColors.value_or(false));
    AnsiDriverWrite(ReadBytes(path));
  } else {
    ReadBytes(path);
    if (const std::optional<ArtKind> kind = ArtKindOfName(path, ReadSauce(path))) return PrintDocument(path, *kind);
    ReplayAnsiFile(path, overrides);
  }
  PrintScreen();
  return 0;
}
