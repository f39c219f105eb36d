// Terminal keys to DOS key codes: bytes, escape sequences and the terminal's table keys.
#include "terminal/terminal_key_decoder.h"

#include <cstring>
#include <string>

#include "console/dos_keys.h"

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

bool NamedKeyOfTable(const TableKey& key, ShiftedFunctionKeys layout, KeyWithModifiers& out) {
  out = {};
  switch (key.kind) {
    case TableKey::Kind::Named:
      out.key = key.named;
      out.modifiers = key.modifiers;
      return key.named != NamedKey::Function;
    case TableKey::Kind::Function:
      if (key.number < 1 || key.number > 63) return false;
      out.key = NamedKey::Function;
      out.function = FunctionKeyOfNumber(key.number, layout);
      return out.function.number != 0;
    default:
      return false;
  }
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

DosKeyCodes DecodeTableKey(const TableKey& key, ShiftedFunctionKeys layout) {
  switch (key.kind) {
    case TableKey::Kind::ScanCode:
      return key.number > 0 && key.number < 256 ? DosKeyCodes::Extended(static_cast<std::uint8_t>(key.number))
                                                : DosKeyCodes{};
    case TableKey::Kind::Backspace:
      return DosKeyCodes::Plain(8);
    case TableKey::Kind::KeypadEnter:
      return DosKeyCodes::Plain(13);
    case TableKey::Kind::BackTab:
      return DosKeyCodes::Extended(15);
    case TableKey::Kind::KeypadCenter:
      return DosKeyCodes::Extended(76);
    default:
      break;
  }
  KeyWithModifiers named;
  if (!NamedKeyOfTable(key, layout, named)) return {};
  return Encode(named, false);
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

DosKeyCodes DecodeAltTableKey(const TableKey& key, ShiftedFunctionKeys layout) {
  switch (key.kind) {
    case TableKey::Kind::Backspace:
      return DosKeyCodes::Extended(14);
    case TableKey::Kind::KeypadEnter:
      return DosKeyCodes::Extended(166);  // Alt+keypad Enter
    case TableKey::Kind::ScanCode:
      // A key from ExtraKeySequences stands for its sequence.
      for (const ExtraKeySequence& extra : ExtraKeySequences()) {
        if (key.number == extra.scanCode) return DecodeEscapeSequence(extra.sequence + 1, layout, true);
      }
      return {};
    default:
      break;
  }
  KeyWithModifiers named;
  if (NamedKeyOfTable(key, layout, named)) return Encode(named, true);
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
    case TerminalInput::Kind::Resize:
      return;  // not a key: the key source acts on it
    case TerminalInput::Kind::Key:
      Append(out, DecodeTableKey(first.key, layout_));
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
  if (next.kind == TerminalInput::Kind::Resize) {
    // Not a key: the Escape stands alone and the resize is handled next.
    out.push_back(27);
    pending_ = next;
    return;
  }
  if (IsCharacter(next, 27)) {
    // Escape twice, or Alt with a key that sends an escape sequence of its own: Alt+Shift+Tab
    // is "ESC ESC [ Z", rxvt's Alt+Up "ESC ESC [ A".
    const TerminalInput after = reader.Read(0);
    if (after.kind == TerminalInput::Kind::Key || after.kind == TerminalInput::Kind::Resize || IsCharacter(after, '[') || IsCharacter(after, 'O') ||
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
  if (key.kind == TerminalInput::Kind::Resize) {
    pending_ = key;
    return;
  }
  if (key.kind == TerminalInput::Kind::Key) {
    Append(out, DecodeAltTableKey(key.key, layout_));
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
