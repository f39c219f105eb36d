// The six fixed message boxes. Each is a table of 43-character lines, written from column 18
// of its first row downwards in white on cyan, over whatever the screen shows.
#include "screens/popup_boxes.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "console/keyboard.h"
#include "console/text_console.h"

namespace {

// The box covers columns 18 to 60: 18 + 43 - 1 = 60.
constexpr int kBoxColumn = 18;
// Counted in characters, not in source bytes: a frame character takes three bytes in UTF-8 but
// fills one column.
constexpr int kBoxWidth = 43;

// One line of a box in code page 437; every line is the box's full width.
struct BoxLine {
  // There is no room for a terminating zero, so the text must not be used as a C string.
  char text[kBoxWidth];
  // The length is passed explicitly because nothing ends the text. The view points into this
  // BoxLine and is valid only as long as it lives; the tables below last for the whole program.
  std::string_view View() const { return {text, kBoxWidth}; }
};

// The box texts are kept readable in the source: this turns one line, written in UTF-8 with
// the single-line frame characters, into its code page 437 bytes. A line of the wrong width
// or with any other non-ASCII character does not compile.
consteval BoxLine BoxText(std::string_view utf8) {
  BoxLine line{};
  // Counts the characters produced, while i counts the bytes consumed. A top border is 129 bytes
  // and a line of text between two bars is 47, yet both must end with a count of 43.
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // Where char is signed, a lead byte such as E2h would be negative and pass the ASCII test
    // below; the cast prevents that.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint8_t code = 0;
    if (lead < 0x80) {
      code = lead;
      i += 1;
    } else {
      // Only a three-byte sequence (lead byte E0h to EFh) that lies wholly within the line goes
      // on, so the two reads below stay in range. Reaching a throw during compile-time evaluation
      // is what stops the build; nothing is thrown at run time.
      if ((lead & 0xF0) != 0xE0 || i + 2 >= utf8.size()) throw "box text: unexpected character";
      // Joins 4 + 6 + 6 payload bits. For the horizontal bar, E2 94 80 gives 2000h + 500h + 0 =
      // 2500h.
      const char32_t point = (static_cast<char32_t>(lead & 0x0F) << 12) |
                             (static_cast<char32_t>(static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                             (static_cast<char32_t>(static_cast<unsigned char>(utf8[i + 2]) & 0x3F));
      switch (point) {
        case U'─':
          code = 0xC4;
          break;
        case U'│':
          code = 0xB3;
          break;
        case U'┌':
          code = 0xDA;
          break;
        case U'┐':
          code = 0xBF;
          break;
        case U'└':
          code = 0xC0;
          break;
        case U'┘':
          code = 0xD9;
          break;
        default:
          throw "box text: only the single-line frame characters are allowed";
      }
      i += 3;
    }
    // Tested before the store, so the index stays within 0..42 and a 44th character stops the
    // build.
    if (count == kBoxWidth) throw "box text: a line is 43 characters";
    line.text[count++] = static_cast<char>(code);
  }
  // Lines that are too long were stopped in the loop, so this catches the short ones.
  if (count != kBoxWidth) throw "box text: a line is 43 characters";
  return line;
}

// The array takes its size from the list and DrawBox gets it through the span, so adding a line
// only moves the bottom edge. These 19 lines, drawn from row 4, end on row 22.
constexpr BoxLine kHelpBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"), BoxText("│ +/-  Increases/Decreases Display Speed  │"),
    BoxText("│                                         │"), BoxText("│ [F1] [ZULK] Senior Member Notes         │"),
    BoxText("│ [F2] [ZULK] Senior Member Notes         │"), BoxText("│ [F3] [ZULK] Membership Information      │"),
    BoxText("│ [F4] [ZULK] Site Information            │"), BoxText("│ [F5] [ZULK] General Information         │"),
    BoxText("│ [F6] [ZULK] General Information         │"), BoxText("│ [F7]            Open                    │"),
    BoxText("│ [F8] [ZULK] Greetings                   │"), BoxText("│ [F9] [ZULK] Viewer Programming Team     │"),
    BoxText("│ [F10]         This Menu                 │"), BoxText("│                                         │"),
    BoxText("│ ESC - Exits Viewer                      │"), BoxText("│                                         │"),
    BoxText("│      Status Bar shows active keys       │"), BoxText("│       (pause function availible)        │"),
    BoxText("└─────────────────────────────────────────┘"),
};

constexpr BoxLine kGreetingsBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"), BoxText("│     [ZULK] Greetings to :               │"),
    BoxText("│                                         │"), BoxText("│   Orvik, Tesk, Brynn, Kadrin and Ulva.  │"),
    BoxText("│   Fenwhistle and Saltmere.              │"), BoxText("│   Last but not least Qorran, Dunmeadow  │"),
    BoxText("│   and the one and only Vellichor!       │"), BoxText("│                                         │"),
    BoxText("│           Special Thanks to:            │"), BoxText("│                 Doss                    │"),
    BoxText("└─────────────────────────────────────────┘"),
};

