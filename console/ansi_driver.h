// The ANSI driver: an ANSI.SYS-compatible interpreter of the bytes written to standard
// output. It acts on the same virtual screen and cursor as the text console, with its own
// current attribute (07h at start, kept from one write, and one file, to the next). Key
// reassignment and the cursor-position report are parsed and refused: a file never
// redefines a key and never types into the keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "console/ansi_parser.h"
#include "console/exact_colors.h"

// Interprets `bytes` onto the virtual screen. Sequences may be split across calls.
void AnsiDriverWrite(std::string_view bytes);

// Whose rules the driver follows.
enum class AnsiRules {
  // ANSI.SYS's, the default: a row scrolled in is blank in the current attribute, BEL rings,
  // BS moves back, LF moves down only; ESC[?33h and the 24-bit ESC[...t are dropped.
  AnsiSys,
  // The art editors' (and canvas renderers'), for art opened through a PATH: a row scrolled
  // in is blank in 07h; ESC[?33h / ESC[?33l switch iCE colours on and off; BEL and BS are
  // glyphs; a lone LF ends a line as CR LF does; ESC[0;R;G;Bt sets an exact background and
  // ESC[1;R;G;Bt an exact foreground, until an SGR colour of that side replaces it.
  ArtEditors,
};
// Kept over ResetAnsiDriver.
void SetAnsiRules(AnsiRules rules);
AnsiRules CurrentAnsiRules();
// The exact colours the next glyphs get (none unless the art editors' rules set them).
ExactCellColors AnsiDriverExactColors();

std::uint8_t AnsiDriverAttribute();
bool AnsiDriverWrapEnabled();
// Attribute 07h without exact colours, wrap on, no saved cursor position, no half-read
// sequence: the driver as it is at boot (its rules kept).
void ResetAnsiDriver();
// Forgets a half-read sequence only (the next byte is read as text); attribute, wrap and the
// saved cursor position stay.
void AnsiDriverDropUnfinishedSequence();

// What the driver did not carry out. Refused ones are understood and deliberately not done.
enum class AnsiUnhandledKind {
  UnknownFinal,       // ESC [ ... with a final byte ANSI.SYS does not know; dropped
  EscapeNotSequence,  // ESC followed by something other than '['; dropped
  Abandoned,          // a sequence given up before its final byte (too long, or cut by a control)
  UnsupportedMode,    // ESC [ n h / l for a mode other than 7 (wrap) and, by the editors' rules, 33
  KeyReassignment,    // ESC [ ... p, refused: no key is redefined
  StatusReport,       // ESC [ ... n, refused: no report is typed into the keyboard
};

struct AnsiUnhandled {
  AnsiUnhandledKind kind;
  // The final byte, or the byte after ESC; 0 for Abandoned.
  std::uint8_t byte = 0;
  std::span<const std::uint8_t> parameters;                      // valid during the call only
  AnsiAbandonReason abandonReason = AnsiAbandonReason::TooLong;  // for Abandoned
};

bool AnsiUnhandledIsRefusal(AnsiUnhandledKind kind);
const char* AnsiUnhandledKindName(AnsiUnhandledKind kind);

// The one exit for everything unhandled or refused. The product leaves it empty (the
// bytes are simply dropped); tests and the dump tool watch it.
using AnsiUnhandledHook = std::function<void(const AnsiUnhandled&)>;
void SetAnsiUnhandledHook(AnsiUnhandledHook hook);
