// Terminal keys to DOS key codes, and the key source that reads them through ncurses.
#include "terminal/terminal_keys.h"

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "console/dos_keys.h"
#include "console/keyboard.h"
#include "console/platform.h"

namespace {

// The xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4).
KeyModifiers ModifiersOfParameter(int parameter) {
  KeyModifiers m;
  if (parameter >= 2) {
    const int bits = parameter - 1;
    m.shift = (bits & 1) != 0;
    m.alt = (bits & 2) != 0;
    m.ctrl = (bits & 4) != 0;
  }
  return m;
}

// A key the terminal reports as one of its numbered function keys, with what its number
// means on this terminal: F13-F24 or F11-F20 are the shifted F-keys, F25-F36 the
// Ctrl+F-keys and F49-F60 the Alt+F-keys (xterm's numbering).
struct FunctionKey {
  int number = 0;  // 1..12, 0 when none
  KeyModifiers modifiers;
};

FunctionKey FunctionKeyOfNumber(int terminalNumber, ShiftedFunctionKeys layout) {
  FunctionKey key;
  if (terminalNumber >= 1 && terminalNumber <= 10) {
    key.number = terminalNumber;
  } else if (layout == ShiftedFunctionKeys::FromF11) {
    if (terminalNumber >= 11 && terminalNumber <= 20) {
      key.number = terminalNumber - 10;
      key.modifiers.shift = true;
    }
  } else if (terminalNumber >= 11 && terminalNumber <= 60) {
    const int block = (terminalNumber - 1) / 12;  // 0 plain, 1 shift, 2 ctrl, 3 ctrl+shift, 4 alt
    key.number = (terminalNumber - 1) % 12 + 1;
    key.modifiers.shift = block == 1 || block == 3;
    key.modifiers.ctrl = block == 2 || block == 3;
    key.modifiers.alt = block == 4;
  }
  return key;
}

DosKeyCodes DecodeFunctionKey(const FunctionKey& key, bool extraAlt = false) {
  KeyModifiers m = key.modifiers;
  m.alt = m.alt || extraAlt;
  return key.number == 0 ? DosKeyCodes{} : DosCodesOfFunctionKey(key.number, m);
}

// The VT220-style number in "ESC [ n ~" as a function key number (11 -> F1, 17 -> F6, ...).
int FunctionNumberOfTildeCode(int code) {
  if (code >= 11 && code <= 15) return code - 10;
  if (code >= 17 && code <= 21) return code - 11;
  if (code >= 23 && code <= 26) return code - 12;
  if (code == 28 || code == 29) return code - 13;
  if (code >= 31 && code <= 34) return code - 14;
  return 0;
}

bool NamedKeyOfTildeCode(int code, NamedKey& key) {
  switch (code) {
    case 1:
    case 7:
      key = NamedKey::Home;
      return true;
    case 2:
      key = NamedKey::Ins;
      return true;
    case 3:
      key = NamedKey::Del;
      return true;
    case 4:
    case 8:
      key = NamedKey::End;
      return true;
    case 5:
      key = NamedKey::PgUp;
      return true;
    case 6:
      key = NamedKey::PgDn;
      return true;
    default:
      return false;
  }
}

bool NamedKeyOfFinal(char final, NamedKey& key, int& functionNumber) {
  switch (final) {
    case 'A':
      key = NamedKey::Up;
      return true;
    case 'B':
      key = NamedKey::Down;
      return true;
    case 'C':
      key = NamedKey::Right;
      return true;
    case 'D':
      key = NamedKey::Left;
      return true;
    case 'H':
      key = NamedKey::Home;
      return true;
    case 'F':
      key = NamedKey::End;
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      key = NamedKey::Function;
      functionNumber = final - 'P' + 1;
      return true;
    default:
      return false;
  }
}

// A decoded key that Alt can still modify (Escape before a cursor or function key).
struct KeyWithModifiers {
  NamedKey key = NamedKey::Function;
  FunctionKey function;
  KeyModifiers modifiers;
};

DosKeyCodes Encode(const KeyWithModifiers& k, bool extraAlt) {
  if (k.key == NamedKey::Function) return DecodeFunctionKey(k.function, extraAlt);
  KeyModifiers m = k.modifiers;
  m.alt = m.alt || extraAlt;
  return DosCodesOfNamedKey(k.key, m);
}

bool NamedKeyOfCurses(int code, ShiftedFunctionKeys layout, std::string_view name, KeyWithModifiers& out) {
  out = {};
  auto set = [&out](NamedKey key, bool shift = false) {
    out.key = key;
    out.modifiers.shift = shift;
    return true;
  };
  switch (code) {
    case KEY_UP:
      return set(NamedKey::Up);
    case KEY_DOWN:
      return set(NamedKey::Down);
    case KEY_LEFT:
      return set(NamedKey::Left);
    case KEY_RIGHT:
      return set(NamedKey::Right);
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1:
      return set(NamedKey::Home);
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1:
      return set(NamedKey::End);
    case KEY_PPAGE:
    case KEY_A3:
      return set(NamedKey::PgUp);
    case KEY_NPAGE:
    case KEY_C3:
      return set(NamedKey::PgDn);
    case KEY_IC:
      return set(NamedKey::Ins);
    case KEY_DC:
      return set(NamedKey::Del);
    case KEY_SR:
      return set(NamedKey::Up, true);
    case KEY_SF:
      return set(NamedKey::Down, true);
    case KEY_SLEFT:
      return set(NamedKey::Left, true);
    case KEY_SRIGHT:
      return set(NamedKey::Right, true);
    case KEY_SHOME:
      return set(NamedKey::Home, true);
    case KEY_SEND:
      return set(NamedKey::End, true);
    case KEY_SPREVIOUS:
      return set(NamedKey::PgUp, true);
    case KEY_SNEXT:
      return set(NamedKey::PgDn, true);
    case KEY_SIC:
      return set(NamedKey::Ins, true);
    case KEY_SDC:
      return set(NamedKey::Del, true);
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    out.key = NamedKey::Function;
    out.function = FunctionKeyOfNumber(code - KEY_F0, layout);
    return out.function.number != 0;
  }
  // terminfo extensions for modified keys: "kUP5" is Ctrl+Up, "kDC3" Alt+Del.
  static constexpr struct {
    const char* prefix;
    NamedKey key;
  } kExtended[] = {{"kUP", NamedKey::Up},     {"kDN", NamedKey::Down},  {"kLFT", NamedKey::Left},
                   {"kRIT", NamedKey::Right}, {"kHOM", NamedKey::Home}, {"kEND", NamedKey::End},
                   {"kPRV", NamedKey::PgUp},  {"kNXT", NamedKey::PgDn}, {"kIC", NamedKey::Ins},
                   {"kDC", NamedKey::Del}};
  for (const auto& e : kExtended) {
    const std::size_t length = std::strlen(e.prefix);
    if (name.size() == length + 1 && name.substr(0, length) == e.prefix && name[length] >= '2' && name[length] <= '8') {
      out.key = e.key;
      out.modifiers = ModifiersOfParameter(name[length] - '0');
      return true;
    }
  }
  return false;
}

// Parameters of a CSI sequence: "1;5" -> {1, 5}. Missing ones are 0.
void ParseParameters(std::string_view text, int& first, int& second, bool& ok) {
  first = second = 0;
  ok = true;
  int* target = &first;
  int count = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (*target <= 1000) *target = *target * 10 + (c - '0');  // stops growing once too large
      if (*target > 1000) ok = false;
    } else if (c == ';' && ++count == 1) {
      target = &second;
    } else {
      ok = false;
    }
  }
}

}  // namespace

