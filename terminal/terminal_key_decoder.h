// The pure terminal key decoder: bytes, keys of the terminal's key table and time (read
// timeouts) in, DOS key codes out. What xterm, VTE terminals, tmux and the Linux console send
// becomes plain keys as their code and extended keys as 0 and the BIOS scan code (the codes
// themselves come from console/dos_keys.h). It speaks no ncurses; the key source over
// ncurses is terminal_keys.h.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string_view>

#include "console/dos_keys.h"
#include "console/utf8.h"

// Where Shift+F1 lands among the terminal's function keys: F13 on xterm, VTE and tmux,
// F11 on the Linux console and rxvt ("shift adds ten").
enum class ShiftedFunctionKeys { FromF13, FromF11 };

// The layout that a terminfo entry's F13 string implies (nullptr or "" when it has none).
ShiftedFunctionKeys ShiftedFunctionKeysFor(const char* f13Sequence);

struct ExtraKeySequence {
  const char* sequence;
  std::uint8_t scanCode;
};
// Sequences of the terminals we support that terminfo entries often lack (tmux's Home/End
// under TERM=xterm*, the Linux console's F1-F5, rxvt's F1-F4, xterm's modified F-keys).
std::span<const ExtraKeySequence> ExtraKeySequences();

// A key the terminal's key table recognised from its sequence (ncurses' terminfo matching,
// in the product: terminal_keys.h), in words of our own.
struct TableKey {
  enum class Kind : std::uint8_t {
    Unknown,      // a key that means nothing here (the mouse, keys PCs lack)
    Named,        // `named` with `modifiers`
    Function,     // the terminal's function key `number` (F13 may be Shift+F1: the layout says)
    Backspace,
    KeypadEnter,
    BackTab,       // Shift+Tab
    KeypadCenter,  // the keypad's 5 without Num Lock
    ScanCode,      // a sequence of ExtraKeySequences(): `number` is its scan code
  };
  Kind kind = Kind::Unknown;
  NamedKey named = NamedKey::Up;
  KeyModifiers modifiers;
  int number = 0;
  bool operator==(const TableKey& other) const {
    return kind == other.kind && named == other.named && number == other.number &&
           modifiers.shift == other.modifiers.shift && modifiers.alt == other.modifiers.alt &&
           modifiers.ctrl == other.modifiers.ctrl;
  }
};

DosKeyCodes DecodeTableKey(const TableKey& key, ShiftedFunctionKeys layout);
// The key that Escape followed by a table key stands for: its Alt code, or nothing when the
// BIOS has none (ESC 0x7F, which ncurses reports as its Backspace key, is Alt+Backspace).
DosKeyCodes DecodeAltTableKey(const TableKey& key, ShiftedFunctionKeys layout);
// An escape sequence ncurses did not know, without its leading ESC: "[1;5P", "[25~",
// "[[A", "O2P". Unknown ones give nothing. With `alt` (a second Escape came before it) the
// key's Alt code, or nothing.
DosKeyCodes DecodeEscapeSequence(std::string_view afterEscape, ShiftedFunctionKeys layout, bool alt = false);

// One unit of terminal input: a byte or character, a key of the key table, or the news that
// the terminal has a new size.
struct TerminalInput {
  enum class Kind { Nothing, Character, Key, Resize };
  Kind kind = Kind::Nothing;
  int value = 0;  // the character (or byte)
  TableKey key;   // with Key
  static TerminalInput OfKey(const TableKey& key) { return {Kind::Key, 0, key}; }
  bool operator==(const TerminalInput&) const = default;
};

class TerminalInputReader {
 public:
  virtual ~TerminalInputReader() = default;
  // Waits up to `timeoutMs` (0: only what is already there) for the next unit.
  virtual TerminalInput Read(int timeoutMs) = 0;
};

// Characters out of the bytes and keys the terminal gives: UTF-8 taken strictly. A byte that
// cannot start a character (a lone 9Bh, FFh) is dropped alone, and so is a character cut off
// by another unit or a pause, so the key behind it still acts.
class Utf8InputReader : public TerminalInputReader {
 public:
  // `bytes` gives each byte as a Character unit (0-255) and keys as they are.
  Utf8InputReader(TerminalInputReader& bytes, int continuationTimeoutMs)
      : bytes_(bytes), continuationTimeoutMs_(continuationTimeoutMs) {}
  TerminalInput Read(int timeoutMs) override;

 private:
  TerminalInputReader& bytes_;
  int continuationTimeoutMs_;
  Utf8Decoder decoder_;
  TerminalInput held_;  // read behind a broken character: the next unit
};

// Turns a stream of terminal input into DOS codes. A lone Escape is told apart from
// Escape + key (Alt+key) and from escape sequences by what is already waiting behind it:
// ncurses has waited its escape delay before it hands out the Escape. Escape + key gives
// the key's Alt code or nothing, never an Escape that would act on its own.
class TerminalKeyDecoder {
 public:
  TerminalKeyDecoder(ShiftedFunctionKeys layout, int sequenceByteTimeoutMs)
      : layout_(layout), sequenceByteTimeoutMs_(sequenceByteTimeoutMs) {}

  // Decodes `first` and whatever belongs to it, appending DOS codes to `out`. Ctrl-C sets
  // `breakPressed` instead, also right behind an Escape. Input read ahead that belongs to the next key is kept back.
  void Decode(TerminalInput first, TerminalInputReader& reader, std::deque<std::uint8_t>& out, bool& breakPressed);

  bool HasPending() const { return pending_.kind != TerminalInput::Kind::Nothing; }
  TerminalInput TakePending();
  void SetLayout(ShiftedFunctionKeys layout) { layout_ = layout; }

 private:
  void DecodeAfterEscape(TerminalInputReader& reader, std::deque<std::uint8_t>& out, bool& breakPressed);
  // `key` came right after an Escape (after two with `afterTwoEscapes`).
  void DecodeEscaped(TerminalInput key, bool afterTwoEscapes, TerminalInputReader& reader,
                     std::deque<std::uint8_t>& out, bool& breakPressed);

  ShiftedFunctionKeys layout_;
  int sequenceByteTimeoutMs_;
  TerminalInput pending_;
};

