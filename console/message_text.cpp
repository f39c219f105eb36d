// Quoting names for messages.
#include "console/message_text.h"

#include <cstdint>
#include <cstdio>

#include "console/utf8.h"

namespace {

constexpr std::size_t kLongestQuoted = 200;

bool ActsOnTerminal(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

// The shown form of one character, or of one byte that is no UTF-8.
std::string Shown(std::string_view bytes, bool actsOnTerminal) {
  if (!actsOnTerminal) return std::string(bytes);
  std::string out;
  for (const char byte : bytes) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(byte));
    out += escaped;
  }
  return out;
}

}  // namespace

std::string QuotedArgument(std::string_view text) {
  std::string quoted;
  // Adds a piece while it fits; the cut never falls inside a character or an escape.
  const auto add = [&quoted](const std::string& piece) {
    if (quoted.size() + piece.size() > kLongestQuoted) return false;
    quoted += piece;
    return true;
  };
  const auto strayByte = [](char byte) { return Shown(std::string_view(&byte, 1), ActsOnTerminal(static_cast<unsigned char>(byte))); };
  Utf8Decoder decoder;
  std::size_t start = 0;  // of the character being decoded
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t ch = 0;
    bool retry = false;
    switch (decoder.Take(static_cast<std::uint8_t>(text[i]), ch, retry)) {
      case Utf8Decoder::Step::NeedMore:
        continue;
      case Utf8Decoder::Step::Character:
        if (!add(Shown(text.substr(start, i + 1 - start), ActsOnTerminal(ch)))) return quoted + "...";
        break;
      case Utf8Decoder::Step::Malformed:
        // No UTF-8: its bytes as they come, but for those 8-bit terminals take as controls.
        for (const char byte : text.substr(start, (retry ? i : i + 1) - start)) {
          if (!add(strayByte(byte))) return quoted + "...";
        }
        if (retry) --i;  // the byte starts a character of its own
        break;
    }
    start = i + 1;
  }
  for (const char byte : text.substr(start)) {  // a character cut off at the end
    if (!add(strayByte(byte))) return quoted + "...";
  }
  return quoted;
}
