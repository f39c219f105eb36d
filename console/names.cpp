// Case-insensitive names.
#include "console/names.h"

#include <algorithm>

std::string AsciiUppercase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
  return upper;
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first: std::equal takes its length from `a` alone and would read
  // past a shorter `b`.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && SameNameNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool NameLessNoCase(std::string_view a, std::string_view b) {
  const auto upperLess = [](char x, char y) {
    // Compared unsigned, so bytes from 80h up sort after ASCII even where char is signed.
    return static_cast<unsigned char>(AsciiUpper(x)) < static_cast<unsigned char>(AsciiUpper(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upperLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upperLess)) return false;
  // Only names equal but for case get here: "README" comes before "readme", as 52h is below 72h.
  return a < b;
}