ShiftedFunctionKeys ShiftedFunctionKeysFor(const char* f13Sequence) {
  // The Linux console and rxvt call Shift+F3 "F13" (VT220 "ESC [ 25 ~"); xterm, VTE and tmux
  // call Shift+F1 so.
  if (f13Sequence != nullptr && std::strcmp(f13Sequence, "\x1b[25~") == 0) {
    return ShiftedFunctionKeys::FromF11;
  }
  return ShiftedFunctionKeys::FromF13;
}

std::span<const ExtraKeySequence> ExtraKeySequences() {
  static constexpr ExtraKeySequence kSequences[] = {
      // Home and End in all their forms (tmux sends "ESC [ 1 ~" whatever TERM says).
      {"\x1b[1~", 71},
      {"\x1b[7~", 71},
      {"\x1b[H", 71},
      {"\x1bOH", 71},
      {"\x1b[4~", 79},
      {"\x1b[8~", 79},
      {"\x1b[F", 79},
      {"\x1bOF", 79},
      // Cursor keys in normal and application mode.
      {"\x1b[A", 72},
      {"\x1b[B", 80},
      {"\x1b[C", 77},
      {"\x1b[D", 75},
      {"\x1bOA", 72},
      {"\x1bOB", 80},
      {"\x1bOC", 77},
      {"\x1bOD", 75},
      {"\x1b[5~", 73},
      {"\x1b[6~", 81},
      {"\x1b[2~", 82},
      {"\x1b[3~", 83},
      // F1-F10: xterm, rxvt/PuTTY ("ESC [ 11 ~") and the Linux console ("ESC [ [ A").
      {"\x1bOP", 59},
      {"\x1bOQ", 60},
      {"\x1bOR", 61},
      {"\x1bOS", 62},
      {"\x1b[11~", 59},
      {"\x1b[12~", 60},
      {"\x1b[13~", 61},
      {"\x1b[14~", 62},
      {"\x1b[[A", 59},
      {"\x1b[[B", 60},
      {"\x1b[[C", 61},
      {"\x1b[[D", 62},
      {"\x1b[[E", 63},
      {"\x1b[15~", 63},
      {"\x1b[17~", 64},
      {"\x1b[18~", 65},
      {"\x1b[19~", 66},
      {"\x1b[20~", 67},
      {"\x1b[21~", 68},
      // Shift, Ctrl and Alt with F1-F10 as xterm sends them.
      {"\x1b[1;2P", 84},
      {"\x1b[1;2Q", 85},
      {"\x1b[1;2R", 86},
      {"\x1b[1;2S", 87},
      {"\x1b[15;2~", 88},
      {"\x1b[17;2~", 89},
      {"\x1b[18;2~", 90},
      {"\x1b[19;2~", 91},
      {"\x1b[20;2~", 92},
      {"\x1b[21;2~", 93},
      {"\x1b[1;5P", 94},
      {"\x1b[1;5Q", 95},
      {"\x1b[1;5R", 96},
      {"\x1b[1;5S", 97},
      {"\x1b[15;5~", 98},
      {"\x1b[17;5~", 99},
      {"\x1b[18;5~", 100},
      {"\x1b[19;5~", 101},
      {"\x1b[20;5~", 102},
      {"\x1b[21;5~", 103},
      {"\x1b[1;3P", 104},
      {"\x1b[1;3Q", 105},
      {"\x1b[1;3R", 106},
      {"\x1b[1;3S", 107},
      {"\x1b[15;3~", 108},
      {"\x1b[17;3~", 109},
      {"\x1b[18;3~", 110},
      {"\x1b[19;3~", 111},
      {"\x1b[20;3~", 112},
      {"\x1b[21;3~", 113},
  };
  return kSequences;
}

