// Fuzz target for the window's key mapping: the input is a run of SDL key presses (a key code
// and the modifiers held, six bytes each, after a leading FFh) and text events (the bytes up
// to the next FFh, as SDL_TEXTINPUT's UTF-8). Every press maps to nothing, the window's own
// key, a break, text, or whole DOS keys (a plain code other than 0, or 0 and a scan code
// other than 0); Ctrl+C (without Alt) and Ctrl+Break are always a break; a text event gives
// at most one key a byte, each whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "window/window_keys.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "window_keys_fuzzer: %s\n", what);
    std::abort();
  }
}

void CheckPress(SDL_Keycode key, Uint16 modifiers) {
  const WindowKey mapped = MapWindowKey(key, modifiers);
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  if ((key == SDLK_PAUSE && ctrl) || (key == SDLK_c && ctrl && (modifiers & KMOD_ALT) == 0)) {
    Require(mapped.kind == WindowKey::Kind::Break, "Ctrl+C or Ctrl+Break is not a break");
  }
  if (mapped.kind != WindowKey::Kind::Codes) return;
  const DosKeyCodes& codes = mapped.codes;
  Require(codes.count == 1 || codes.count == 2, "a key of neither one nor two codes");
  if (codes.count == 1) {
    Require(codes.codes[0] != 0, "a plain key of code 0");
  } else {
    Require(codes.codes[0] == 0 && codes.codes[1] != 0, "an extended key without its 0 or its scan code");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  while (pos < size) {
    if (data[pos] == 0xFF && pos + 7 <= size) {
      std::int32_t key = 0;
      std::memcpy(&key, data + pos + 1, sizeof key);
      const Uint16 modifiers = static_cast<Uint16>(data[pos + 5] | data[pos + 6] << 8);
      CheckPress(static_cast<SDL_Keycode>(key), modifiers);
      // The keys the program knows are few; reach them often.
      CheckPress(static_cast<SDL_Keycode>(data[pos + 1]), modifiers);
      CheckPress(static_cast<SDL_Keycode>(SDLK_SCANCODE_MASK | data[pos + 1]), modifiers);
      pos += 7;
      continue;
    }
    std::size_t end = pos;
    while (end < size && data[end] != 0xFF && data[end] != 0) ++end;
    const std::string text(reinterpret_cast<const char*>(data + pos), end - pos);
    std::deque<std::uint8_t> out;
    AppendTextCodes(text, out);
    Require(out.size() <= 2 * text.size(), "more keys than the text has bytes");
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] != 0) continue;
      Require(i + 1 < out.size() && out[i + 1] != 0, "text gave half an extended key");
      ++i;
    }
    pos = end == pos ? pos + 1 : end;
  }
  return 0;
}
