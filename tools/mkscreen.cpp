// mkscreen: turns a two-layer picture source (screens/art/*.txt) into a constant ScreenImage
// in C++, or previews the picture on a terminal. The source format is described in
// screens/art/README.md.
//
//   mkscreen SOURCE OUTPUT.cpp NAME   writes `const ScreenImage NAME` into OUTPUT.cpp
//   mkscreen --preview SOURCE         prints the picture with 16-colour SGR codes (UTF-8)
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/vga_palette.h"

namespace {

// The grid size is repeated as literals in the header bytes WriteCpp emits and in the error texts
// that name 80 cells and 25 rows, so a new size has to be carried there as well.
constexpr int kColumns = 80;
constexpr int kRows = 25;

// Both arrays run row by row, with the cell at row * kColumns + column, both counted from 0. A
// glyph is a code page 437 code; an attribute is background * 16 + foreground.
struct Picture {
  std::array<std::uint8_t, kColumns * kRows> glyphs{};
  std::array<std::uint8_t, kColumns * kRows> attributes{};
};

[[noreturn]] void Fail(const std::string& where, int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", where.c_str(), line, message.c_str());
  std::exit(1);
}

// Decodes UTF-8; nullopt for a malformed sequence.
std::optional<std::vector<char32_t>> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of bytes that follow: 0xE2 >> 4 is 14, so two. A
    // continuation byte in lead position matches no pattern and gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    // Rejects a sequence cut off by the end of the text before its missing bytes are read.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
    // The mask keeps the lead's payload bits, and each following byte adds six more: E2 96 88
    // gives 0x2, then 0x96, then 0x2588, the full block.
    char32_t ch = extra == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      ch = (ch << 6) | (next & 0x3F);
    }
    out.push_back(ch);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// One layer row: the cells between the opening and the closing '|'.
std::vector<char32_t> LayerRow(const std::string& where, int lineNumber, const std::string& line) {
  auto decoded = DecodeUtf8(line);
  if (!decoded) Fail(where, lineNumber, "not valid UTF-8");
  std::vector<char32_t>& cells = *decoded;
  // The size test comes first so that a lone '|' cannot pass as both borders. Sizes here count
  // characters, not bytes.
  if (cells.size() < 2 || cells.front() != U'|' || cells.back() != U'|') {
    Fail(where, lineNumber, "a layer row starts and ends with '|'");
  }
  cells.erase(cells.begin());
  cells.pop_back();
  if (static_cast<int>(cells.size()) != kColumns) {
    Fail(where, lineNumber, "a layer row holds 80 cells, this one " + std::to_string(cells.size()));
  }
  return cells;
}

// Works in two passes: the first collects the key and the rows of both layers, the second turns
// them into cells. Colour keys are looked up only in the second, so [colours] may also come after
// [paint].
Picture ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, 0, "cannot open");
  enum class Section { None, Colours, Glyphs, Paint } section = Section::None;
  std::map<char32_t, std::uint8_t> key;
  std::vector<std::vector<char32_t>> glyphRows, paintRows;
  std::vector<int> paintLines;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // The file is read in binary, so a CR LF ending leaves a CR that would hide the closing '|'
    // and spoil the section names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // This runs in every section, so '#' cannot be defined as a colour key. Layer rows start with
    // '|' and are not affected.
    if (line.empty() || line[0] == '#') continue;
    if (line == "[colours]") { section = Section::Colours; continue; }
    if (line == "[glyphs]") { section = Section::Glyphs; continue; }
    if (line == "[paint]") { section = Section::Paint; continue; }
    switch (section) {
      case Section::None:
        Fail(path, lineNumber, "text before the first section");
      case Section::Colours: {
        // "<key> <foreground 0-15> <background 0-7>  any comment"
        auto decoded = DecodeUtf8(line);
        if (!decoded || decoded->size() < 2 || (*decoded)[1] != U' ') {
          Fail(path, lineNumber, "a colour line is: key character, foreground, background");
        }
        std::istringstream fields(line.substr(line.size() - (decoded->size() - 1)));
        int foreground = -1, background = -1;
        fields >> foreground >> background;
        if (!fields || foreground < 0 || foreground > 15 || background < 0 || background > 7) {
          Fail(path, lineNumber, "foreground 0-15 and background 0-7 (no blink)");
        }
        // The first definition stays and a second one ends the run. Foreground 14 on background 1
        // is stored as 0x1E; a background of at most 7 keeps bit 7 clear.
        if (!key.emplace((*decoded)[0], static_cast<std::uint8_t>(background * 16 + foreground)).second) {
          Fail(path, lineNumber, "colour key defined twice");
        }
        break;
      }
      case Section::Glyphs:
        glyphRows.push_back(LayerRow(path, lineNumber, line));
        break;
      case Section::Paint:
        paintRows.push_back(LayerRow(path, lineNumber, line));
        // Kept so that an undefined key, found only after the whole file is read, can still be
        // reported at its own line.
        paintLines.push_back(lineNumber);
        break;
    }
  }
  // The loops below index both layers without further checks, so the row counts must be exact
  // here.
  if (glyphRows.size() != kRows) Fail(path, lineNumber, "[glyphs] needs 25 rows, found " + std::to_string(glyphRows.size()));
  if (paintRows.size() != kRows) Fail(path, lineNumber, "[paint] needs 25 rows, found " + std::to_string(paintRows.size()));

  Picture picture;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int cell = row * kColumns + column;
      char32_t glyph = glyphRows[row][column];
      auto code = UnicodeToCp437(glyph);
      if (!code) {
        Fail(path, 0, "glyph row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) +
                          ": not a code page 437 character");
      }
      picture.glyphs[cell] = *code;
      auto colour = key.find(paintRows[row][column]);
      if (colour == key.end()) {
        Fail(path, paintLines[row], "column " + std::to_string(column + 1) + ": colour key not defined");
      }
      picture.attributes[cell] = colour->second;
    }
  }
  return picture;
}

