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

// Interprets `bytes` onto the virtual screen. Sequences may be split across calls.
void AnsiDriverWrite(std::string_view bytes);

std::uint8_t AnsiDriverAttribute();
bool AnsiDriverWrapEnabled();
// Attribute 07h, wrap on, no saved cursor position, no half-read sequence: the driver as
// it is at boot.
void ResetAnsiDriver();
// Forgets a half-read sequence only (the next byte is read as text); attribute, wrap and the
// saved cursor position stay.
void AnsiDriverDropUnfinishedSequence();

// What the driver did not carry out. Refused ones are understood and deliberately not done.
enum class AnsiUnhandledKind {
  UnknownFinal,       // ESC [ ... with a final byte ANSI.SYS does not know; dropped
  EscapeNotSequence,  // ESC followed by something other than '['; dropped
  Abandoned,          // a sequence given up before its final byte (too long, or cut by a control)
  UnsupportedMode,    // ESC [ n h / l for a mode other than 7 (wrap); nothing to switch here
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
