// The ANSI.SYS interpreter: parser events turned into cell writes, cursor moves, clears and
// scrolls on the virtual screen, with ANSI.SYS's immediate wrap and attribute masks.
#include "console/ansi_driver.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/screen_buffer.h"
#include "console/vga_palette.h"

namespace {

struct DriverState {
  std::uint8_t attribute = 0x07;
  ExactCellColors exact;
  bool wrap = true;
  // The one save slot of ESC[s; 0 until something is saved, and ESC[u then goes home.
  int savedColumn = 0;
  int savedRow = 0;
  AnsiUnhandledHook hook;
};

DriverState g_driver;
AnsiRules g_rules = AnsiRules::AnsiSys;

bool EditorRules() { return g_rules == AnsiRules::ArtEditors; }

// The attribute a row scrolled in is blank in.
std::uint8_t ScrollFill() { return EditorRules() ? 0x07 : g_driver.attribute; }

void Report(AnsiUnhandledKind kind, std::uint8_t byte = 0, std::span<const std::uint8_t> parameters = {}) {
  if (g_driver.hook) g_driver.hook(AnsiUnhandled{kind, byte, parameters});
}

int Column() { return VirtualScreen().cursorColumn; }
int Row() { return VirtualScreen().cursorRow; }

void PutGlyph(std::uint8_t code) {
  if (EditorRules()) {
    ScreenPutGlyph(code, g_driver.attribute, g_driver.exact, g_driver.wrap, 0x07);
  } else {
    ScreenPutGlyph(code, g_driver.attribute, g_driver.wrap);
  }
}

// What an erase leaves: blank in the attribute, with the exact background if one is set.
ExactCellColors EraseFill() { return {kNoExactColor, g_driver.exact.background}; }

void Control(std::uint8_t byte) {
  if (EditorRules()) {
    switch (byte) {
      case '\n':
        ScreenSetCursor(1, Row());
        ScreenLineFeed(ScrollFill());
        return;
      case '\a':
      case '\b':
        PutGlyph(byte);
        return;
      default:
        break;
    }
  }
  switch (byte) {
    case '\r':
      ScreenSetCursor(1, Row());
      break;
    case '\n':
      ScreenLineFeed(g_driver.attribute);
      break;
    case '\b':  // non-destructive
      if (Column() > 1) ScreenSetCursor(Column() - 1, Row());
      break;
    case '\a':
      ScreenRingBell();
      break;
    case '\t': {
      // Blanks to the next multiple of 8, counted before writing so wrap-off cannot loop.
      const int blanks = 8 - (Column() - 1) % 8;
      for (int i = 0; i < blanks; ++i) PutGlyph(' ');
      break;
    }
    default:  // NUL and the other control codes are picture elements
      PutGlyph(byte);
      break;
  }
}

// A count of 0 or a missing one means 1.
int Count(const AnsiControlSequence& sequence) { return std::max<int>(1, sequence.Parameter(0)); }

void CursorUp(const AnsiControlSequence& s) { ScreenSetCursor(Column(), std::max(1, Row() - Count(s))); }
void CursorDown(const AnsiControlSequence& s) { ScreenSetCursor(Column(), std::min(ScreenRowCount(), Row() + Count(s))); }
void CursorForward(const AnsiControlSequence& s) {
  ScreenSetCursor(std::min(ScreenColumns(), Column() + Count(s)), Row());
}
void CursorBack(const AnsiControlSequence& s) { ScreenSetCursor(std::max(1, Column() - Count(s)), Row()); }

void CursorPosition(const AnsiControlSequence& s) {
  const int row = std::max<int>(1, s.Parameter(0));
  const int column = std::clamp<int>(s.Parameter(1), 1, ScreenColumns());
  if (row > ScreenRowCount()) return;  // ANSI.SYS ignores the whole move
  ScreenSetCursor(column, row);
}

void EraseDisplay(const AnsiControlSequence&) {
  ScreenClear(g_driver.attribute, EraseFill());
  ScreenSetCursor(1, 1);
}

void EraseLine(const AnsiControlSequence&) { ScreenClearRowFrom(Column(), Row(), g_driver.attribute, EraseFill()); }

// PabloDraw's iCE switch.
constexpr std::uint8_t kIceColorsMode = 33;

void SetMode(const AnsiControlSequence& s, bool on) {
  if (s.Parameter(0) == 7) {
    g_driver.wrap = on;
  } else if (s.Parameter(0) == kIceColorsMode && EditorRules()) {
    ScreenSetIceColors(on);
  } else {
    Report(AnsiUnhandledKind::UnsupportedMode, s.finalByte, s.parameters);
  }
}
void ModeOn(const AnsiControlSequence& s) { SetMode(s, true); }
void ModeOff(const AnsiControlSequence& s) { SetMode(s, false); }

// Attribute = (attribute AND mask) OR value, as ANSI.SYS computes it.
struct SgrMask {
  std::uint8_t code;
  std::uint8_t keep;
  std::uint8_t set;
};
constexpr std::array<SgrMask, 6> kSgrMasks = {{
    {0, 0x00, 0x07},  // normal: light grey on black
    {1, 0xFF, 0x08},  // bright foreground
    {4, 0xF8, 0x01},  // underline, which a colour adapter shows as blue
    {5, 0xFF, 0x80},  // blink
    {7, 0xF8, 0x70},  // reverse: black on light grey, bright and blink kept (not a swap)
    {8, 0x88, 0x00},  // concealed: black on black, bright and blink kept
}};

void SelectGraphicRendition(const AnsiControlSequence& s) {
  std::uint8_t& attr = g_driver.attribute;
  ExactCellColors& exact = g_driver.exact;
  for (std::uint8_t code : s.parameters) {
    if (code >= 30 && code <= 37) {
      attr = static_cast<std::uint8_t>((attr & 0xF8) | AnsiToDos(code - 30));
      exact.foreground = kNoExactColor;
    } else if (code >= 40 && code <= 47) {
      attr = static_cast<std::uint8_t>((attr & 0x8F) | (AnsiToDos(code - 40) << 4));
      exact.background = kNoExactColor;
    } else {
      const auto* mask = std::ranges::find(kSgrMasks, code, &SgrMask::code);
      if (mask != kSgrMasks.end()) {
        attr = static_cast<std::uint8_t>((attr & mask->keep) | mask->set);
        // An exact colour goes where the mask sets that side's colour (bright and blink keep it).
        if ((mask->keep & 0x07) != 0x07 || (mask->set & 0x07) != 0) exact.foreground = kNoExactColor;
        if ((mask->keep & 0x70) != 0x70 || (mask->set & 0x70) != 0) exact.background = kNoExactColor;
      }
      // Every other value is ignored on its own; the rest of the list still counts.
    }
  }
}

// PabloDraw's 24-bit colours: ESC[0;R;G;Bt the background, ESC[1;R;G;Bt the foreground.
// Anything else with 't' (xterm's window operations, say) is unknown here.
void SetExactColor(const AnsiControlSequence& s) {
  const bool pablo = EditorRules() && s.parameters.size() == 4 && s.Parameter(0) <= 1 && !s.hadPrivateMarker;
  if (!pablo) {
    Report(AnsiUnhandledKind::UnknownFinal, s.finalByte, s.parameters);
    return;
  }
  const ExactColor color = MakeExactColor({s.Parameter(1), s.Parameter(2), s.Parameter(3)});
  (s.Parameter(0) == 0 ? g_driver.exact.background : g_driver.exact.foreground) = color;
}

void StatusReport(const AnsiControlSequence& s) { Report(AnsiUnhandledKind::StatusReport, s.finalByte, s.parameters); }
void KeyReassignment(const AnsiControlSequence& s) {
  Report(AnsiUnhandledKind::KeyReassignment, s.finalByte, s.parameters);
}

void SaveCursorPosition(const AnsiControlSequence&) {
  g_driver.savedColumn = Column();
  g_driver.savedRow = Row();
}
void RestoreCursorPosition(const AnsiControlSequence&) {
  if (g_driver.savedRow == 0) {
    ScreenSetCursor(1, 1);
  } else {
    ScreenSetCursor(g_driver.savedColumn, g_driver.savedRow);
  }
}

struct SequenceRow {
  std::uint8_t finalByte;
  void (*handler)(const AnsiControlSequence&);
};

// Every ESC [ sequence the driver knows, sorted by final byte. ANSI.SYS has no
// intermediate bytes, and its '=' and '?' markers change nothing.
constexpr SequenceRow kSequenceTable[] = {
    {'A', CursorUp},                // CUU: up n rows, stops at row 1
    {'B', CursorDown},              // CUD: down n rows, stops at row 25
    {'C', CursorForward},           // CUF: right n columns, stops at the last column, never wraps
    {'D', CursorBack},              // CUB: left n columns, stops at column 1, never wraps
    {'H', CursorPosition},          // CUP: to row;column, column clamped, a row past 25 ignored
    {'J', EraseDisplay},            // ED: any parameter clears the whole screen and homes
    {'K', EraseLine},               // EL: any parameter clears from the cursor to the last column
    {'f', CursorPosition},          // HVP: same as CUP
    {'h', ModeOn},                  // SM: mode 7 turns the wrap on; video modes not switched
    {'l', ModeOff},                 // RM: mode 7 turns the wrap off
    {'m', SelectGraphicRendition},  // SGR: attribute masks 0 1 4 5 7 8, colours 30-37 40-47
    {'n', StatusReport},            // DSR: would type the cursor position into the keyboard; refused
    {'p', KeyReassignment},         // key reassignment (ANSI bombs); refused
    {'s', SaveCursorPosition},      // SCP: save the cursor in the one slot
    {'t', SetExactColor},           // PabloDraw's 24-bit colour, by the editors' rules only
    {'u', RestoreCursorPosition},   // RCP: back to the saved cursor, or 1,1 if none was saved
};
static_assert(std::ranges::is_sorted(kSequenceTable, {}, &SequenceRow::finalByte));

void Dispatch(const AnsiControlSequence& sequence) {
  const auto* row = std::ranges::lower_bound(kSequenceTable, sequence.finalByte, {}, &SequenceRow::finalByte);
  if (row != std::end(kSequenceTable) && row->finalByte == sequence.finalByte) {
    row->handler(sequence);
  } else {
    Report(AnsiUnhandledKind::UnknownFinal, sequence.finalByte, sequence.parameters);
  }
}

class DriverEvents : public AnsiParserEvents {
 public:
  void OnText(std::string_view bytes) override {
    for (char c : bytes) PutGlyph(static_cast<std::uint8_t>(c));
  }
  void OnControl(std::uint8_t byte) override { Control(byte); }
  void OnControlSequence(const AnsiControlSequence& sequence) override { Dispatch(sequence); }
  void OnEscape(std::uint8_t byte) override { Report(AnsiUnhandledKind::EscapeNotSequence, byte); }
  void OnAbandoned(AnsiAbandonReason reason) override {
    if (g_driver.hook) g_driver.hook(AnsiUnhandled{AnsiUnhandledKind::Abandoned, 0, {}, reason});
  }
};

DriverEvents g_events;
AnsiParser g_parser(g_events);

}  // namespace

