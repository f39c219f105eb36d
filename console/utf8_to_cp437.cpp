// The survey that tells a UTF-8 copy of code page 437 art from the
// real thing, and the conversion back.
#include "console/utf8_to_cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/cp437.h"

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

// Codes the text reader, the text console or the ANSI driver act on instead of showing.
constexpr bool ActedOn(std::uint8_t code) {
  return code == 0x07 || code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0D || code == 0x1A || code == 0x1B;
}

using ReverseEntry = std::pair<char32_t, std::uint8_t>;

// Every glyph of the table with its code, sorted by character, for a binary search. The
// blank that 00h shows as is left out: a blank is 20h.
const std::array<ReverseEntry, 255>& ReverseTable() {
  static const std::array<ReverseEntry, 255> table = [] {
    std::array<ReverseEntry, 255> entries{};
    for (int code = 1; code < 256; ++code) {
      entries[static_cast<std::size_t>(code - 1)] = {kCp437ToUnicode[static_cast<std::size_t>(code)],
                                                     static_cast<std::uint8_t>(code)};
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  return table;
}

}  // namespace

std::optional<std::uint8_t> Cp437ForCharacter(char32_t ch) {
  if (ch < 0x80) return static_cast<std::uint8_t>(ch);
  const auto& table = ReverseTable();
  const auto found = std::lower_bound(table.begin(), table.end(), ReverseEntry{ch, 0});
  if (found != table.end() && found->first == ch && !ActedOn(found->second)) return found->second;
  // Variants other tables use for the same glyphs.
  const std::optional<std::uint8_t> variant = UnicodeToCp437(ch);
  if (variant && !ActedOn(*variant)) return variant;
  return std::nullopt;
}

void Utf8Survey::Feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) {
    if (!valid_) return;
    char32_t ch = 0;
    bool retry = false;
    switch (decoder_.Take(byte, ch, retry)) {
      case Utf8Decoder::Step::NeedMore:
        break;
      case Utf8Decoder::Step::Malformed:
        valid_ = false;
        break;
      case Utf8Decoder::Step::Character:
        if (ch >= 0x80) {
          ++nonAscii_;
          if (ch == kByteOrderMark || Cp437ForCharacter(ch)) ++inRepertoire_;
        }
        break;
    }
  }
}

bool Utf8Survey::IsCp437Text() const {
  return valid_ && !decoder_.InsideSequence() && nonAscii_ > 0 && inRepertoire_ * 2 > nonAscii_;
}

std::size_t Utf8ToCp437Stream::Convert(std::span<const std::uint8_t> in, std::uint8_t* out, bool last) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t ch = 0;
    bool retry = false;
    switch (decoder_.Take(in[i], ch, retry)) {
      case Utf8Decoder::Step::NeedMore:
        break;
      case Utf8Decoder::Step::Malformed:
        out[written++] = '?';
        if (retry) --i;
        break;
      case Utf8Decoder::Step::Character:
        if (ch != kByteOrderMark) out[written++] = Cp437ForCharacter(ch).value_or('?');
        break;
    }
  }
  if (last && decoder_.InsideSequence()) {
    decoder_.Reset();
    out[written++] = '?';
  }
  return written;
}
