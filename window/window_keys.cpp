// SDL key symbols to DOS codes.
#include "window/window_keys.h"

#include <string>

#include "console/cp437.h"

namespace {

// The keys that have an extended code for each modifier, by their SDL symbols.
struct ExtendedKey {
  SDL_Keycode key;
  NamedKey named;
  int functionNumber;  // 1..12 for NamedKey::Function
};

// Searched in order by symbol alone, so the modifiers only choose the code afterwards. The number
// is read for function keys only; the other rows hold 0 there.
constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_F1, NamedKey::Function, 1},   {SDLK_F2, NamedKey::Function, 2},   {SDLK_F3, NamedKey::Function, 3},
    {SDLK_F4, NamedKey::Function, 4},   {SDLK_F5, NamedKey::Function, 5},   {SDLK_F6, NamedKey::Function, 6},
    {SDLK_F7, NamedKey::Function, 7},   {SDLK_F8, NamedKey::Function, 8},   {SDLK_F9, NamedKey::Function, 9},
    {SDLK_F10, NamedKey::Function, 10}, {SDLK_F11, NamedKey::Function, 11}, {SDLK_F12, NamedKey::Function, 12},
    {SDLK_UP, NamedKey::Up, 0},         {SDLK_DOWN, NamedKey::Down, 0},     {SDLK_LEFT, NamedKey::Left, 0},
    {SDLK_RIGHT, NamedKey::Right, 0},   {SDLK_HOME, NamedKey::Home, 0},     {SDLK_END, NamedKey::End, 0},
    {SDLK_PAGEUP, NamedKey::PgUp, 0},   {SDLK_PAGEDOWN, NamedKey::PgDn, 0}, {SDLK_INSERT, NamedKey::Ins, 0},
    {SDLK_DELETE, NamedKey::Del, 0},
};

// The keypad's keys with Num Lock off are the cursor block's.
SDL_Keycode CursorKeyOfKeypad(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8:
      return SDLK_UP;
    case SDLK_KP_2:
      return SDLK_DOWN;
    case SDLK_KP_4:
      return SDLK_LEFT;
    case SDLK_KP_6:
      return SDLK_RIGHT;
    case SDLK_KP_7:
      return SDLK_HOME;
    case SDLK_KP_1:
      return SDLK_END;
    case SDLK_KP_9:
      return SDLK_PAGEUP;
    case SDLK_KP_3:
      return SDLK_PAGEDOWN;
    case SDLK_KP_0:
      return SDLK_INSERT;
    case SDLK_KP_PERIOD:
      return SDLK_DELETE;
    default:
      // Means no replacement: the caller then keeps the key it had, as for keypad 5 and the
      // keypad's Enter.
      return SDLK_UNKNOWN;
  }
}

// An empty set of codes becomes Nothing, so a result of kind Codes from here has at least one
// byte.
WindowKey Codes(DosKeyCodes codes) { return codes.count == 0 ? WindowKey{} : WindowKey{WindowKey::Kind::Codes, codes}; }

}  // namespace

// The first step that knows the key decides: keypad replacement, the table, the control keys,
// characters, then the rest. Text carries no codes, as the character comes with a later event.
WindowKey MapWindowKey(SDL_Keycode key, Uint16 modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool anyAlt = (modifiers & KMOD_ALT) != 0;
  const bool leftAlt = (modifiers & KMOD_LALT) != 0;

  // This must come before the table search: keypad 8 with Num Lock off becomes Up and then gets
  // Up's codes for the modifiers held.
  if ((modifiers & KMOD_NUM) == 0) {
    const SDL_Keycode cursorKey = CursorKeyOfKeypad(key);
    if (cursorKey != SDLK_UNKNOWN) key = cursorKey;
  }
  // Keypad 5 has no twin in the cursor block, so it gets its extended code here, the same with any
  // modifier.
  if (key == SDLK_KP_5 && (modifiers & KMOD_NUM) == 0) return Codes(DosKeyCodes::Extended(76));
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.key != key) continue;
    // Either Alt counts for these keys, which type no character that AltGr could change.
    const KeyModifiers held{shift, anyAlt, ctrl};
    return Codes(k.named == NamedKey::Function ? DosCodesOfFunctionKey(k.functionNumber, held)
                                               : DosCodesOfNamedKey(k.named, held));
  }

  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Tested before Ctrl, so Ctrl+Alt+Enter switches the full screen too.
      if (anyAlt) return {WindowKey::Kind::FullScreen, {}};
      return Codes(DosKeyCodes::Plain(ctrl ? 10 : 13));
    case SDLK_ESCAPE:
      return Codes(DosKeyCodes::Plain(27));
    case SDLK_BACKSPACE:
      if (leftAlt) return Codes(DecodeAltCharacter(8));
      return Codes(DosKeyCodes::Plain(ctrl ? 127 : 8));
    case SDLK_TAB:
      return Codes(shift ? DosKeyCodes::Extended(15) : DosKeyCodes::Plain(9));
    case SDLK_PAUSE:
    case SDLK_CANCEL:
      if (ctrl) return {WindowKey::Kind::Break, {}};  // Ctrl+Pause is Break
      return {};
    default:
      break;
  }
  // Letters, digits and signs: Alt and Ctrl give codes of their own, otherwise the key
  // types whatever the layout puts on it.
  if (key >= 0x20 && key < 0x7F) {
    // In this range SDL's symbol equals the character of the unshifted key, so letters arrive in
    // lower case even with Shift held.
    const auto ch = static_cast<char32_t>(key);
    if (leftAlt) return Codes(DecodeAltCharacter(ch));
    // Ctrl together with the right Alt falls through to Text, so characters typed that way are
    // kept.
    if (ctrl && !anyAlt) {
      // Must stand before the letter range, which would turn it into plain code 3.
      if (ch == 'c') return {WindowKey::Kind::Break, {}};
      // Ctrl+A gives 1 and Ctrl+Z gives 26; the signs below go on from 27.
      if (ch >= 'a' && ch <= 'z') return Codes(DosKeyCodes::Plain(static_cast<std::uint8_t>(ch - 'a' + 1)));
      if (ch == '[') return Codes(DosKeyCodes::Plain(27));
      if (ch == '\\') return Codes(DosKeyCodes::Plain(28));
      if (ch == ']') return Codes(DosKeyCodes::Plain(29));
      if (ch == '6') return Codes(DosKeyCodes::Plain(30));
      if (ch == '-') return Codes(DosKeyCodes::Plain(31));
      if (ch == '2' || ch == ' ') return Codes(DecodeCharacter(0));  // Ctrl-@
      // Other signs with Ctrl, such as Ctrl+5, give nothing.
      return {};
    }
    return {WindowKey::Kind::Text, {}};
  }
  // Keys without a character (Shift, Caps Lock, ...) mean nothing; the keypad with Num
  // Lock on and the letters of other layouts type text.
  if ((key & SDLK_SCANCODE_MASK) != 0 && (key < SDLK_KP_DIVIDE || key > SDLK_KP_PERIOD)) return {};
  return {WindowKey::Kind::Text, {}};
}

// Adds behind the codes already waiting in the queue, in the order of the text.
void AppendTextCodes(std::string_view utf8, std::deque<std::uint8_t>& out) {
  std::u32string characters;
  DecodeUtf8(utf8, characters);
  for (const char32_t ch : characters) {
    const DosKeyCodes codes = DecodeCharacter(ch);
    for (std::uint8_t i = 0; i < codes.count; ++i) out.push_back(codes.codes[i]);
  }
}
