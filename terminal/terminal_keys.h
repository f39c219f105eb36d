// The terminal keyboard: what xterm, VTE terminals, tmux and the Linux console send, turned
// into DOS key codes (plain keys as their code, extended keys as 0 and the BIOS scan code;
// the codes themselves come from console/dos_keys.h). The decoding is pure and works on what
// ncurses reports; the key source on top reads ncurses.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string_view>

#include "console/dos_keys.h"

#include "console/utf8_to_cp437.h"

class KeySource;

// Where Shift+F1 lands among the terminal's function keys: F13 on xterm, VTE and tmux,
// F11 on the Linux console and rxvt ("shift adds ten").
enum class ShiftedFunctionKeys { FromF13, FromF11 };

// The layout that a terminfo entry's F13 string implies (nullptr or "" when it has none).
ShiftedFunctionKeys ShiftedFunctionKeysFor(const char* f13Sequence);

// Key codes this module hands to define_key for sequences a terminfo entry lacks:
// kPrivateKeyBase + the scan code.
constexpr int kPrivateKeyBase = 0x3000;

struct ExtraKeySequence {
  const char* sequence;
  std::uint8_t scanCode;
};
// Sequences of the terminals we support that terminfo entries often lack (tmux's Home/End
// under TERM=xterm*, the Linux console's F1-F5, rxvt's F1-F4, xterm's modified F-keys).
std::span<const ExtraKeySequence> ExtraKeySequences();

// An ncurses key code (KEY_*, or a private code from ExtraKeySequences). `name` is ncurses'
// name for codes above KEY_MAX (terminfo extensions such as "kUP5" for Ctrl+Up).
DosKeyCodes DecodeCursesKey(int keyCode, ShiftedFunctionKeys layout, std::string_view name = {});
// The key that Escape followed by an ncurses key code stands for: its Alt code, or nothing
// when the BIOS has none (ESC 0x7F, which ncurses reports as its Backspace code, is
// Alt+Backspace).
DosKeyCodes DecodeAltCursesKey(int keyCode, ShiftedFunctionKeys layout, std::string_view name = {});
// An escape sequence ncurses did not know, without its leading ESC: "[1;5P", "[25~",
// "[[A", "O2P". Unknown ones give nothing. With `alt` (a second Escape came before it) the
// key's Alt code, or nothing.
DosKeyCodes DecodeEscapeSequence(std::string_view afterEscape, ShiftedFunctionKeys layout, bool alt = false);

// One unit of input as ncurses reports it.
struct TerminalInput {
  enum class Kind { Nothing, Character, KeyCode };
  Kind kind = Kind::Nothing;
  int value = 0;  // the character, or the ncurses key code
  bool operator==(const TerminalInput&) const = default;
};

class TerminalInputReader {
 public:
  virtual ~TerminalInputReader() = default;
  // Waits up to `timeoutMs` (0: only what is already there) for the next unit.
  virtual TerminalInput Read(int timeoutMs) = 0;
  // ncurses' name for a key code above KEY_MAX.
  virtual std::string_view KeyName(int /*keyCode*/) { return {}; }
};

// Characters out of the bytes and key codes ncurses reads: UTF-8 taken strictly. A byte that
// cannot start a character (a lone 9Bh, FFh) is dropped alone, and so is a character cut off
// by another unit or a pause, so the key behind it still acts.
class Utf8InputReader : public TerminalInputReader {
 public:
  // `bytes` gives each byte as a Character unit (0-255) and key codes as they are.
  Utf8InputReader(TerminalInputReader& bytes, int continuationTimeoutMs)
      : bytes_(bytes), continuationTimeoutMs_(continuationTimeoutMs) {}
  TerminalInput Read(int timeoutMs) override;
  std::string_view KeyName(int keyCode) override { return bytes_.KeyName(keyCode); }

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

// Bytes and key codes as ncurses reads them from its current screen (wgetch, so no byte is
// taken as part of a character); Utf8InputReader makes characters of the bytes.
class CursesByteReader : public TerminalInputReader {
 public:
  TerminalInput Read(int timeoutMs) override;
  std::string_view KeyName(int keyCode) override;
  int LastErrno() const { return lastErrno_; }  // of the last read

 private:
  int lastErrno_ = 0;
};

// What the terminal key source needs of the presenter that shares the terminal with it.
class TerminalDisplay {
 public:
  virtual ~TerminalDisplay() = default;
  // The terminal is ours and ncurses reads it (not before start-up, during a child program
  // or after shut-down).
  virtual bool Active() const = 0;
  // ncurses reported a new terminal size.
  virtual void HandleResize() = 0;
  // The terminal is too small and shows a notice instead of the screen.
  virtual bool ShowsSizeNotice() const = 0;
};

// The key source that reads the terminal through ncurses (valid while the presenter runs).
KeySource& TerminalKeyboard();
// Registers ExtraKeySequences() with ncurses, picks the function key layout and connects
// the source to `display`; called by the terminal start-up once ncurses is set up.
void SetUpTerminalKeys(TerminalDisplay& display);
