// UTF-8, strictly: the one decoder (overlong forms, surrogates and values past Unicode are
// malformed) and the encoder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One character at a time from UTF-8 bytes.
class Utf8Decoder {
 public:
  enum class Step { NeedMore, Character, Malformed };
  // With Malformed, `byte` was not taken when it could start a character of its own
  // (`retry`): feed it again.
  Step Take(std::uint8_t byte, char32_t& ch, bool& retry);
  bool InsideSequence() const { return missing_ > 0; }
  void Reset() { missing_ = 0; }

 private:
  char32_t partial_ = 0;
  int missing_ = 0;       // continuation bytes still to come
  char32_t minimum_ = 0;  // the least value the sequence may encode (overlong test)
};

// Appends one character as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);
// Appends the characters of UTF-8 `text` to `out`. False at the first malformed or cut-off
// sequence, with the characters before it appended.
bool DecodeUtf8(std::string_view text, std::u32string& out);
