// The window's keys give the codes the terminal keyboard gives for the same keys.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "terminal/terminal_key_decoder.h"
#include "window/window_keys.h"

namespace {

using Kind = WindowKey::Kind;

std::vector<int> CodesOf(const DosKeyCodes& codes) {
  return std::vector<int>(codes.codes.begin(), codes.codes.begin() + codes.count);
}

// A key, and the bytes xterm sends for it: the terminal keyboard's decoding of those is
// what the window must give.
struct SameKey {
  SDL_Keycode key;
  Uint16 modifiers;
  const char* afterEscape;
};

constexpr SameKey kSameKeys[] = {
    {SDLK_F1, 0, "OP"},
    {SDLK_F4, 0, "OS"},
    {SDLK_F5, 0, "[15~"},
    {SDLK_F10, 0, "[21~"},
    {SDLK_F11, 0, "[23~"},
    {SDLK_F12, 0, "[24~"},
    {SDLK_F1, KMOD_LSHIFT, "[1;2P"},
    {SDLK_F7, KMOD_RSHIFT, "[18;2~"},
    {SDLK_F10, KMOD_LSHIFT, "[21;2~"},
    {SDLK_F2, KMOD_LCTRL, "[1;5Q"},
    {SDLK_F9, KMOD_RCTRL, "[20;5~"},
    {SDLK_F3, KMOD_LALT, "[1;3R"},
    {SDLK_F8, KMOD_LALT, "[19;3~"},
    {SDLK_F10, KMOD_RALT, "[21;3~"},
    {SDLK_UP, 0, "[A"},
    {SDLK_DOWN, 0, "[B"},
    {SDLK_RIGHT, 0, "[C"},
    {SDLK_LEFT, 0, "[D"},
    {SDLK_HOME, 0, "[H"},
    {SDLK_END, 0, "[F"},
    {SDLK_PAGEUP, 0, "[5~"},
    {SDLK_PAGEDOWN, 0, "[6~"},
    {SDLK_INSERT, 0, "[2~"},
    {SDLK_DELETE, 0, "[3~"},
    {SDLK_UP, KMOD_LCTRL, "[1;5A"},
    {SDLK_LEFT, KMOD_LALT, "[1;3D"},
    {SDLK_PAGEDOWN, KMOD_LCTRL, "[6;5~"},
    {SDLK_DELETE, KMOD_LALT, "[3;3~"},
    {SDLK_HOME, KMOD_LSHIFT, "[1;2H"},
    // The keypad with Num Lock off is the cursor block.
    {SDLK_KP_8, 0, "[A"},
    {SDLK_KP_3, 0, "[6~"},
    {SDLK_KP_PERIOD, 0, "[3~"},
};

TEST(WindowKeys, ExtendedKeysGiveTheTerminalKeyboardsCodes) {
  for (const SameKey& same : kSameKeys) {
    SCOPED_TRACE(testing::Message() << SDL_GetKeyName(same.key) << " mod " << same.modifiers);
    const DosKeyCodes terminal = DecodeEscapeSequence(same.afterEscape, ShiftedFunctionKeys::FromF13);
    ASSERT_EQ(terminal.count, 2);
    const WindowKey window = MapWindowKey(same.key, same.modifiers);
    EXPECT_EQ(window.kind, Kind::Codes);
    EXPECT_EQ(CodesOf(window.codes), CodesOf(terminal));
  }
}

TEST(WindowKeys, ControlAltAndPlainKeys) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    Kind kind;
    std::vector<int> codes;
  } const cases[] = {
      {SDLK_RETURN, 0, Kind::Codes, {13}},
      {SDLK_KP_ENTER, 0, Kind::Codes, {13}},
      {SDLK_ESCAPE, 0, Kind::Codes, {27}},
      {SDLK_BACKSPACE, 0, Kind::Codes, {8}},
      {SDLK_TAB, 0, Kind::Codes, {9}},
      {SDLK_TAB, KMOD_LSHIFT, Kind::Codes, {0, 15}},
      {SDLK_a, KMOD_LCTRL, Kind::Codes, {1}},
      {SDLK_z, KMOD_RCTRL, Kind::Codes, {26}},
      {SDLK_a, KMOD_LALT, Kind::Codes, {0, 30}},
      {SDLK_q, KMOD_LALT | KMOD_LSHIFT, Kind::Codes, {0, 16}},
      {SDLK_m, KMOD_LALT, Kind::Codes, {0, 50}},
      {SDLK_1, KMOD_LALT, Kind::Codes, {0, 120}},
      {SDLK_0, KMOD_LALT, Kind::Codes, {0, 129}},
      {SDLK_EQUALS, KMOD_LALT, Kind::Codes, {0, 131}},
      {SDLK_KP_5, 0, Kind::Codes, {0, 76}},
      // Ctrl-C and Ctrl+Pause are Ctrl-Break; Alt+Enter is the window's full screen.
      {SDLK_c, KMOD_LCTRL, Kind::Break, {}},
      {SDLK_PAUSE, KMOD_RCTRL, Kind::Break, {}},
      {SDLK_RETURN, KMOD_LALT, Kind::FullScreen, {}},
      {SDLK_RETURN, KMOD_RALT, Kind::FullScreen, {}},
      // Characters come from the text event: plain, shifted, AltGr (right Alt), keypad.
      {SDLK_a, 0, Kind::Text, {}},
      {SDLK_a, KMOD_LSHIFT, Kind::Text, {}},
      {SDLK_q, KMOD_RALT, Kind::Text, {}},
      {SDLK_PLUS, 0, Kind::Text, {}},
      {SDLK_KP_8, KMOD_NUM, Kind::Text, {}},
      {SDLK_SPACE, 0, Kind::Text, {}},
      // Keys that mean nothing to a DOS program.
      {SDLK_LSHIFT, KMOD_LSHIFT, Kind::Nothing, {}},
      {SDLK_CAPSLOCK, 0, Kind::Nothing, {}},
      {SDLK_PAUSE, 0, Kind::Nothing, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.key) << " mod " << c.modifiers);
    const WindowKey key = MapWindowKey(c.key, c.modifiers);
    EXPECT_EQ(key.kind, c.kind);
    EXPECT_EQ(CodesOf(key.codes), c.codes);
  }
}

TEST(WindowKeys, TypedTextGoesThroughCodePage437) {
  std::deque<std::uint8_t> out;
  AppendTextCodes("a\xC3\xA9+\xE2\x82\xAC\xE2\x96\x91", out);  // a é + € ░
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{'a', 0x82, '+', 0xB0}));
}

}  // namespace
