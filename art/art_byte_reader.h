// A cursor over a file's bytes for the art readers: every read says whether the bytes were
// there, so a reader stops at the end instead of reading past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class ArtByteReader {
 public:
  explicit ArtByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Left() const { return bytes_.size() - offset_; }
  bool AtEnd() const { return offset_ >= bytes_.size(); }
  bool Byte(std::uint8_t& out) {
    if (AtEnd()) return false;
    out = bytes_[offset_++];
    return true;
  }
  bool WordLe(std::uint16_t& out) {
    if (Left() < 2) return false;
    out = static_cast<std::uint16_t>(bytes_[offset_] | bytes_[offset_ + 1] << 8);
    offset_ += 2;
    return true;
  }
  bool LongBe(std::uint32_t& out) {
    if (Left() < 4) return false;
    out = std::uint32_t{bytes_[offset_]} << 24 | std::uint32_t{bytes_[offset_ + 1]} << 16 |
          std::uint32_t{bytes_[offset_ + 2]} << 8 | bytes_[offset_ + 3];
    offset_ += 4;
    return true;
  }
  // The next `count` bytes, or an empty span (and nothing taken) when fewer are left.
  std::span<const std::uint8_t> Take(std::size_t count) {
    if (Left() < count) return {};
    const auto out = bytes_.subspan(offset_, count);
    offset_ += count;
    return out;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};
