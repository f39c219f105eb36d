// The strict UTF-8 decoder and the encoder.
#include "console/utf8.h"

// A lead byte sets how many bytes are missing, and each continuation byte shifts six bits in: E2
// 82 AC gives 0x02, 0x82, then 0x20AC, returned as Character with the third byte.
Utf8Decoder::Step Utf8Decoder::Take(std::uint8_t byte, char32_t& ch, bool& retry) {
  retry = false;
  if (missing_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      // The byte cuts the sequence short but may start a character itself, so it is not consumed:
      // after C3, 41 gives Malformed with retry, and passed again it gives 'A'.
      missing_ = 0;
      retry = true;
      return Step::Malformed;
    }
    partial_ = partial_ << 6 | (byte & 0x3Fu);
    if (--missing_ > 0) return Step::NeedMore;
    // Overlong forms, UTF-16 surrogates and values past Unicode are not UTF-8.
    if (partial_ < minimum_ || (partial_ >= 0xD800 && partial_ <= 0xDFFF) || partial_ > 0x10FFFF) {
      return Step::Malformed;
    }
    ch = partial_;
    return Step::Character;
  }
  if (byte < 0x80) {
    ch = byte;
    return Step::Character;
  }
  if ((byte & 0xE0) == 0xC0) {
    // minimum_ is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, and
    // is refused.
    missing_ = 1, minimum_ = 0x80, partial_ = byte & 0x1Fu;
  } else if ((byte & 0xF0) == 0xE0) {
    missing_ = 2, minimum_ = 0x800, partial_ = byte & 0x0Fu;
  } else if ((byte & 0xF8) == 0xF0) {
    missing_ = 3, minimum_ = 0x10000, partial_ = byte & 0x07u;
  } else {
    return Step::Malformed;  // a continuation byte alone, or F8h-FFh
  }
  return Step::NeedMore;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends to out without clearing it; on a malformed byte the characters decoded before it remain
// there. retry goes unused, as the first malformed byte ends the work.
bool DecodeUtf8(std::string_view text, std::u32string& out) {
  Utf8Decoder decoder;
  for (const char byte : text) {
    char32_t ch = 0;
    bool retry = false;
    switch (decoder.Take(static_cast<std::uint8_t>(byte), ch, retry)) {
      case Utf8Decoder::Step::NeedMore:
        break;
      case Utf8Decoder::Step::Character:
        out.push_back(ch);
        break;
      case Utf8Decoder::Step::Malformed:
        return false;
    }
  }
  // A text that stops in the middle of a character is refused too.
  return !decoder.InsideSequence();
}
