// The start-up question over the empty lower band of the intro picture: is there a Sound
// Blaster compatible card, a hint for first-time users, a fixed "Loading" pause, one key.
#include "screens/startup_prompt.h"

#include "console/keyboard.h"
#include "console/text_console.h"
#include "console/timer.h"

namespace {

constexpr int kLoadingDots = 8;
constexpr int kDotDelayMs = 300;

}  // namespace

void RunStartupPrompt(std::int16_t& soundCardFlag) {
  soundCardFlag = 0;
  // The background is left as the console took it over at start-up.
  MoveCursor(8, 20);
  SetTextColor(15);
  WriteString("Do you have a Soundblaster Compatible Sound Card at (IRQ7/220)?  ");

  // Keys are taken one code at a time and never echoed. An extended key's 0 is ignored and
  // its scan code tested like a plain character, so Shift+F6 (89, "Y") answers yes.
  int key = 0;
  do {
    key = ReadKey();
  } while (key != 'y' && key != 'Y' && key != 'n' && key != 'N');
  if (key == 'y' || key == 'Y') soundCardFlag = 1;

  SetTextColor(4);
  MoveCursor(8, 22);
  WriteString("  If this is your first time using the ZULK Ansi Viewer please");
  MoveCursor(8, 23);
  WriteString("      Press [F10] for information on availible features!");
  MoveCursor(8, 24);
  WriteString("               Loading ");
  // Nothing is loaded here: the dots are a fixed pause.
  for (int dot = 0; dot < kLoadingDots; ++dot) {
    Delay(kDotDelayMs);
    WriteChar('.');
  }
  SetTextColor(15);
  WriteString(" -Slam any key!-");
  // Only one code is read: an extended key leaves its scan code for the menu.
  ReadKey();
}
