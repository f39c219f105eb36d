// The three kinds of art the comparisons run on, made here at any size: mixed art (what a
// pack's screens hold: colour runs, blocks and shades, cursor moves, a little text), plain
// text, and dense colour changes (a new colour every cell).
#pragma once

#include <cstddef>
#include <string>

namespace bench_inputs {

// A small fixed-seed generator so every run measures the same bytes.
class Lcg {
 public:
  unsigned Next(unsigned bound) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 16) % bound;
  }

 private:
  unsigned state_ = 1993;
};

inline void AppendSgr(std::string& out, int a, int b) {
  out += "\x1b[";
  out += std::to_string(a);
  out += ';';
  out += std::to_string(b);
  out += 'm';
}

// Rows of 79 cells ended by CR LF: runs of 2-12 cells in one colour of blocks, shades and
// letters, a cursor-forward skip now and then, and a text line every eighth row.
inline std::string MixedArt(std::size_t bytes) {
  static const char kGlyphs[] = "\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde\xfe";
  Lcg random;
  std::string out = "\x1b[0m\x1b[2J";
  int row = 0;
  while (out.size() < bytes) {
    if (row % 8 == 7) {
      out += "\x1b[0;1;37m  -=[ the skyline of velmarch, drawn in blocks and shades for the pack ]=-";
    } else {
      int column = 0;
      while (column < 79) {
        const int run = std::min(79 - column, 2 + static_cast<int>(random.Next(11)));
        if (random.Next(9) == 0) {
          out += "\x1b[" + std::to_string(run) + "C";
        } else {
          AppendSgr(out, random.Next(2), 30 + static_cast<int>(random.Next(8)));
          if (random.Next(3) == 0)
            AppendSgr(out, 40 + static_cast<int>(random.Next(8)), 30 + static_cast<int>(random.Next(8)));
          const char glyph = kGlyphs[random.Next(sizeof kGlyphs - 1)];
          out.append(static_cast<std::size_t>(run), glyph);
        }
        column += run;
      }
    }
    out += "\r\n";
    ++row;
  }
  return out;
}

inline std::string PlainText(std::size_t bytes) {
  static const char* const kWords[] = {"the",     "pack", "holds", "art",  "from", "twelve",
                                       "artists", "and",  "a",     "tune", "by",   "velmarch"};
  Lcg random;
  std::string out;
  std::size_t lineStart = 0;
  while (out.size() < bytes) {
    const char* word = kWords[random.Next(12)];
    if (out.size() - lineStart + std::char_traits<char>::length(word) + 1 > 76) {
      out += "\r\n";
      lineStart = out.size();
    }
    out += word;
    out += ' ';
  }
  return out;
}

inline std::string DenseColour(std::size_t bytes) {
  Lcg random;
  std::string out = "\x1b[2J";
  int column = 0;
  while (out.size() < bytes) {
    AppendSgr(out, 40 + static_cast<int>(random.Next(8)), 30 + static_cast<int>(random.Next(8)));
    out += '\xdc';
    if (++column == 79) {
      out += "\r\n";
      column = 0;
    }
  }
  return out;
}

}  // namespace bench_inputs
