// Fuzz target for the ANSI driver: any bytes an art file can hold go through the parser and
// the interpreter onto the virtual screen, by ANSI.SYS's rules or (the first byte's lowest
// bit) the art editors' of art opened through a PATH. The rest of the first byte picks
// where the rest is cut into two writes. After each write the cursor is on the screen, the
// screen is still its 4000 bytes, its exact colours none or one a cell (none at all by
// ANSI.SYS's rules), and no key has been typed into the keyboard; every report to the
// unhandled hook is well formed; and the two writes leave exactly what one write of the same
// bytes leaves (screen, exact colours, iCE, cursor, attribute, wrap, bells and reports).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/ansi_driver.h"
#include "console/ansi_parser.h"
#include "console/keyboard.h"
#include "console/platform.h"
#include "console/screen_buffer.h"
#include "console/startup.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "ansi_driver_fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

struct Report {
  AnsiUnhandledKind kind;
  std::uint8_t byte;
  std::vector<std::uint8_t> parameters;
  AnsiAbandonReason abandonReason;
  bool operator==(const Report&) const = default;
};

std::vector<Report> g_reports;

bool IsControlSequenceKind(AnsiUnhandledKind kind) {
  return kind == AnsiUnhandledKind::UnknownFinal || kind == AnsiUnhandledKind::UnsupportedMode ||
         kind == AnsiUnhandledKind::KeyReassignment || kind == AnsiUnhandledKind::StatusReport;
}

// What the header promises about each report, checked as it arrives.
void CheckReport(const AnsiUnhandled& u) {
  switch (u.kind) {
    case AnsiUnhandledKind::Abandoned:
      Require(u.byte == 0 && u.parameters.empty(), "an abandoned sequence reports a byte or parameters");
      break;
    case AnsiUnhandledKind::EscapeNotSequence:
      Require(u.byte != '[', "ESC [ reported as ESC without [");
      Require(u.parameters.empty(), "ESC without [ reports parameters");
      break;
    case AnsiUnhandledKind::UnknownFinal:
    case AnsiUnhandledKind::UnsupportedMode:
    case AnsiUnhandledKind::KeyReassignment:
    case AnsiUnhandledKind::StatusReport: {
      Require(!u.parameters.empty() && u.parameters.size() <= kAnsiMaxParameters,
              "a control sequence reported without its parameters, or with too many");
      const bool parameterByte = (u.byte >= '0' && u.byte <= '9') || u.byte == ';' || u.byte == '=' || u.byte == '?' ||
                                 u.byte == '"' || u.byte == '\'';
      Require(u.byte >= 0x20 && !parameterByte, "a control sequence reported with a non-final byte");
      Require(u.kind != AnsiUnhandledKind::KeyReassignment || u.byte == 'p', "key reassignment without p");
      Require(u.kind != AnsiUnhandledKind::StatusReport || u.byte == 'n', "status report without n");
      Require(u.kind != AnsiUnhandledKind::UnsupportedMode || u.byte == 'h' || u.byte == 'l',
              "a mode change without h or l");
      Require(AnsiUnhandledIsRefusal(u.kind) ==
                  (u.kind == AnsiUnhandledKind::KeyReassignment || u.kind == AnsiUnhandledKind::StatusReport),
              "refusals misclassified");
      break;
    }
  }
  Require(IsControlSequenceKind(u.kind) || u.kind == AnsiUnhandledKind::Abandoned ||
              u.kind == AnsiUnhandledKind::EscapeNotSequence,
          "an unknown report kind");
  g_reports.push_back({u.kind,
                       u.byte,
                       {u.parameters.begin(), u.parameters.end()},
                       u.kind == AnsiUnhandledKind::Abandoned ? u.abandonReason : AnsiAbandonReason::TooLong});
}

// Everything a write can leave behind that the presenter or the program later sees.
struct Outcome {
  std::array<std::uint8_t, kScreenCellBytes> cells;
  std::vector<ExactCellColors> exactColors;
  bool iceColors;
  int column;
  int row;
  bool cursorVisible;
  unsigned bells;
  std::uint8_t attribute;
  bool wrap;
  std::vector<Report> reports;
  bool operator==(const Outcome&) const = default;
};

// The driver as at boot, on a blank light-grey screen with the cursor at home.
void StartFromBoot() {
  ScreenBuffer& screen = VirtualScreen();
  ScreenClear(0x07);
  ScreenSetCursor(1, 1);
  screen.cursorVisible = true;
  screen.pendingBells = 0;
  ScreenSetIceColors(false);
  ResetAnsiDriver();
  FlushKeyboard();
  g_reports.clear();
}

void CheckInvariants() {
  const ScreenBuffer& screen = VirtualScreen();
  Require(screen.cursorColumn >= 1 && screen.cursorColumn <= kScreenColumns, "cursor column off the screen");
  Require(screen.cursorRow >= 1 && screen.cursorRow <= kScreenRows, "cursor row off the screen");
  static_assert(sizeof(screen.cells) == 4000);
  Require(screen.cells.size() == kScreenCellBytes, "the screen is no longer 4000 bytes");
  Require(screen.exactColors.empty() || screen.exactColors.size() == kScreenColumns * kScreenRows,
          "exact colours not one a cell");
  Require(CurrentAnsiRules() == AnsiRules::ArtEditors || screen.exactColors.empty(),
          "exact colours by ANSI.SYS's rules");
  Require(!KeyCodesQueued(), "the driver typed into the keyboard");
  Require(!BreakPending(), "the driver raised a break");
}

Outcome Observe() {
  const ScreenBuffer& screen = VirtualScreen();
  // An empty layer and one of nothing but "none" show the same.
  std::vector<ExactCellColors> exact = screen.exactColors;
  if (std::all_of(exact.begin(), exact.end(), [](const ExactCellColors& c) { return !c.Any(); })) exact.clear();
  return {screen.cells,
          exact,
          screen.iceColors,
          screen.cursorColumn,
          screen.cursorRow,
          screen.cursorVisible,
          screen.pendingBells,
          AnsiDriverAttribute(),
          AnsiDriverWrapEnabled(),
          g_reports};
}

Outcome Replay(std::string_view first, std::string_view second) {
  StartFromBoot();
  AnsiDriverWrite(first);
  CheckInvariants();
  if (!second.empty()) {
    AnsiDriverWrite(second);
    CheckInvariants();
  }
  return Observe();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  StartHeadlessConsole();
  // The driver never ends the program; if anything on its path does, that is a finding.
  SetHaltHook([](int) { Fail("the program ended inside the driver"); });
  SetAnsiUnhandledHook(CheckReport);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  SetAnsiRules((data[0] & 1) != 0 ? AnsiRules::ArtEditors : AnsiRules::AnsiSys);
  // Scaled so every cut of a short input is reachable and long ones are cut anywhere.
  const std::size_t split = static_cast<std::size_t>(data[0] >> 1) * bytes.size() / 127;

  const Outcome whole = Replay(bytes, {});
  const Outcome split2 = Replay(bytes.substr(0, split), bytes.substr(split));
  Require(split2 == whole, "two writes leave a different result than one");
  return 0;
}