DosKeyCodes DecodeCursesKey(int keyCode, ShiftedFunctionKeys layout, std::string_view name) {
  if (keyCode >= kPrivateKeyBase && keyCode < kPrivateKeyBase + 256) {
    return DosKeyCodes::Extended(static_cast<std::uint8_t>(keyCode - kPrivateKeyBase));
  }
  switch (keyCode) {
    case KEY_BACKSPACE:
      return DosKeyCodes::Plain(8);
    case KEY_ENTER:
      return DosKeyCodes::Plain(13);
    case KEY_BTAB:
      return DosKeyCodes::Extended(15);
    case KEY_B2:
      return DosKeyCodes::Extended(76);
    default:
      break;
  }
  KeyWithModifiers key;
  if (!NamedKeyOfCurses(keyCode, layout, name, key)) return {};
  return Encode(key, false);
}

namespace {

bool DecodeSequence(std::string_view s, ShiftedFunctionKeys layout, KeyWithModifiers& out) {
  out = {};
  if (s.size() < 2) return false;
  if (s.size() == 3 && s[0] == '[' && s[1] == '[' && s[2] >= 'A' && s[2] <= 'E') {
    out.key = NamedKey::Function;
    out.function.number = s[2] - 'A' + 1;
    return true;
  }
  const char introducer = s[0];
  const char final = s.back();
  int first = 0, second = 0;
  bool ok = true;
  ParseParameters(s.substr(1, s.size() - 2), first, second, ok);
  if (!ok || (introducer != '[' && introducer != 'O')) return false;

  if (introducer == '[' && (final == '~' || final == '^' || final == '$' || final == '@')) {
    KeyModifiers m = ModifiersOfParameter(second);
    // rxvt marks modifiers in the final byte.
    if (final == '^' || final == '@') m.ctrl = true;
    if (final == '$' || final == '@') m.shift = true;
    NamedKey key;
    if (NamedKeyOfTildeCode(first, key)) {
      out.key = key;
      out.modifiers = m;
      return true;
    }
    const int number = FunctionNumberOfTildeCode(first);
    if (number == 0) return false;
    out.key = NamedKey::Function;
    out.function = FunctionKeyOfNumber(number, layout);
    if (out.function.number == 0) return false;
    out.function.modifiers.shift = out.function.modifiers.shift || m.shift;
    out.function.modifiers.ctrl = out.function.modifiers.ctrl || m.ctrl;
    out.function.modifiers.alt = out.function.modifiers.alt || m.alt;
    return true;
  }
  // "ESC [ 1 ; 5 A", "ESC O 2 P" (older xterm), "ESC [ A", "ESC O P".
  int functionNumber = 0;
  NamedKey key;
  if (!NamedKeyOfFinal(final, key, functionNumber)) return false;
  const KeyModifiers m = ModifiersOfParameter(second != 0 ? second : (introducer == 'O' ? first : 0));
  out.key = key;
  if (key == NamedKey::Function) {
    out.function.number = functionNumber;
    out.function.modifiers = m;
  } else {
    out.modifiers = m;
  }
  return true;
}

}  // namespace

