// Code page 437 glyphs as Unicode: 0x20-0xFF as Unicode's CP437 table maps them, 0x01-0x1F
// and 0x7F as the graphic glyphs of the IBM PC character set, 0x00 as a blank.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/utf8.h"  // AppendUtf8 and DecodeUtf8, for the callers that show CP437 as UTF-8

extern const std::array<char32_t, 256> kCp437ToUnicode;

inline char32_t Cp437ToUnicode(std::uint8_t code) { return kCp437ToUnicode[code]; }
// The CP437 code for a typed or displayed character (variants seen in the wild accepted).
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);
// A CP437 byte string as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