void WriteCpp(const Picture& picture, const std::string& source, const std::string& output, const std::string& name) {
  std::ostringstream out;
  out << "// Generated by tools/mkscreen from " << source << "; edit the picture there.\n"
      << "#include \"screens/screen_image.h\"\n\n"
      << "extern const ScreenImage " << name << ";\n"
      << "const ScreenImage " << name << " = {\n    {80, 0, 25, 0, 0xA0, 0x0F},\n    {";
  char hex[8];
  // Each cell is written as its glyph, then its attribute, eight cells to a line.
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    out << (cell % 8 == 0 ? "\n        " : " ");
    std::snprintf(hex, sizeof hex, "0x%02X,", picture.glyphs[cell]);
    out << hex << ' ';
    std::snprintf(hex, sizeof hex, "0x%02X,", picture.attributes[cell]);
    out << hex;
  }
  out << "\n    }};\n";
  // Write only when the text changed, so an unchanged picture does not rebuild anything.
  std::ifstream old(output, std::ios::binary);
  std::stringstream previous;
  previous << old.rdbuf();
  // A missing output file leaves the stream failed, so the new text is then written without
  // relying on the comparison.
  if (old && previous.str() == out.str()) return;
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file) Fail(output, 0, "cannot write");
}

void Preview(const Picture& picture) {
  std::string out;
  for (int row = 0; row < kRows; ++row) {
    // No attribute equals -1, so each row sets its colours afresh after the reset that ended the
    // row before.
    int last = -1;
    for (int column = 0; column < kColumns; ++column) {
      const int cell = row * kColumns + column;
      const int attr = picture.attributes[cell];
      if (attr != last) {
        const int fg = DosToAnsi16(attr & 15), bg = DosToAnsi16((attr >> 4) & 7);
        // Foregrounds 0-7 become codes 30-37 and 8-15 become 90-97, so 12 gives 94. The leading 0
        // clears the previous cell's colours.
        out += "\x1b[0;" + std::to_string(fg < 8 ? 30 + fg : 82 + fg) + ";" + std::to_string(40 + bg) + "m";
        last = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(picture.glyphs[cell]));
    }
    out += "\x1b[0m";
    // No line break follows the last row, which would scroll a 25-line terminal and lose the top
    // row.
    if (row + 1 < kRows) out += "\r\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--preview") {
    Preview(ReadPicture(argv[2]));
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkscreen SOURCE OUTPUT.cpp NAME | mkscreen --preview SOURCE\n");
    return 2;
  }
  // The source is read and checked in full first, so a faulty picture ends the run before the
  // output file is touched.
  WriteCpp(ReadPicture(argv[1]), argv[1], argv[2], argv[3]);
  return 0;
}