DosKeyCodes DecodeEscapeSequence(std::string_view afterEscape, ShiftedFunctionKeys layout, bool alt) {
  // Shift+Tab and the keypad have no Alt codes of their own.
  if (afterEscape == "[Z") return alt ? DosKeyCodes{} : DosKeyCodes::Extended(15);  // Shift+Tab
  if (afterEscape.size() == 2 && afterEscape[0] == 'O') {
    // The numeric keypad in application mode gives its characters, as a PC keypad does.
    static constexpr std::string_view kFinals = "jklmnopqrstuvwxyMX";
    static constexpr std::string_view kKeys = "*+,-./0123456789\r=";
    const auto at = kFinals.find(afterEscape[1]);
    if (at != std::string_view::npos) {
      return alt ? DosKeyCodes{} : DosKeyCodes::Plain(static_cast<std::uint8_t>(kKeys[at]));
    }
  }
  KeyWithModifiers key;
  if (!DecodeSequence(afterEscape, layout, key)) return {};
  return Encode(key, alt);
}

DosKeyCodes DecodeAltCursesKey(int keyCode, ShiftedFunctionKeys layout, std::string_view name) {
  switch (keyCode) {
    case KEY_BACKSPACE:
      return DosKeyCodes::Extended(14);
    case KEY_ENTER:
      return DosKeyCodes::Extended(166);  // Alt+keypad Enter
    default:
      break;
  }
  KeyWithModifiers key;
  if (NamedKeyOfCurses(keyCode, layout, name, key)) return Encode(key, true);
  // A code handed to define_key stands for its sequence.
  for (const ExtraKeySequence& extra : ExtraKeySequences()) {
    if (keyCode == kPrivateKeyBase + extra.scanCode) {
      return DecodeEscapeSequence(extra.sequence + 1, layout, true);
    }
  }
  return {};
}

