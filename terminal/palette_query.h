// The terminal's 16 palette entries, asked for (OSC 4) so that the run can set them to the
// VGA's colours and send 16-colour codes, and put back on the way out. A terminal that does
// not answer keeps its palette and is never sent a palette.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/vga_palette.h"

// The question: the 16 entries, whether the terminal repeats a glyph (a blank, its repeat,
// and where the cursor went), then the primary device attributes, which every terminal
// answers, so that one without palette answers is known at once rather than at a timeout.
std::string PaletteQuestion();
// The 16 entries' and the repeat's part alone, for a query that ends with the device
// attributes itself.
std::string PaletteEntriesQuestion();
// Whether to ask at all: colours not refused (NO_COLOR) on a terminal type with colours.
bool ShouldAskForPalette();

struct PaletteAnswers {
  // Each entry as the terminal gave it ("rgb:ffff/0000/0000"), by terminal colour index;
  // empty where it gave none.
  std::array<std::string, 16> entries;
  bool deviceAttributesSeen = false;
  // The column (1-based) the cursor report gave after the repeat's probe; 0 for none.
  int probeColumn = 0;
  // What came that is no answer (keys typed meanwhile), in order.
  std::string otherBytes;
  bool Complete() const;
  // The terminal did repeat the glyph: terminfo's rep may be trusted. Many terminals run
  // under an xterm type whose entry has rep, without doing it.
  bool RepeatsGlyphs() const { return probeColumn == 3; }
};

// The answers found in `bytes` as read from the terminal so far.
PaletteAnswers ReadPaletteAnswers(const std::string& bytes);
// `bytes` without the palette answers and the probe's cursor report in it, which go to
// `answers`.
std::string TakePaletteAnswers(const std::string& bytes, PaletteAnswers& answers);

// Sets the terminal's colours 0..15 to `palette`'s DOS colours (terminal colour 1 is DOS 4, red).
std::string PaletteSetting(const Palette& palette);
// Back to the terminal's own palette: its reset (OSC 104), then the entries it gave.
std::string PaletteRestoring(const PaletteAnswers& answers);

// Asks the terminal on `inFd`/`outFd` (in a raw mode of its own, put back after) and waits
// at most `timeoutMs` for the device attributes. Nothing when the descriptors are no terminal.
std::optional<PaletteAnswers> AskTerminalPalette(int inFd, int outFd, int timeoutMs);
