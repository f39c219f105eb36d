// The way out of the viewer: the exit picture until a key, the logo flickering through 29
// colourings, the closing credits, and the program's end with the credits left on screen.
#include "screens/closing_sequence.h"

#include "console/keyboard.h"
#include "console/platform.h"
#include "console/text_console.h"
#include "console/timer.h"
#include "screens/screen_image.h"

namespace {

constexpr std::string_view kLogoText = "[.ZULK.]";
constexpr std::int16_t kLogoSteps = 29;
constexpr int kLogoCharDelayMs = 5;
constexpr int kCreditsPieceDelayMs = 70;

// The compiler that built the program, as the credits name it ("GNU C++ 12.2").
#define ZULK_STRINGIFY_(x) #x
#define ZULK_STRINGIFY(x) ZULK_STRINGIFY_(x)
#if defined(__clang__)
constexpr std::string_view kBuildTool =
    "Clang C++ " ZULK_STRINGIFY(__clang_major__) "." ZULK_STRINGIFY(__clang_minor__);
#elif defined(__GNUC__)
constexpr std::string_view kBuildTool = "GNU C++ " ZULK_STRINGIFY(__GNUC__) "." ZULK_STRINGIFY(__GNUC_MINOR__);
#else
constexpr std::string_view kBuildTool = "a C++20 compiler";
#endif

void WriteInColor(int color, std::string_view text) {
  SetTextColor(color);
  WriteString(text);
}

void WriteLineInColor(int color, std::string_view text) {
  WriteInColor(color, text);
  WriteLineEnd();
}

}  // namespace

void CycleLogo(std::string_view text, std::int16_t startColor) {
  std::int16_t color = startColor;
  for (char ch : text) {
    // The low byte of the working value is the colour: 16 and above blink (value mod 16).
    SetTextColor(static_cast<std::uint8_t>(color));
    WriteChar(static_cast<std::uint8_t>(ch));
    ++color;
    if (color > 15) color = static_cast<std::int16_t>(color - 15);
    Delay(kLogoCharDelayMs);
  }
}

void ShowClosingCredits() {
  MoveCursor(1, 1);
  // The logo again in its fixed colours, over the last animated one.
  struct Piece {
    int color;
    std::string_view text;
  };
  static constexpr Piece kLogoPieces[] = {
      {10, kLogoText.substr(0, 1)}, {2, kLogoText.substr(1, 3)},  {15, kLogoText.substr(4, 2)},
      {2, kLogoText.substr(6, 1)},  {10, kLogoText.substr(7, 1)},
  };
  for (const Piece& piece : kLogoPieces) {
    WriteInColor(piece.color, piece.text);
    Delay(kCreditsPieceDelayMs);
  }
  WriteLineInColor(7, " - Velmarch 1993");

  WriteInColor(7, "Coded in ");
  WriteLineInColor(15, kBuildTool);
  WriteLineInColor(7, "Original Ansi Artwork by:");
  WriteLineInColor(14, " - Tam Vesk : Main Menu & Exit Logo");
  WriteLineInColor(14, " - Orvalle  : MOD & VOC Logo ");
  WriteLineInColor(14, " - Kesh Tarn: Main Menu Logo ");
  WriteLineInColor(14, " - Lumen Harrowby : Intro Logo ");
  WriteInColor(7, "Concept and Code by: ");
  WriteInColor(10, "K");
  WriteLineInColor(2, "elvoran");
  WriteLineInColor(15, " Additional Programming By: ");
  WriteLineInColor(4, " - Pell Narr :  Basic Shell ");
  WriteLineInColor(4, " - Quillfern :  Textviewer  ");
  for (int blank = 0; blank < 6; ++blank) WriteLineInColor(4, " ");
  SetTextColor(15);
}

void RunClosingSequence() {
  SetTextBackground(0);
  SetTextColor(7);
  ClearScreen();
  ShowScreenImage(ExitImage);
  ReadKey();
  // Nothing more is read from the keyboard from here on.
  for (std::int16_t step = 1;; ++step) {
    ClearScreen();
    MoveCursor(1, 1);
    CycleLogo(kLogoText, step);
    if (step == kLogoSteps) break;
  }
  ShowClosingCredits();
  RestoreCursor();
  // The credits stay readable in the user's terminal after the viewer ends.
  KeepScreenOnExit();
  Halt(0);
}
