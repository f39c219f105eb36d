// PCBoard: text drawn on 80 columns with @X colour codes (background digit, foreground
// digit), @CLS@ to clear, and the ANSI cursor and colour sequences such files mix in. Other
// @...@ macros are the board's variables and stay as written.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "art/art_text_canvas.h"
#include "art/bbs_text.h"
#include "console/ansi_parser.h"
#include "console/vga_palette.h"

namespace {

// Plays a PCBoard file onto a text canvas and returns the resulting document. ReadPcBoard feeds
// the bytes before the end mark to AnsiParser, which calls PcBoardPainter with text, control bytes
// and escape sequences. The painter turns these into canvas calls. They share the canvas cursor
// and attribute, so an ANSI colour after an @X code changes only part of the attribute that code
// set. The painter's full flag becomes the document's truncated mark.
constexpr std::uint8_t kCtrlZ = 0x1A;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // toupper is undefined for negative values, which a plain char above 127 can be.
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class PcBoardPainter : public AnsiParserEvents {
 public:
  explicit PcBoardPainter(ArtTextCanvas& canvas) : canvas_(canvas) {}
  bool full = false;  // the canvas reached its limit

  void OnText(std::string_view bytes) override {
    for (std::size_t i = 0; i < bytes.size() && !full; ++i) {
      // Both digits must be valid before the code counts; otherwise the @ is drawn as text. @X1F
      // sets 0x1F, background 1 and foreground 15, and i += 3 plus the loop's own step passes all
      // four bytes.
      if (bytes[i] == '@' && i + 3 < bytes.size() && (bytes[i + 1] == 'X' || bytes[i + 1] == 'x') &&
          HexDigit(bytes[i + 2]) >= 0 && HexDigit(bytes[i + 3]) >= 0) {
        canvas_.SetAttribute(static_cast<std::uint8_t>(HexDigit(bytes[i + 2]) << 4 | HexDigit(bytes[i + 3])));
        i += 3;
      } else if (bytes.substr(i, 5) == "@CLS@") {
        canvas_.Clear();
        i += 4;
      } else {
        Glyph(static_cast<std::uint8_t>(bytes[i]));
      }
    }
  }
  void OnControl(std::uint8_t byte) override {
    switch (byte) {
      case '\r':
        canvas_.CarriageReturn();
        break;
      case '\n':
        canvas_.LineFeed();
        break;
      case '\b':
        canvas_.MoveBy(-1, 0);
        break;
      case '\t':
        // Tab stops stand at columns 9, 17, 25 and so on: from column 10, 9 / 8 * 8 + 9 gives 17.
        canvas_.MoveTo((canvas_.Column() - 1) / 8 * 8 + 9, canvas_.Row());
        break;
      default:
        Glyph(byte);  // drawn as the glyph it is, as the editors show it
    }
  }
  void OnControlSequence(const AnsiControlSequence& s) override {
    // A count of 0 still moves one step.
    const int n = std::max<int>(1, s.Parameter(0));
    switch (s.finalByte) {
      case 'm':
        for (std::uint8_t p : s.parameters) Sgr(p);
        break;
      case 'H':
      case 'f':
        // The sequence names the row first, MoveTo takes the column first; both count from 1.
        canvas_.MoveTo(std::max<int>(1, s.Parameter(1)), std::max<int>(1, s.Parameter(0)));
        break;
      case 'A':
        canvas_.MoveBy(0, -n);
        break;
      case 'B':
        canvas_.MoveBy(0, n);
        break;
      case 'C':
        canvas_.MoveBy(n, 0);
        break;
      case 'D':
        canvas_.MoveBy(-n, 0);
        break;
      case 'J':
        if (s.Parameter(0) == 2) canvas_.Clear();
        break;
      case 'K':
        canvas_.ClearToEndOfRow();
        break;
      case 's':
        savedColumn_ = canvas_.Column();
        savedRow_ = canvas_.Row();
        break;
      case 'u':
        canvas_.MoveTo(savedColumn_, savedRow_);
        break;
      default:
        break;  // nothing a picture shows
    }
  }

 private:
  void Glyph(std::uint8_t glyph) {
    if (!canvas_.PutGlyph(glyph)) full = true;
  }
  void Sgr(std::uint8_t p) {
    std::uint8_t attribute = canvas_.Attribute();
    if (p == 0) attribute = 0x07;
    if (p == 1) attribute |= 0x08;
    if (p == 5) attribute |= 0x80;
    // 0xF8 keeps the background and the bright bit: from 0x07, parameter 1 gives 0x0F and then 34
    // gives 0x09.
    if (p >= 30 && p <= 37) attribute = static_cast<std::uint8_t>((attribute & 0xF8) | AnsiToDos(p - 30));
    // 0x8F keeps bit 7 and the foreground: 41 turns 0x09 into 0x49, as red is 1 in ANSI and 4 in
    // DOS.
    if (p >= 40 && p <= 47) attribute = static_cast<std::uint8_t>((attribute & 0x8F) | AnsiToDos(p - 40) << 4);
    canvas_.SetAttribute(attribute);
  }

  ArtTextCanvas& canvas_;
  // Starts at the top left, so a restore with no save before it goes there.
  int savedColumn_ = 1, savedRow_ = 1;
};

}  // namespace

ArtReadResult ReadPcBoard(ArtBytes content, const ArtSauce& sauce) {
  ArtDocument document = BbsTextDocument(ArtKind::PcBoard, sauce);
  ArtTextCanvas canvas(document);
  PcBoardPainter painter(canvas);
  AnsiParser parser(painter);
  // The first Ctrl-Z ends the text, as DOS reads it.
  const auto end = std::find(content.begin(), content.end(), kCtrlZ);
  parser.Feed(content.first(static_cast<std::size_t>(end - content.begin())));
  return BbsTextResult(std::move(document), painter.full);
}
