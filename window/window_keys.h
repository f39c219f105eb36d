// The window's keyboard: SDL key and text events turned into the same DOS key codes as the
// terminal keyboard gives (plain keys as their code, extended keys as 0 and the BIOS scan
// code). The mapping is pure; the key source on top reads SDL's event queue.
#pragma once

#include <SDL.h>

#include <deque>
#include <string_view>

#include "console/dos_keys.h"

// What one SDL key press means to the program.
struct WindowKey {
  enum class Kind {
    Nothing,     // a key the program has no code for (Shift alone, Caps Lock)
    Codes,       // `codes`
    Text,        // the key types a character: its SDL_TEXTINPUT event carries it
    Break,       // Ctrl-C or Ctrl-Break
    FullScreen,  // Alt+Enter: the window's own key
  };
  Kind kind = Kind::Nothing;
  DosKeyCodes codes;
  bool operator==(const WindowKey&) const = default;
};

// A key press (SDL_KEYDOWN, repeats included) with the modifiers held. Only the left Alt is
// Alt for letters, digits and signs: the right one is AltGr, which types characters on
// many layouts.
WindowKey MapWindowKey(SDL_Keycode key, Uint16 modifiers);

// The characters of an SDL_TEXTINPUT event (UTF-8) as DOS codes, through code page 437;
// characters it lacks are dropped.
void AppendTextCodes(std::string_view utf8, std::deque<std::uint8_t>& out);