constexpr BoxLine kTeamBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"), BoxText("│   This Ansi viewer was created with a   │"),
    BoxText("│   combined effort from:                 │"), BoxText("│                                         │"),
    BoxText("│   Kelvoran, Pell Narr and Quillfern     │"), BoxText("│                                         │"),
    BoxText("└─────────────────────────────────────────┘"),
};

constexpr BoxLine kOpenAreaBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"), BoxText("│                                         │"),
    BoxText("│                                         │"), BoxText("│     This area for Rent!  Inquire. . .   │"),
    BoxText("│                                         │"), BoxText("│                                         │"),
    BoxText("└─────────────────────────────────────────┘"),
};

constexpr BoxLine kNoSoundBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"), BoxText("│                                         │"),
    BoxText("│   Sorry.  You must have a Sound         │"), BoxText("│   Blaster compatible card at IRQ7/220h  │"),
    BoxText("│   to use the built in VOC/MOD Player!   │"), BoxText("│                                         │"),
    BoxText("└─────────────────────────────────────────┘"),
};

constexpr BoxLine kErrorBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"), BoxText("│    Something has fucked up! Since you   │"),
    BoxText("│    are reading this it is one of three  │"), BoxText("│    possibilites:                        │"),
    BoxText("│                                         │"), BoxText("│    1: You have a lame computer          │"),
    BoxText("│    2: Tam Vesk Fucked Up!               │"), BoxText("│    3: Tam Vesk Fucked Up!               │"),
    BoxText("└─────────────────────────────────────────┘"),
};

void DrawBox(int firstRow, std::span<const BoxLine> lines) {
  // The colours are set once, before the first write, and hold for every line of the box.
  SetTextColor(15);
  SetTextBackground(3);
  int row = firstRow;
  for (const BoxLine& line : lines) {
    // Each line is placed by itself, because the line before it leaves the cursor to the right of
    // the box and not under its left edge.
    MoveCursor(kBoxColumn, row++);
    WriteString(line.View());
  }
  // The caller's next writes go on in white on black, from column 61 of the last row.
  SetTextBackground(0);
}

}  // namespace

void ShowHelpBox() { DrawBox(4, kHelpBoxLines); }
void ShowGreetingsBox() { DrawBox(7, kGreetingsBoxLines); }
void ShowTeamBox() { DrawBox(10, kTeamBoxLines); }
void ShowOpenAreaBox() { DrawBox(10, kOpenAreaBoxLines); }
void ShowErrorBox() { DrawBox(10, kErrorBoxLines); }

// Unlike the other boxes, which return as soon as they are drawn, this one holds the caller until
// a key is read.
void ShowNoSoundBox() {
  DrawBox(10, kNoSoundBoxLines);
  // The key only dismisses the message: its code is dropped, and the box is still on the screen on
  // return.
  ReadKey();
}
