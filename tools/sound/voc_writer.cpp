// VOC writing: little-endian fields, 24-bit block lengths, and a greedy Creative ADPCM coder
// that searches the decoder's own steps.
#include "tools/sound/voc_writer.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Builds VOC files in memory and packs samples as Creative ADPCM. The VocWriter constructor writes
// the file header, and the block methods then lay out a body and hand it to Block, which adds type
// and length; Terminator and Raw append bytes without that frame. Each call returns the writer, so
// calls can be chained, and their order is the order in the file. PutWord writes only the low 16
// bits, so a wider value needs two calls.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::uint8_t> head, std::span<const std::uint8_t> tail) {
  std::vector<std::uint8_t> body(head);
  body.insert(body.end(), tail.begin(), tail.end());
  return body;
}

}  // namespace

// The byte is 256 minus the sample time in microseconds: 11111 Hz gives 256 - 90 = 166. Rates
// below about 3900 Hz do not fit.
std::uint8_t VocTimeConstant(int rateHz) { return static_cast<std::uint8_t>(256 - std::lround(1000000.0 / rateHz)); }

// The finer form counts 1/256 microseconds over all channels together: 22050 Hz stereo gives 65536
// - 5805 = 59731.
std::uint16_t VocTimeConstant16(int rateHz, int channels) {
  return static_cast<std::uint16_t>(65536 - std::lround(256000000.0 / (channels * rateHz)));
}

// The first sample is stored as it is and sets the coder's start value. Each later sample gets the
// code whose decoded value comes closest, judged one sample at a time without looking ahead. Empty
// input gives empty output.
std::vector<std::uint8_t> EncodeCreativeAdpcm(AdpcmPacking packing, std::span<const std::uint8_t> samples) {
  std::vector<std::uint8_t> out;
  if (samples.empty()) {
    return out;
  }
  out.push_back(samples[0]);
  CreativeAdpcm coder(packing);
  coder.Reset(samples[0]);
  const int perByte = AdpcmCodesPerByte(packing);
  const int codeCount = packing == AdpcmPacking::FourBit ? 16 : packing == AdpcmPacking::ThreeBit ? 8 : 4;
  std::uint8_t byte = 0;
  int index = 0;
  std::uint8_t target = samples[0];
  // Runs on past the last sample until the byte is full, aiming at that sample again. In 4-bit
  // packing 4 samples give the start byte, three codes and one filler code: 3 bytes.
  for (std::size_t i = 1; i < samples.size() || index != 0; ++i) {
    if (i < samples.size()) {
      target = samples[i];
    }
    int best = 0;
    int bestError = 1 << 30;
    for (int code = 0; code < codeCount; ++code) {
      // That code has only two bits in the byte and is stored shifted right by one. An odd code
      // would lose its low bit, and the decoder would then follow a different path from this
      // coder.
      if (packing == AdpcmPacking::ThreeBit && index == 2 && (code & 1)) {
        continue;  // the third code of a byte has no lowest bit
      }
      const int error = std::abs(coder.Peek(static_cast<std::uint8_t>(code)) - target);
      // On a tie the lower code wins.
      if (error < bestError) {
        best = code;
        bestError = error;
      }
    }
    // Moves the coder to the value a decoder will reach, not to the true sample, so the next
    // choice makes up for this one's error instead of adding to it.
    coder.Decode(static_cast<std::uint8_t>(best));
    switch (packing) {
      case AdpcmPacking::FourBit:
        byte = static_cast<std::uint8_t>(byte | best << (index == 0 ? 4 : 0));
        break;
      case AdpcmPacking::ThreeBit:
        // The codes take bits 7-5, 4-2 and 1-0: 5, 3 and 6 give 101 011 11, or AF.
        byte = static_cast<std::uint8_t>(byte | (index == 0 ? best << 5 : index == 1 ? best << 2 : best >> 1));
        break;
      case AdpcmPacking::TwoBit:
        byte = static_cast<std::uint8_t>(byte | best << (6 - 2 * index));
        break;
    }
    if (++index == perByte) {
      out.push_back(byte);
      byte = 0;
      index = 0;
    }
  }
  return out;
}

