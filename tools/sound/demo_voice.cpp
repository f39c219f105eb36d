// The demo greeting as a VOC file: every block of it written by our own writer. The chimes
// are bells made of three decaying partials; the words come from tools/sound/zulk_hello.u8.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/voc_decoder.h"
#include "tools/sound/demo_sound.h"
#include "tools/sound/voc_writer.h"

namespace {

// Composes the greeting as one chain of VOC blocks. Bells mixes the chimes as doubles, Unsigned8
// or Signed16 turns them into sample bytes, and VocWriter appends the blocks in call order, so the
// order of the chain is the order of playback. The speech goes in unchanged and must already be
// 8-bit at kRateHz.
constexpr double kPi = 3.14159265358979323846;
constexpr int kRateHz = 11111;  // time constant 166, exact

struct Strike {
  double startSeconds;
  double frequencyHz;
  double level;
};

// Bell strikes mixed into `seconds` of sound, full scale 1.
std::vector<double> Bells(double seconds, std::initializer_list<Strike> strikes) {
  const auto count = static_cast<std::size_t>(seconds * kRateHz);
  std::vector<double> mix(count, 0.0);
  for (const Strike& s : strikes) {
    for (std::size_t i = static_cast<std::size_t>(s.startSeconds * kRateHz); i < count; ++i) {
      const double t = static_cast<double>(i) / kRateHz - s.startSeconds;
      // A 4 ms rise, about 44 samples, avoids a click at the strike. The higher partials below
      // decay faster, as in a real bell.
      const double attack = std::min(1.0, t / 0.004);
      mix[i] += s.level * attack *
                (std::exp(-t / 0.35) * std::sin(2 * kPi * s.frequencyHz * t) +
                 0.5 * std::exp(-t / 0.18) * std::sin(2 * kPi * 2.76 * s.frequencyHz * t) +
                 0.25 * std::exp(-t / 0.08) * std::sin(2 * kPi * 5.4 * s.frequencyHz * t));
    }
  }
  return mix;
}

// Silence maps to 128. The range 1..255 is symmetric about it, so a level of 1.27 or more clips at
// 255 and -1.27 or less at 1.
std::vector<std::uint8_t> Unsigned8(const std::vector<double>& mix) {
  std::vector<std::uint8_t> samples;
  for (double value : mix) {
    samples.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(128.0 + 100.0 * value, 1.0, 255.0))));
  }
  return samples;
}

// The factor 25600 is 100 * 256, which matches the loudness of Unsigned8. Bytes go out low first;
// the unsigned cast keeps the two's complement pattern, so -1 becomes FF FF.
std::vector<std::uint8_t> Signed16(const std::vector<double>& mix) {
  std::vector<std::uint8_t> bytes;
  for (double value : mix) {
    const auto sample = static_cast<std::uint16_t>(std::lround(std::clamp(25600.0 * value, -32767.0, 32767.0)));
    bytes.push_back(static_cast<std::uint8_t>(sample));
    bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
  }
  return bytes;
}

// Cuts off the fraction: 0.1 s gives 1111 frames. The result must fit 16 bits, which is a little
// under 5.9 s.
std::uint16_t Frames(double seconds) { return static_cast<std::uint16_t>(seconds * kRateHz); }

}  // namespace

std::vector<std::uint8_t> ComposeDemoVoice(std::span<const std::uint8_t> speech) {
  const std::uint8_t rate = VocTimeConstant(kRateHz);
  const auto opening = Unsigned8(Bells(0.7, {{0.0, 659.3, 0.5}, {0.18, 880.0, 0.45}}));
  const auto answer = Unsigned8(Bells(0.7, {{0.0, 784.0, 0.45}, {0.18, 1046.5, 0.4}}));
  const auto tick = Unsigned8(Bells(0.16, {{0.0, 1318.5, 0.3}}));
  const auto chord = Signed16(Bells(1.4, {{0.0, 440.0, 0.3}, {0.05, 554.4, 0.25}, {0.1, 659.3, 0.25}}));
  // Silence lengths and the repeat count are stored less one: 1111 frames are passed as 1110, and
  // RepeatStart(2) plays the tick three times. NewSound takes the rate in Hz, not the time
  // constant.
  return VocWriter(0x0114)
      .Text("ZULK Ansi Viewer demo sound - made with our own tools")
      .Sound(rate, VocCodec::Unsigned8, opening)
      .Silence(Frames(0.1) - 1, rate)
      .Marker(1)
      .Sound(rate, VocCodec::Unsigned8, speech)
      .Silence(Frames(0.15) - 1, rate)
      .Marker(2)
      .Sound(rate, VocCodec::Adpcm4, EncodeCreativeAdpcm(AdpcmPacking::FourBit, answer))
      .RepeatStart(2)
      .Sound(rate, VocCodec::Unsigned8, tick)
      .RepeatEnd()
      .NewSound(kRateHz, 16, 1, VocCodec::Signed16, chord)
      .Terminator()
      .Bytes();
}