TerminalInput TerminalKeyDecoder::TakePending() {
  TerminalInput input = pending_;
  pending_ = {};
  return input;
}

namespace {

constexpr int kCtrlC = 3;

bool IsCharacter(const TerminalInput& input, int ch) {
  return input.kind == TerminalInput::Kind::Character && input.value == ch;
}

void Append(std::deque<std::uint8_t>& out, const DosKeyCodes& codes) {
  for (int i = 0; i < codes.count; ++i) out.push_back(codes.codes[i]);
}

// A CSI or SS3 sequence is complete at its final byte; "ESC [ [ A" has one more.
bool SequenceComplete(const std::string& s) {
  if (s.size() < 2) return false;
  if (s[0] == '[' && s[1] == '[') return s.size() == 3;
  const char last = s.back();
  if (last == '$' && s.size() >= 3 && s[s.size() - 2] >= '0' && s[s.size() - 2] <= '9') return true;
  return last >= 0x40 && last <= 0x7E;
}

}  // namespace

void TerminalKeyDecoder::Decode(TerminalInput first, TerminalInputReader& reader, std::deque<std::uint8_t>& out,
                                bool& breakPressed) {
  switch (first.kind) {
    case TerminalInput::Kind::Nothing:
      return;
    case TerminalInput::Kind::KeyCode:
      Append(out, DecodeCursesKey(first.value, layout_, reader.KeyName(first.value)));
      return;
    case TerminalInput::Kind::Character:
      if (first.value == 27) {
        DecodeAfterEscape(reader, out, breakPressed);
      } else if (first.value == kCtrlC) {
        breakPressed = true;
      } else {
        Append(out, DecodeCharacter(static_cast<char32_t>(first.value)));
      }
      return;
  }
}

void TerminalKeyDecoder::DecodeAfterEscape(TerminalInputReader& reader, std::deque<std::uint8_t>& out,
                                           bool& breakPressed) {
  // ncurses hands out the Escape only after its escape delay, so whatever belongs to the
  // same key press is already waiting.
  const TerminalInput next = reader.Read(0);
  if (next.kind == TerminalInput::Kind::Nothing) {
    out.push_back(27);
    return;
  }
  if (next.kind == TerminalInput::Kind::KeyCode && next.value == KEY_RESIZE) {
    // Not a key: the Escape stands alone and the resize is handled next.
    out.push_back(27);
    pending_ = next;
    return;
  }
  if (IsCharacter(next, 27)) {
    // Escape twice, or Alt with a key that sends an escape sequence of its own: Alt+Shift+Tab
    // is "ESC ESC [ Z", rxvt's Alt+Up "ESC ESC [ A".
    const TerminalInput after = reader.Read(0);
    if (after.kind == TerminalInput::Kind::KeyCode || IsCharacter(after, '[') || IsCharacter(after, 'O') ||
        IsCharacter(after, kCtrlC)) {
      DecodeEscaped(after, true, reader, out, breakPressed);
      return;
    }
    out.push_back(27);
    if (after.kind == TerminalInput::Kind::Nothing) {
      out.push_back(27);
    } else if (IsCharacter(after, 27)) {
      out.push_back(27);
      pending_ = after;  // the third may start a key of its own
    } else {
      DecodeEscaped(after, false, reader, out, breakPressed);  // Escape, then Alt with the key
    }
    return;
  }
  DecodeEscaped(next, false, reader, out, breakPressed);
}

