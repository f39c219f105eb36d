// DOS key codes: what a key gives a DOS program, by the BIOS enhanced keyboard's scan-code
// tables. Shared by every key source (the terminal's, the window's), which only have to
// tell which key was pressed with which modifiers.
#pragma once

#include <array>
#include <cstdint>

// Up to two DOS codes for one key; none when the key means nothing to a DOS program.
struct DosKeyCodes {
  std::uint8_t count = 0;
  std::array<std::uint8_t, 2> codes{};

  static DosKeyCodes Plain(std::uint8_t code) { return {1, {code, 0}}; }
  static DosKeyCodes Extended(std::uint8_t scanCode) { return {2, {0, scanCode}}; }
  bool operator==(const DosKeyCodes&) const = default;
};

// Keys that carry a scan code of their own for each modifier. Function stands for F1..F12,
// whose number goes with it.
enum class NamedKey { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Function };

struct KeyModifiers {
  bool shift = false, alt = false, ctrl = false;
};

// The extended code of a cursor-block key (not Function) or of F1..F12 (nothing for other
// numbers) with the modifiers held. The BIOS reports Alt first, then Ctrl, then Shift, each
// only where the key has a code for it.
DosKeyCodes DosCodesOfNamedKey(NamedKey key, KeyModifiers modifiers);
DosKeyCodes DosCodesOfFunctionKey(int number, KeyModifiers modifiers);

// A typed character (Unicode). Control codes pass as themselves, DEL is Backspace (8),
// other characters go through code page 437; unmapped ones give nothing. Ctrl-C is not a
// key: the key sources turn it into a break.
DosKeyCodes DecodeCharacter(char32_t ch);
// Alt with the key that types `ch`: Alt+letter, Alt+digit, Alt+- and Alt+=, and the enhanced
// keyboard's Alt codes of the other main-block keys; nothing where the BIOS has none.
DosKeyCodes DecodeAltCharacter(char32_t ch);
