// UTF-8 files of art and text turned into code page 437 before the ANSI driver or the text
// viewer sees them. A survey decides whether a file is such a copy: strictly valid UTF-8
// (no overlong forms, surrogates or cut-off sequences), with characters outside ASCII, most
// of them in code page 437's repertoire. Code page 437 art almost never passes: its block
// and line characters (B0h-DFh) are lead bytes that a second block character cannot follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/utf8.h"

// The code page 437 byte for a character as the viewers may show it: ASCII as itself,
// control codes included, and the glyphs of 01h-1Fh, 7Fh and 80h-FFh. The glyphs of the
// codes the writers act on (BEL, BS, TAB, LF, CR, Ctrl-Z, ESC) have none, so a converted
// file can never move the cursor, end early or start an escape sequence where its UTF-8
// showed a picture.
std::optional<std::uint8_t> Cp437ForCharacter(char32_t ch);

// Counts a file's characters block by block; blocks may cut a sequence anywhere.
class Utf8Survey {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  // True when all bytes fed were valid UTF-8 with at least one character outside ASCII and
  // more than half of those in code page 437's repertoire. A byte order mark counts as one.
  bool IsCp437Text() const;
  // A malformed sequence was seen: nothing fed later can change the answer.
  bool Rejected() const { return !valid_; }

 private:
  Utf8Decoder decoder_;
  bool valid_ = true;
  std::uint64_t nonAscii_ = 0, inRepertoire_ = 0;
};

// Converts UTF-8 to code page 437 block by block: each character becomes its byte, others
// "?"; a byte order mark is dropped; a malformed sequence is one "?".
class Utf8ToCp437Stream {
 public:
  // Writes at most `in.size() + 3` bytes to `out` and returns how many. `last` flushes a
  // sequence cut off by the end of the input as "?".
  std::size_t Convert(std::span<const std::uint8_t> in, std::uint8_t* out, bool last);
  void Reset() { decoder_.Reset(); }

 private:
  Utf8Decoder decoder_;
};
