// Creative's 8-bit ADPCM packings as the Sound Blaster DSP decodes them: 4-bit, "2.6-bit"
// (three codes a byte) and 2-bit codes that step an 8-bit reference value up or down.
#pragma once

#include <cstdint>

enum class AdpcmPacking { FourBit, ThreeBit, TwoBit };

// Codes in one byte, first code in the highest bits.
int AdpcmCodesPerByte(AdpcmPacking packing);
// Code `index` (0-based) of `byte`. The 2.6-bit packing's third code has only two bits in the
// byte; it is read as a three-bit code whose lowest bit is 0.
std::uint8_t AdpcmCode(AdpcmPacking packing, std::uint8_t byte, int index);

// Decoder state: the last output sample and the step level.
class CreativeAdpcm {
 public:
  explicit CreativeAdpcm(AdpcmPacking packing) : packing_(packing) {}

  // A block's first byte is a plain sample: it is output as is and restarts the adaptation.
  void Reset(std::uint8_t referenceSample) {
    reference_ = referenceSample;
    level_ = 0;
  }
  // Applies one code and returns the new 8-bit unsigned sample.
  std::uint8_t Decode(std::uint8_t code);

  // What Decode(code) would give, without changing the state (the encoder's search).
  std::uint8_t Peek(std::uint8_t code) const;

  AdpcmPacking packing() const { return packing_; }
  std::uint8_t reference() const { return reference_; }
  int level() const { return level_; }

 private:
  AdpcmPacking packing_;
  std::uint8_t reference_ = 0x80;
  int level_ = 0;
};
