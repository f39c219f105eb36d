// The BIOS enhanced keyboard's scan codes, and characters as DOS key codes.
#include "console/dos_keys.h"

#include <optional>

#include "console/cp437.h"

namespace {

// The four candidate scan codes of one key. The two table functions fill it and Choose picks one;
// a value-initialised one, all zeros, means the key has no code.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;  // 0: the BIOS has none, use the plain one
};

// Shift is 0 for every cursor-block key, so Shift+Up falls back to the plain 72. Function has no
// entry here because its code depends on the number: it leaves the switch and yields all zeros,
// which Choose turns into an empty result.
ScanCodes ScanCodesOf(NamedKey key) {
  switch (key) {
    case NamedKey::Up:
      return {72, 0, 141, 152};
    case NamedKey::Down:
      return {80, 0, 145, 160};
    case NamedKey::Left:
      return {75, 0, 115, 155};
    case NamedKey::Right:
      return {77, 0, 116, 157};
    case NamedKey::Home:
      return {71, 0, 119, 151};
    case NamedKey::End:
      return {79, 0, 117, 159};
    case NamedKey::PgUp:
      return {73, 0, 132, 153};
    case NamedKey::PgDn:
      return {81, 0, 118, 161};
    case NamedKey::Ins:
      return {82, 0, 146, 162};
    case NamedKey::Del:
      return {83, 0, 147, 163};
    case NamedKey::Function:
      break;
  }
  return {};
}

// F1..F12 with modifiers; F11 and F12 have their own block of codes.
ScanCodes FunctionKeyScanCodes(int number) {
  // Each modifier has its own run of ten consecutive codes, so the key's offset is added to the
  // start of the run: Alt+F3 has n = 2 and gives 104 + 2 = 106. The range check comes before the
  // narrowing cast, so numbers out of range can't wrap into a valid code.
  if (number >= 1 && number <= 10) {
    const auto n = static_cast<std::uint8_t>(number - 1);
    return {static_cast<std::uint8_t>(59 + n), static_cast<std::uint8_t>(84 + n), static_cast<std::uint8_t>(94 + n),
            static_cast<std::uint8_t>(104 + n)};
  }
  if (number == 11) return {133, 135, 137, 139};
  if (number == 12) return {134, 136, 138, 140};
  return {};
}

// The BIOS reports Alt first, then Ctrl, then Shift.
DosKeyCodes Choose(const ScanCodes& codes, const KeyModifiers& m) {
  // A held modifier without a code is passed over for the next one, down to plain: Ctrl+Shift+Up
  // gives 141, Alt+Shift+F1 gives 104.
  std::uint8_t scan = codes.plain;
  if (m.alt && codes.alt != 0) {
    scan = codes.alt;
  } else if (m.ctrl && codes.ctrl != 0) {
    scan = codes.ctrl;
  } else if (m.shift && codes.shift != 0) {
    scan = codes.shift;
  }
  return scan == 0 ? DosKeyCodes{} : DosKeyCodes::Extended(scan);
}

}  // namespace

DosKeyCodes DosCodesOfNamedKey(NamedKey key, KeyModifiers modifiers) { return Choose(ScanCodesOf(key), modifiers); }

DosKeyCodes DosCodesOfFunctionKey(int number, KeyModifiers modifiers) {
  return Choose(FunctionKeyScanCodes(number), modifiers);
}

DosKeyCodes DecodeCharacter(char32_t ch) {
  // Must come before the plain range: a lone 0 would read as the lead byte of an extended code,
  // and the queue's reader would take the next key's code as its scan code.
  if (ch == 0) return DosKeyCodes::Extended(3);  // Ctrl-@ is 0 and scan code 3 on DOS
  if (ch == 0x7F) return DosKeyCodes::Plain(8);  // what most terminals send for Backspace
  if (ch < 0x80) return DosKeyCodes::Plain(static_cast<std::uint8_t>(ch));
  const std::optional<std::uint8_t> code = UnicodeToCp437(ch);
  return code ? DosKeyCodes::Plain(*code) : DosKeyCodes{};
}

DosKeyCodes DecodeAltCharacter(char32_t ch) {
  static constexpr char kTopRow[] = "qwertyuiop";    // scan codes 16..25
  static constexpr char kMiddleRow[] = "asdfghjkl";  // 30..38
  static constexpr char kBottomRow[] = "zxcvbnm";    // 44..50
  // Only letters are folded, since the rows below are lower case; a shifted symbol such as '!'
  // matches nothing and gives no code.
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  // Scan codes run left to right along a row, so the position is the offset: 'e' is at index 2 of
  // the top row and gives 16 + 2 = 18.
  auto find = [ch](const char* row, int firstScan) -> DosKeyCodes {
    for (int i = 0; row[i] != '\0'; ++i) {
      if (static_cast<char32_t>(row[i]) == ch) return DosKeyCodes::Extended(static_cast<std::uint8_t>(firstScan + i));
    }
    return {};
  };
  for (const DosKeyCodes& codes : {find(kTopRow, 16), find(kMiddleRow, 30), find(kBottomRow, 44)}) {
    // A hit always has count 2, so count 0 means the letter isn't in that row.
    if (codes.count != 0) return codes;
  }
  // '1' gives 120 and '9' gives 128; '0' follows them at 129, so it can't share the formula.
  if (ch >= '1' && ch <= '9') return DosKeyCodes::Extended(static_cast<std::uint8_t>(120 + (ch - '1')));
  if (ch == '0') return DosKeyCodes::Extended(129);
  if (ch == '-') return DosKeyCodes::Extended(130);
  if (ch == '=') return DosKeyCodes::Extended(131);
  // The enhanced keyboard's Alt codes for the other keys of the main block.
  switch (ch) {
    case 8:
    case 127:
      return DosKeyCodes::Extended(14);  // Alt+Backspace
    case 13:
      return DosKeyCodes::Extended(28);  // Alt+Enter
    case '[':
      return DosKeyCodes::Extended(26);
    case ']':
      return DosKeyCodes::Extended(27);
    case ';':
      return DosKeyCodes::Extended(39);
    case '\'':
      return DosKeyCodes::Extended(40);
    case '`':
      return DosKeyCodes::Extended(41);
    case '\\':
      return DosKeyCodes::Extended(43);
    case ',':
      return DosKeyCodes::Extended(51);
    case '.':
      return DosKeyCodes::Extended(52);
    case '/':
      return DosKeyCodes::Extended(53);
    default:
      return {};
  }
}
