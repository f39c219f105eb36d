// Writes Creative Voice Files block by block, including the blocks and codecs other tools do
// not write (silence, markers, repeats, ADPCM), for the demo sound and the decoder's tests.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sound/creative_adpcm.h"

// The one-byte time constant of a rate (types 1 and 3), and the 16-bit one of a type 8 block.
std::uint8_t VocTimeConstant(int rateHz);
std::uint16_t VocTimeConstant16(int rateHz, int channels);

// 8-bit unsigned samples packed as Creative ADPCM: the first sample goes out as the block's
// reference byte, each following one as the code that lands nearest to it.
std::vector<std::uint8_t> EncodeCreativeAdpcm(AdpcmPacking packing, std::span<const std::uint8_t> samples);

class VocWriter {
 public:
  // The header: signature, data offset, version (minor byte first) and its check word.
  // Bytes between the header and `dataOffset` are zero.
  explicit VocWriter(std::uint16_t version = 0x010A, std::uint16_t dataOffset = 26);

  VocWriter& Sound(std::uint8_t timeConstant, std::uint8_t codec, std::span<const std::uint8_t> data);
  VocWriter& Continue(std::span<const std::uint8_t> data);
  VocWriter& Silence(std::uint16_t period, std::uint8_t timeConstant);  // period + 1 frames
  VocWriter& Marker(std::uint16_t value);
  VocWriter& Text(std::string_view text);
  VocWriter& RepeatStart(std::uint16_t count);  // the body plays count + 1 times; 0xFFFF: endless
  VocWriter& RepeatEnd();
  VocWriter& Extended(std::uint16_t timeConstant16, std::uint8_t codec, std::uint8_t mode);
  VocWriter& NewSound(std::uint32_t rateHz, std::uint8_t bits, std::uint8_t channels, std::uint16_t codec,
                      std::span<const std::uint8_t> data);
  // Any block, with its length from the body (or `statedLength` when given).
  VocWriter& Block(std::uint8_t type, std::span<const std::uint8_t> body, std::int64_t statedLength = -1);
  VocWriter& Terminator();
  VocWriter& Raw(std::span<const std::uint8_t> bytes);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};
