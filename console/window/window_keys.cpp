// SDL key symbols to DOS codes.
#include "console/window/window_keys.h"

#include <string>

#include "console/cp437.h"

namespace {

// Scan codes of the keys that have their own for each modifier (BIOS enhanced keyboard);
// 0 where the BIOS has none and the plain one is given.
struct ExtendedKey {
  SDL_Keycode key;
  Uint8 plain, shift, ctrl, alt;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_F1, 59, 84, 94, 104},   {SDLK_F2, 60, 85, 95, 105},   {SDLK_F3, 61, 86, 96, 106},
    {SDLK_F4, 62, 87, 97, 107},   {SDLK_F5, 63, 88, 98, 108},   {SDLK_F6, 64, 89, 99, 109},
    {SDLK_F7, 65, 90, 100, 110},  {SDLK_F8, 66, 91, 101, 111},  {SDLK_F9, 67, 92, 102, 112},
    {SDLK_F10, 68, 93, 103, 113}, {SDLK_F11, 133, 135, 137, 139}, {SDLK_F12, 134, 136, 138, 140},
    {SDLK_UP, 72, 0, 141, 152},   {SDLK_DOWN, 80, 0, 145, 160}, {SDLK_LEFT, 75, 0, 115, 155},
    {SDLK_RIGHT, 77, 0, 116, 157}, {SDLK_HOME, 71, 0, 119, 151}, {SDLK_END, 79, 0, 117, 159},
    {SDLK_PAGEUP, 73, 0, 132, 153}, {SDLK_PAGEDOWN, 81, 0, 118, 161}, {SDLK_INSERT, 82, 0, 146, 162},
    {SDLK_DELETE, 83, 0, 147, 163},
};

// The keypad's keys with Num Lock off are the cursor block's.
SDL_Keycode CursorKeyOfKeypad(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return SDLK_UNKNOWN;
  }
}

WindowKey Codes(DosKeyCodes codes) {
  return codes.count == 0 ? WindowKey{} : WindowKey{WindowKey::Kind::Codes, codes};
}

}  // namespace

WindowKey MapWindowKey(SDL_Keycode key, Uint16 modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool anyAlt = (modifiers & KMOD_ALT) != 0;
  const bool leftAlt = (modifiers & KMOD_LALT) != 0;

  if ((modifiers & KMOD_NUM) == 0) {
    const SDL_Keycode cursorKey = CursorKeyOfKeypad(key);
    if (cursorKey != SDLK_UNKNOWN) key = cursorKey;
  }
  if (key == SDLK_KP_5 && (modifiers & KMOD_NUM) == 0) return Codes(DosKeyCodes::Extended(76));
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.key != key) continue;
    // The BIOS reports Alt first, then Ctrl, then Shift.
    Uint8 scan = k.plain;
    if (anyAlt && k.alt != 0) {
      scan = k.alt;
    } else if (ctrl && k.ctrl != 0) {
      scan = k.ctrl;
    } else if (shift && k.shift != 0) {
      scan = k.shift;
    }
    return Codes(DosKeyCodes::Extended(scan));
  }

  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER:
      if (anyAlt) return {WindowKey::Kind::FullScreen, {}};
      return Codes(DosKeyCodes::Plain(ctrl ? 10 : 13));
    case SDLK_ESCAPE: return Codes(DosKeyCodes::Plain(27));
    case SDLK_BACKSPACE:
      if (leftAlt) return Codes(DecodeAltCharacter(8));
      return Codes(DosKeyCodes::Plain(ctrl ? 127 : 8));
    case SDLK_TAB:
      return Codes(shift ? DosKeyCodes::Extended(15) : DosKeyCodes::Plain(9));
    case SDLK_PAUSE: case SDLK_CANCEL:
      if (ctrl) return {WindowKey::Kind::Break, {}};  // Ctrl+Pause is Break
      return {};
    default: break;
  }
  // Letters, digits and signs: Alt and Ctrl give codes of their own, otherwise the key
  // types whatever the layout puts on it.
  if (key >= 0x20 && key < 0x7F) {
    const auto ch = static_cast<char32_t>(key);
    if (leftAlt) return Codes(DecodeAltCharacter(ch));
    if (ctrl && !anyAlt) {
      if (ch == 'c') return {WindowKey::Kind::Break, {}};
      if (ch >= 'a' && ch <= 'z') return Codes(DosKeyCodes::Plain(static_cast<std::uint8_t>(ch - 'a' + 1)));
      if (ch == '[') return Codes(DosKeyCodes::Plain(27));
      if (ch == '\\') return Codes(DosKeyCodes::Plain(28));
      if (ch == ']') return Codes(DosKeyCodes::Plain(29));
      if (ch == '6') return Codes(DosKeyCodes::Plain(30));
      if (ch == '-') return Codes(DosKeyCodes::Plain(31));
      if (ch == '2' || ch == ' ') return Codes(DecodeCharacter(0));  // Ctrl-@
      return {};
    }
    return {WindowKey::Kind::Text, {}};
  }
  // Keys without a character (Shift, Caps Lock, ...) mean nothing; the keypad with Num
  // Lock on and the letters of other layouts type text.
  if ((key & SDLK_SCANCODE_MASK) != 0 && (key < SDLK_KP_DIVIDE || key > SDLK_KP_PERIOD)) return {};
  return {WindowKey::Kind::Text, {}};
}

void AppendTextCodes(std::string_view utf8, std::deque<std::uint8_t>& out) {
  std::u32string characters;
  DecodeUtf8(utf8, characters);
  for (const char32_t ch : characters) {
    const DosKeyCodes codes = DecodeCharacter(ch);
    // Queued in order, so a leading 0 stays ahead of the code it belongs to.
    for (std::uint8_t i = 0; i < codes.count; ++i) out.push_back(codes.codes[i]);
  }
}
