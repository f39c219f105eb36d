// The six fixed message boxes. Each is a table of 43-character lines, written from column 18
// of its first row downwards in white on cyan, over whatever the screen shows.
#include "screens/popup_boxes.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "console/keyboard.h"
#include "console/text_console.h"

namespace {

constexpr int kBoxColumn = 18;
constexpr int kBoxWidth = 43;

// A length-prefixed line of code page 437 text, as the console writes it.
struct BoxLine {
  std::uint8_t length;
  char text[kBoxWidth];
  std::string_view View() const { return {text, length}; }
};

// The box texts are kept readable in the source: this turns one line, written in UTF-8 with
// the single-line frame characters, into its code page 437 bytes. A line of the wrong width
// or with any other non-ASCII character does not compile.
consteval BoxLine BoxText(std::string_view utf8) {
  BoxLine line{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint8_t code = 0;
    if (lead < 0x80) {
      code = lead;
      i += 1;
    } else {
      if ((lead & 0xF0) != 0xE0 || i + 2 >= utf8.size()) throw "box text: unexpected character";
      const char32_t point = (static_cast<char32_t>(lead & 0x0F) << 12) |
                             (static_cast<char32_t>(static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                             (static_cast<char32_t>(static_cast<unsigned char>(utf8[i + 2]) & 0x3F));
      switch (point) {
        case U'─': code = 0xC4; break;
        case U'│': code = 0xB3; break;
        case U'┌': code = 0xDA; break;
        case U'┐': code = 0xBF; break;
        case U'└': code = 0xC0; break;
        case U'┘': code = 0xD9; break;
        default: throw "box text: only the single-line frame characters are allowed";
      }
      i += 3;
    }
    if (count == kBoxWidth) throw "box text: a line is 43 characters";
    line.text[count++] = static_cast<char>(code);
  }
  if (count != kBoxWidth) throw "box text: a line is 43 characters";
  line.length = static_cast<std::uint8_t>(count);
  return line;
}

struct PopupBox {
  int firstRow;
  std::span<const BoxLine> lines;
};

constexpr BoxLine kHelpBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"),
    BoxText("│ +/-  Increases/Decreases Display Speed  │"),
    BoxText("│                                         │"),
    BoxText("│ [F1] [ZULK] Senior Member Notes         │"),
    BoxText("│ [F2] [ZULK] Senior Member Notes         │"),
    BoxText("│ [F3] [ZULK] Membership Information      │"),
    BoxText("│ [F4] [ZULK] Site Information            │"),
    BoxText("│ [F5] [ZULK] General Information         │"),
    BoxText("│ [F6] [ZULK] General Information         │"),
    BoxText("│ [F7]            Open                    │"),
    BoxText("│ [F8] [ZULK] Greetings                   │"),
    BoxText("│ [F9] [ZULK] Viewer Programming Team     │"),
    BoxText("│ [F10]         This Menu                 │"),
    BoxText("│                                         │"),
    BoxText("│ ESC - Exits Viewer                      │"),
    BoxText("│                                         │"),
    BoxText("│      Status Bar shows active keys       │"),
    BoxText("│       (pause function availible)        │"),
    BoxText("└─────────────────────────────────────────┘"),
};
constexpr PopupBox kHelpBox = {4, kHelpBoxLines};

constexpr BoxLine kGreetingsBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"),
    BoxText("│     [ZULK] Greetings to :               │"),
    BoxText("│                                         │"),
    BoxText("│   Orvik, Tesk, Brynn, Kadrin and Ulva.  │"),
    BoxText("│   Fenwhistle and Saltmere.              │"),
    BoxText("│   Last but not least Qorran, Dunmeadow  │"),
    BoxText("│   and the one and only Vellichor!       │"),
    BoxText("│                                         │"),
    BoxText("│           Special Thanks to:            │"),
    BoxText("│                 Doss                    │"),
    BoxText("└─────────────────────────────────────────┘"),
};
constexpr PopupBox kGreetingsBox = {7, kGreetingsBoxLines};

constexpr BoxLine kTeamBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"),
    BoxText("│   This Ansi viewer was created with a   │"),
    BoxText("│   combined effort from:                 │"),
    BoxText("│                                         │"),
    BoxText("│   Kelvoran, Pell Narr and Quillfern     │"),
    BoxText("│                                         │"),
    BoxText("└─────────────────────────────────────────┘"),
};
constexpr PopupBox kTeamBox = {10, kTeamBoxLines};

constexpr BoxLine kOpenAreaBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"),
    BoxText("│                                         │"),
    BoxText("│                                         │"),
    BoxText("│     This area for Rent!  Inquire. . .   │"),
    BoxText("│                                         │"),
    BoxText("│                                         │"),
    BoxText("└─────────────────────────────────────────┘"),
};
constexpr PopupBox kOpenAreaBox = {10, kOpenAreaBoxLines};

constexpr BoxLine kNoSoundBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"),
    BoxText("│                                         │"),
    BoxText("│   Sorry.  You must have a Sound         │"),
    BoxText("│   Blaster compatible card at IRQ7/220h  │"),
    BoxText("│   to use the built in VOC/MOD Player!   │"),
    BoxText("│                                         │"),
    BoxText("└─────────────────────────────────────────┘"),
};
constexpr PopupBox kNoSoundBox = {10, kNoSoundBoxLines};

constexpr BoxLine kErrorBoxLines[] = {
    BoxText("┌─────────────────────────────────────────┐"),
    BoxText("│    Something has fucked up! Since you   │"),
    BoxText("│    are reading this it is one of three  │"),
    BoxText("│    possibilites:                        │"),
    BoxText("│                                         │"),
    BoxText("│    1: You have a lame computer          │"),
    BoxText("│    2: Tam Vesk Fucked Up!               │"),
    BoxText("│    3: Tam Vesk Fucked Up!               │"),
    BoxText("└─────────────────────────────────────────┘"),
};
constexpr PopupBox kErrorBox = {10, kErrorBoxLines};
void DrawBox(const PopupBox& box) {
  SetTextColor(15);
  SetTextBackground(3);
  int row = box.firstRow;
  for (const BoxLine& line : box.lines) {
    MoveCursor(kBoxColumn, row++);
    WriteString(line.View());
  }
  // The caller's next writes go on in white on black, from column 61 of the last row.
  SetTextBackground(0);
}

}  // namespace

void ShowHelpBox() { DrawBox(kHelpBox); }
void ShowGreetingsBox() { DrawBox(kGreetingsBox); }
void ShowTeamBox() { DrawBox(kTeamBox); }
void ShowOpenAreaBox() { DrawBox(kOpenAreaBox); }
void ShowErrorBox() { DrawBox(kErrorBox); }

void ShowNoSoundBox() {
  DrawBox(kNoSoundBox);
  ReadKey();
}