void TerminalKeyDecoder::DecodeEscaped(TerminalInput key, bool afterTwoEscapes, TerminalInputReader& reader,
                                       std::deque<std::uint8_t>& out, bool& breakPressed) {
  // A key without an Alt code gives nothing, as on the BIOS: handing out the Escape and then
  // the key would make the pair act as Escape and a second key.
  if (key.kind == TerminalInput::Kind::KeyCode) {
    if (key.value == KEY_RESIZE) {
      pending_ = key;
      return;
    }
    Append(out, DecodeAltCursesKey(key.value, layout_, reader.KeyName(key.value)));
    return;
  }
  const int ch = key.value;
  if (ch == kCtrlC) {
    breakPressed = true;  // Ctrl-C is Ctrl-Break whatever came before it
    return;
  }
  if (ch == '[' || ch == 'O') {
    // A sequence ncurses does not know: collect it to its final byte.
    std::string sequence(1, static_cast<char>(ch));
    while (!SequenceComplete(sequence) && sequence.size() < 32) {
      const TerminalInput byte = reader.Read(sequenceByteTimeoutMs_);
      if (byte.kind != TerminalInput::Kind::Character || byte.value < 0x20 || byte.value > 0x7E) {
        pending_ = byte;
        break;
      }
      sequence += static_cast<char>(byte.value);
    }
    if (sequence == "O") {
      Append(out, DecodeAltCharacter('O'));  // Alt+O
    } else if (SequenceComplete(sequence)) {
      Append(out, DecodeEscapeSequence(sequence, layout_, afterTwoEscapes));
    }
    return;  // an unknown or cut-off sequence means nothing
  }
  Append(out, DecodeAltCharacter(static_cast<char32_t>(ch)));
}

