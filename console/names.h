// File names compared as DOS compares them: ASCII letters without their case, every other
// byte as itself (names of packs are not always ASCII, and no locale decides here).
#pragma once

#include <string>
#include <string_view>

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiUppercase(std::string_view text);
bool SameNameNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Name order with case ignored, byte order between names equal so (a strict weak order).
bool NameLessNoCase(std::string_view a, std::string_view b);