void AnsiDriverWrite(std::string_view bytes) { g_parser.Feed(bytes); }

std::uint8_t AnsiDriverAttribute() { return g_driver.attribute; }
ExactCellColors AnsiDriverExactColors() { return g_driver.exact; }

void SetAnsiRules(AnsiRules rules) { g_rules = rules; }
AnsiRules CurrentAnsiRules() { return g_rules; }
bool AnsiDriverWrapEnabled() { return g_driver.wrap; }

void ResetAnsiDriver() {
  AnsiUnhandledHook hook = std::move(g_driver.hook);
  g_driver = DriverState{};
  g_driver.hook = std::move(hook);
  g_parser.Reset();
}

void AnsiDriverDropUnfinishedSequence() { g_parser.Reset(); }

bool AnsiUnhandledIsRefusal(AnsiUnhandledKind kind) {
  return kind == AnsiUnhandledKind::KeyReassignment || kind == AnsiUnhandledKind::StatusReport;
}

const char* AnsiUnhandledKindName(AnsiUnhandledKind kind) {
  switch (kind) {
    case AnsiUnhandledKind::UnknownFinal:
      return "unknown final byte";
    case AnsiUnhandledKind::EscapeNotSequence:
      return "ESC without [";
    case AnsiUnhandledKind::Abandoned:
      return "sequence abandoned";
    case AnsiUnhandledKind::UnsupportedMode:
      return "unsupported mode";
    case AnsiUnhandledKind::KeyReassignment:
      return "key reassignment refused";
    case AnsiUnhandledKind::StatusReport:
      return "status report refused";
  }
  return "?";
}

void SetAnsiUnhandledHook(AnsiUnhandledHook hook) { g_driver.hook = std::move(hook); }
