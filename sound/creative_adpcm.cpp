// Creative ADPCM decoding. Each code is a sign bit and a magnitude; the magnitude is scaled
// by the step of the current level (plus half a step above level 0), and the level adapts:
// magnitude 0 steps down, the largest magnitudes step up.
#include "sound/creative_adpcm.h"

#include <algorithm>

namespace {

struct PackingRules {
  int codeBits;
  int topLevel;
  int stepUpFrom;  // magnitudes from this one up raise the level
};

PackingRules RulesOf(AdpcmPacking packing) {
  switch (packing) {
    case AdpcmPacking::FourBit:
      return {4, 3, 5};
    case AdpcmPacking::ThreeBit:
      return {3, 4, 3};
    case AdpcmPacking::TwoBit:
      return {2, 5, 1};
  }
  return {4, 3, 5};
}

// The change a magnitude makes at a level.
int StepChange(AdpcmPacking packing, int level, int magnitude) {
  if (level == 0) {
    return magnitude;
  }
  // The 2.6-bit coder's top level steps by 10 rather than 16.
  if (packing == AdpcmPacking::ThreeBit && level == 4) {
    return 5 * (2 * magnitude + 1);
  }
  return (2 * magnitude + 1) << (level - 1);
}

}  // namespace

int AdpcmCodesPerByte(AdpcmPacking packing) {
  switch (packing) {
    case AdpcmPacking::FourBit:
      return 2;
    case AdpcmPacking::ThreeBit:
      return 3;
    case AdpcmPacking::TwoBit:
      return 4;
  }
  return 2;
}

std::uint8_t AdpcmCode(AdpcmPacking packing, std::uint8_t byte, int index) {
  switch (packing) {
    case AdpcmPacking::FourBit:
      return static_cast<std::uint8_t>(index == 0 ? byte >> 4 : byte & 0x0F);
    case AdpcmPacking::ThreeBit:
      if (index == 0) {
        return static_cast<std::uint8_t>((byte >> 5) & 0x07);
      }
      if (index == 1) {
        return static_cast<std::uint8_t>((byte >> 2) & 0x07);
      }
      return static_cast<std::uint8_t>((byte & 0x03) << 1);
    case AdpcmPacking::TwoBit:
      return static_cast<std::uint8_t>((byte >> (6 - 2 * index)) & 0x03);
  }
  return 0;
}

std::uint8_t CreativeAdpcm::Peek(std::uint8_t code) const {
  const PackingRules rules = RulesOf(packing_);
  const int signBit = 1 << (rules.codeBits - 1);
  const int magnitude = code & (signBit - 1);
  const int change = StepChange(packing_, level_, magnitude);
  const int next = (code & signBit) ? reference_ - change : reference_ + change;
  return static_cast<std::uint8_t>(std::clamp(next, 0, 255));
}

std::uint8_t CreativeAdpcm::Decode(std::uint8_t code) {
  const PackingRules rules = RulesOf(packing_);
  const int magnitude = code & ((1 << (rules.codeBits - 1)) - 1);
  reference_ = Peek(code);
  if (magnitude == 0) {
    level_ = std::max(level_ - 1, 0);
  } else if (magnitude >= rules.stepUpFrom) {
    level_ = std::min(level_ + 1, rules.topLevel);
  }
  return reference_;
}