TerminalInput Utf8InputReader::Read(int timeoutMs) {
  decoder_.Reset();
  for (;;) {
    TerminalInput unit = held_;
    held_ = {};
    if (unit.kind == TerminalInput::Kind::Nothing) {
      // The rest of a character comes with its first byte; a pause ends it.
      unit = bytes_.Read(decoder_.InsideSequence() ? continuationTimeoutMs_ : timeoutMs);
    }
    if (unit.kind != TerminalInput::Kind::Character) {
      const bool cutOff = decoder_.InsideSequence();
      decoder_.Reset();
      // A character cut off by a pause is dropped; the wait goes on as asked.
      if (unit.kind == TerminalInput::Kind::Nothing && cutOff) continue;
      return unit;
    }
    char32_t ch = 0;
    bool retry = false;
    switch (decoder_.Take(static_cast<std::uint8_t>(unit.value), ch, retry)) {
      case Utf8Decoder::Step::NeedMore:
        break;
      case Utf8Decoder::Step::Character:
        return {TerminalInput::Kind::Character, static_cast<int>(ch)};
      case Utf8Decoder::Step::Malformed:
        // Dropped alone: the byte that showed the character broken counts on its own.
        if (retry) held_ = unit;
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The key source over ncurses.

TerminalInput CursesByteReader::Read(int timeoutMs) {
  wtimeout(stdscr, timeoutMs);
  errno = 0;
  const int result = wgetch(stdscr);
  lastErrno_ = errno;
  if (result == ERR) return {};
  if (result >= KEY_MIN) return {TerminalInput::Kind::KeyCode, result};
  return {TerminalInput::Kind::Character, result};
}

std::string_view CursesByteReader::KeyName(int keyCode) {
  const char* name = keyname(keyCode);
  return name != nullptr ? name : "";
}

namespace {

constexpr int kSequenceByteTimeoutMs = 40;

class TerminalKeySource : public KeySource {
 public:
  void SetLayout(ShiftedFunctionKeys layout) { decoder_.SetLayout(layout); }
  void SetDisplay(TerminalDisplay& display) { display_ = &display; }

  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    if (display_ == nullptr || !display_->Active()) {
      WaitWithoutTerminal(timeoutMs, wakeFd);
      return;
    }
    if (timeoutMs < 0 && wakeFd < 0) {
      FetchBlocking(out, breakPressed);
      return;
    }
    // Whatever ncurses holds already, then wait for more.
    const std::size_t before = out.size();
    DrainAvailable(out, breakPressed);
    if (out.size() > before || breakPressed) return;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (ready <= 0) return;  // timeout, or a signal the caller looks at
    if (fds[0].revents != 0 && DrainAvailable(out, breakPressed) == 0 && InputAtEnd()) KeyboardGone();
  }

  void Poll(std::deque<std::uint8_t>& out, bool& breakPressed) override {
    // A break is checked at every console write: a look every few milliseconds is soon
    // enough for a Ctrl-C and keeps the writes cheap.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll_ < kPollInterval) return;
    lastPoll_ = now;
    if (display_ != nullptr && display_->Active()) DrainAvailable(out, breakPressed);
  }

 private:
  void FetchBlocking(std::deque<std::uint8_t>& out, bool& breakPressed) {
    for (;;) {
      TerminalInput input = decoder_.HasPending() ? decoder_.TakePending() : reader_.Read(-1);
      if (input.kind == TerminalInput::Kind::Nothing) {
        // A signal (the caller checks for a break) or the end of the input.
        if (bytes_.LastErrno() != EINTR && InputAtEnd()) KeyboardGone();
        return;
      }
      if (Handle(input, out, breakPressed)) return;
    }
  }

  // Reads everything that is there without waiting; returns the number of inputs read.
  int DrainAvailable(std::deque<std::uint8_t>& out, bool& breakPressed) {
    int count = 0;
    for (;;) {
      TerminalInput input = decoder_.HasPending() ? decoder_.TakePending() : reader_.Read(0);
      if (input.kind == TerminalInput::Kind::Nothing) return count;
      ++count;
      Handle(input, out, breakPressed);
    }
  }

  // Decodes one input; true when it gave key codes or a break.
  bool Handle(const TerminalInput& input, std::deque<std::uint8_t>& out, bool& breakPressed) {
    if (input.kind == TerminalInput::Kind::KeyCode && input.value == KEY_RESIZE) {
      display_->HandleResize();
      return false;
    }
    std::deque<std::uint8_t> codes;
    bool pressedBreak = false;
    decoder_.Decode(input, reader_, codes, pressedBreak);
    if (pressedBreak) breakPressed = true;
    // Keys typed blind while the terminal is too small would act on a screen nobody sees,
    // but for the notice's way out: Escape (or q) leaves at once, with nothing more shown.
    if (display_->ShowsSizeNotice()) {
      if (codes.size() == 1 && (codes[0] == 27 || codes[0] == 'q' || codes[0] == 'Q')) Halt(0);
      codes.clear();
    }
    out.insert(out.end(), codes.begin(), codes.end());
    return pressedBreak || !codes.empty();
  }

  static bool InputAtEnd() {
    pollfd fd = {STDIN_FILENO, POLLIN, 0};
    return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL | POLLIN)) != 0;
  }

  // The terminal hung up or the input ended: nothing can ever be read again.
  [[noreturn]] static void KeyboardGone() { Halt(128 + SIGHUP); }

  static void WaitWithoutTerminal(int timeoutMs, int wakeFd) {
    pollfd fd = {wakeFd, POLLIN, 0};
    poll(&fd, wakeFd >= 0 ? 1 : 0, timeoutMs);
  }

  static constexpr std::chrono::milliseconds kPollInterval{5};

  TerminalDisplay* display_ = nullptr;
  std::chrono::steady_clock::time_point lastPoll_{};
  CursesByteReader bytes_;
  Utf8InputReader reader_{bytes_, kSequenceByteTimeoutMs};
  TerminalKeyDecoder decoder_{ShiftedFunctionKeys::FromF13, kSequenceByteTimeoutMs};
};

TerminalKeySource& Source() {
  static TerminalKeySource source;
  return source;
}

}  // namespace

KeySource& TerminalKeyboard() { return Source(); }

void SetUpTerminalKeys(TerminalDisplay& display) {
  Source().SetDisplay(display);
  const char* f13 = tigetstr("kf13");
  if (f13 == reinterpret_cast<const char*>(-1)) f13 = nullptr;
  Source().SetLayout(ShiftedFunctionKeysFor(f13));
  for (const ExtraKeySequence& extra : ExtraKeySequences()) {
    // Keep what terminfo already knows; only fill the gaps.
    if (key_defined(extra.sequence) == 0) define_key(extra.sequence, kPrivateKeyBase + extra.scanCode);
  }
}