VocWriter::VocWriter(std::uint16_t version, std::uint16_t dataOffset) {
  const std::string signature = "Creative Voice File\x1A";
  bytes_.assign(signature.begin(), signature.end());
  PutWord(bytes_, dataOffset);
  PutWord(bytes_, version);
  // The check word that readers compare with the version: 0x0114 gives 0x111F.
  PutWord(bytes_, static_cast<std::uint16_t>(~version + 0x1234));
  // The signature and three words take 26 bytes. A larger offset is filled up with zeros so that
  // the first block starts where the header says.
  if (dataOffset > bytes_.size()) {
    bytes_.resize(dataOffset, 0);
  }
}

// A statedLength of 0 or more is written in place of the real size, while the body still goes out
// whole; a negative one means the body's own size. Only 24 bits are stored, low byte first: 7779
// becomes 63 1E 00.
VocWriter& VocWriter::Block(std::uint8_t type, std::span<const std::uint8_t> body, std::int64_t statedLength) {
  const std::uint32_t length =
      statedLength >= 0 ? static_cast<std::uint32_t>(statedLength) : static_cast<std::uint32_t>(body.size());
  bytes_.push_back(type);
  bytes_.push_back(static_cast<std::uint8_t>(length));
  bytes_.push_back(static_cast<std::uint8_t>(length >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(length >> 16));
  bytes_.insert(bytes_.end(), body.begin(), body.end());
  return *this;
}

VocWriter& VocWriter::Sound(std::uint8_t timeConstant, std::uint8_t codec, std::span<const std::uint8_t> data) {
  return Block(1, Concat({timeConstant, codec}, data));
}

VocWriter& VocWriter::Continue(std::span<const std::uint8_t> data) { return Block(2, data); }

// The period is stored as given, so the caller has to pass the number of frames less one.
VocWriter& VocWriter::Silence(std::uint16_t period, std::uint8_t timeConstant) {
  const std::uint8_t body[] = {static_cast<std::uint8_t>(period), static_cast<std::uint8_t>(period >> 8), timeConstant};
  return Block(3, body);
}

VocWriter& VocWriter::Marker(std::uint16_t value) {
  const std::uint8_t body[] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  return Block(4, body);
}

VocWriter& VocWriter::Text(std::string_view text) {
  std::vector<std::uint8_t> body(text.begin(), text.end());
  body.push_back(0);
  return Block(5, body);
}

// The count is also stored as given: it is the number of repeats after the first pass. RepeatEnd
// closes the section.
VocWriter& VocWriter::RepeatStart(std::uint16_t count) {
  const std::uint8_t body[] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
  return Block(6, body);
}

VocWriter& VocWriter::RepeatEnd() { return Block(7, {}); }

VocWriter& VocWriter::Extended(std::uint16_t timeConstant16, std::uint8_t codec, std::uint8_t mode) {
  const std::uint8_t body[] = {static_cast<std::uint8_t>(timeConstant16),
                               static_cast<std::uint8_t>(timeConstant16 >> 8), codec, mode};
  return Block(8, body);
}

// Unlike Sound, this holds the rate itself as 32 bits, low word first. With the four reserved zero
// bytes, 12 bytes stand before the samples, and they count towards the block length.
VocWriter& VocWriter::NewSound(std::uint32_t rateHz, std::uint8_t bits, std::uint8_t channels, std::uint16_t codec,
                               std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> body;
  PutWord(body, rateHz & 0xFFFF);
  PutWord(body, rateHz >> 16);
  body.push_back(bits);
  body.push_back(channels);
  PutWord(body, codec);
  body.insert(body.end(), 4, 0);
  body.insert(body.end(), data.begin(), data.end());
  return Block(9, body);
}

// A lone type byte 0: this block has no length field, so it cannot go through Block.
VocWriter& VocWriter::Terminator() {
  bytes_.push_back(0);
  return *this;
}

VocWriter& VocWriter::Raw(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
