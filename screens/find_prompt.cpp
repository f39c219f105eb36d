// The find box through the text console; keys one code at a time, as the menu reads them.
#include "screens/find_prompt.h"

#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/text_console.h"

namespace {

constexpr int kColumn = 18, kFirstRow = 10, kWidth = 43;
constexpr std::size_t kFieldWidth = kWidth - 4;
constexpr std::uint8_t kEnter = 13, kEscape = 27, kBackspace = 8, kDelete = 127;  // terminals send either

// A box row: the frame's sides around `text`, cut or padded to the box.
void Row(int row, std::string_view text, bool frame = true) {
  std::string line = frame ? "\xB3 " : "";
  std::string inner(text.substr(0, kWidth - 4));
  inner.resize(kWidth - 4, ' ');
  line += inner;
  line += frame ? " \xB3" : "";
  MoveCursor(kColumn, row);
  for (char byte : line) WriteGlyph(static_cast<std::uint8_t>(byte));
}

void Frame(std::string_view first, std::string_view second, std::string_view third) {
  SetTextColor(15);
  SetTextBackground(3);
  MoveCursor(kColumn, kFirstRow);
  WriteString("\xDA" + std::string(kWidth - 2, '\xC4') + "\xBF");
  Row(kFirstRow + 1, first);
  Row(kFirstRow + 2, second);
  Row(kFirstRow + 3, third);
  MoveCursor(kColumn, kFirstRow + 4);
  WriteString("\xC0" + std::string(kWidth - 2, '\xC4') + "\xD9");
}

}  // namespace

std::optional<std::string> AskForWords() {
  std::string words;
  for (;;) {
    Frame("Find in the index: title, author, group", "", "Enter: find      Esc: back to the menu");
    SetTextColor(14);
    SetTextBackground(1);
    MoveCursor(kColumn + 2, kFirstRow + 2);
    std::string field = words + "_";
    field.resize(kFieldWidth, ' ');
    for (char byte : field) WriteGlyph(static_cast<std::uint8_t>(byte));
    SetTextBackground(0);
    const int code = ReadKey();
    if (code == 0) {
      ReadKey();  // an extended key's code: no character
    } else if (code == kEnter) {
      return words;
    } else if (code == kEscape) {
      return std::nullopt;
    } else if (code == kBackspace || code == kDelete) {
      if (!words.empty()) words.pop_back();
    } else if (code >= 32 && words.size() + 1 < kFieldWidth) {
      words += static_cast<char>(code);
    }
  }
}

void ShowFindMessage(std::string_view line) {
  // Two rows of the box, broken at the last blank that fits the first.
  std::string_view first = line, second;
  if (line.size() > kFieldWidth) {
    const std::size_t blank = line.substr(0, kFieldWidth + 1).rfind(' ');
    const std::size_t cut = blank == std::string_view::npos || blank == 0 ? kFieldWidth : blank;
    first = line.substr(0, cut);
    second = line.substr(cut + (cut == blank ? 1 : 0));
  }
  Frame(first, second, "Press a key");
  SetTextBackground(0);
  ReadKey();
}
