// termdemo: a hand-check of the terminal console. Shows all 256 glyphs and the 128 colour
// combinations (with blink), and echoes the DOS codes of every key pressed.
//   Q quit (screen kept)   E run-time error 100   R run $TERMDEMO_CHILD   B bell
//   H cursor on/off        S scroll one line      K crash (SIGSEGV)
#include <csignal>
#include <cstdlib>
#include <string>

#include "console/keyboard.h"
#include "console/platform.h"
#include "console/screen_buffer.h"
#include "terminal/terminal_startup.h"
#include "console/text_console.h"

namespace {

void DrawGlyphs() {
  MoveCursor(1, 1);
  SetTextColor(15);
  WriteString("termdemo: glyphs 00-FF, colours fg 0-15 x bg 0-7 (right half blinks)");
  for (int code = 0; code < 256; ++code) {
    ScreenPutCell(1 + (code % 64), 2 + code / 64, static_cast<std::uint8_t>(code), 0x07);
  }
}

void DrawColours() {
  static const char kHex[] = "0123456789ABCDEF";
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const auto attr = static_cast<std::uint8_t>(bg * 16 + fg);
      ScreenPutCell(1 + fg * 2, 7 + bg, static_cast<std::uint8_t>(kHex[bg]), attr);
      ScreenPutCell(2 + fg * 2, 7 + bg, static_cast<std::uint8_t>(kHex[fg]), attr);
      ScreenPutCell(41 + fg * 2, 7 + bg, 0xB2, static_cast<std::uint8_t>(attr | 0x80));
      ScreenPutCell(42 + fg * 2, 7 + bg, 0xDB, static_cast<std::uint8_t>(attr | 0x80));
    }
  }
}

std::string g_log;

void ShowLog(int code) {
  g_log += std::to_string(code) + ' ';
  if (g_log.size() > 78) g_log.erase(0, g_log.size() - 78);
  SetTextColor(7);
  SetTextBackground(0);
  MoveCursor(1, 17);
  WriteString("Keys: ");
  MoveCursor(1, 18);
  WriteString(g_log + std::string(80 - g_log.size() - 1, ' '));
  MoveCursor(1, 19);
}

}  // namespace

int main() {
  StartTextConsole();
  ClearScreen();
  DrawGlyphs();
  DrawColours();
  MoveCursor(1, 16);
  SetTextColor(14);
  WriteString("Q quit  E error 100  R child  B bell  H cursor  S scroll  K crash");
  ShowLog(-1);
  bool cursorShown = true;
  bool extended = false;
  for (;;) {
    const int code = ReadKey();
    ShowLog(code);
    // The scan code after a 0 is no command (Left's 75 is also "K").
    const bool scanCode = extended;
    extended = code == 0 && !scanCode;
    if (scanCode) continue;
    switch (code) {
      case 'Q':
        KeepScreenOnExit();
        Halt(0);
      case 'E':
        KeepScreenOnExit();
        RunTimeError(DosError::DiskRead);
      case 'R': {
        const char* child = std::getenv("TERMDEMO_CHILD");
        const int result = RunProgram(child != nullptr ? child : "/bin/true", "child");
        MoveCursor(1, 20);
        WriteString("RunProgram: " + std::to_string(result) + "   ");
        break;
      }
      case 'B':
        WriteChar(7);
        break;
      case 'H':
        cursorShown = !cursorShown;
        if (cursorShown)
          RestoreCursor();
        else
          HideCursor();
        break;
      case 'S':
        MoveCursor(1, 25);
        WriteString("scrolled\r\n");
        break;
      case 'K':
        std::raise(SIGSEGV);
        break;
      default:
        break;
    }
  }
}
