// The VOC block walker and sample decoder. Blocks are read one at a time from a byte span;
// every field is read only after its bytes were found inside the span, a block whose stated
// length runs past the span plays what is there and ends the output, and unknown block types
// or codecs end the output.
#include "sound/voc_decoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Repeat starts nested deeper than this are only counted, which bounds the loops_ stack whatever
// the data holds.
constexpr std::size_t kMaxLoopDepth = 8;
// Inclusive: time constant 255 gives exactly this rate and still passes StartSound.
constexpr double kMaxRateHz = 1000000.0;

// Little-endian. The caller must already know that pos + 1 lies inside the data.
std::uint16_t Word(std::span<const std::uint8_t> data, std::size_t pos) {
  return static_cast<std::uint16_t>(data[pos] | data[pos + 1] << 8);
}

std::uint32_t DoubleWord(std::span<const std::uint8_t> data, std::size_t pos) {
  // Each byte is widened before its shift; as a promoted int, a high byte of 0x80 or more would
  // not fit after << 24.
  return static_cast<std::uint32_t>(data[pos]) | static_cast<std::uint32_t>(data[pos + 1]) << 8 |
         static_cast<std::uint32_t>(data[pos + 2]) << 16 | static_cast<std::uint32_t>(data[pos + 3]) << 24;
}

// G.711 expansions to 16 bits, as the telephone codecs define them.
std::int16_t ALawToLinear(std::uint8_t code) {
  // Undoes the alternate-bit inversion of stored A-law. A set sign bit means positive here: 0xD5
  // becomes 0x80 and decodes to 8, while 0x55 becomes 0 and decodes to -8.
  code ^= 0x55;
  int magnitude = (code & 0x0F) << 4;
  const int segment = (code & 0x70) >> 4;
  if (segment == 0) {
    magnitude += 8;
  } else {
    // Segment 1 starts at 0x108 = 264, one step of 16 above segment 0's last value of 248; each
    // later segment doubles the step.
    magnitude = (magnitude + 0x108) << (segment - 1);
  }
  return static_cast<std::int16_t>((code & 0x80) ? magnitude : -magnitude);
}

std::int16_t MuLawToLinear(std::uint8_t code) {
  // Mu-law is stored inverted, and the bias 0x84 added before the shift comes off again at the
  // end. So 0xFF gives 132 - 132 = 0, and 0x00 gives 132 - (252 << 7) = -32124.
  code = static_cast<std::uint8_t>(~code);
  int magnitude = ((code & 0x0F) << 3) + 0x84;
  magnitude <<= (code & 0x70) >> 4;
  return static_cast<std::int16_t>((code & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}

// Centres on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
std::int16_t FromUnsigned8(std::uint8_t sample) { return static_cast<std::int16_t>((sample - 128) * 256); }

int RoundRate(double rateHz) { return static_cast<int>(std::lround(rateHz)); }

}  // namespace

// The divisor runs from 1 to 256, so it cannot be zero; 156 gives 1000000 / 100 = 10000 Hz.
double VocRateOfTimeConstant(std::uint8_t timeConstant) { return 1000000.0 / (256 - timeConstant); }

// The constant counts the samples of all channels together, so dividing by the channels gives
// frames per second: 52736 is 20000 Hz in mono and 10000 Hz in stereo.
double VocRateOfExtended(std::uint16_t timeConstant16, int channels) {
  return 256000000.0 / (channels * (65536.0 - timeConstant16));
}

VocDecoder::VocDecoder(std::span<const std::uint8_t> blocks) : data_(blocks) {}

// Reads on to the next run with frames first, so after Render stopped short at a format change
// this already returns the new format.
VocFormat VocDecoder::Format() {
  Advance();
  return format_;
}

// Not a plain query: it may read blocks, and so pick up a marker or a new format, before it can
// answer.
bool VocDecoder::Ended() { return !Advance(); }

// Hands out a marker once; 0 means that none was passed since the last call.
std::uint16_t VocDecoder::TakeMarker() {
  const std::uint16_t marker = passedMarker_;
  passedMarker_ = 0;
  return marker;
}

// Returns fewer frames than asked at a marker, a format change or the end. When frames is above 0,
// only the end returns 0, because a successful Advance leaves at least one frame in the run.
std::size_t VocDecoder::Render(std::int16_t* out, std::size_t frames) {
  const bool more = Advance();
  // A marker counts as passed when the call after the one that met it begins. This comes before
  // the end check so that a marker behind the last sound is still delivered.
  if (pendingMarker_ != 0) {
    passedMarker_ = std::exchange(pendingMarker_, 0);
  }
  if (!more) {
    return 0;
  }
  // A copy, because Advance below can replace format_ while out is still laid out for these
  // channels.
  const VocFormat format = format_;
  std::size_t written = 0;
  while (written < frames) {
    const std::size_t left = RunFramesLeft();
    if (left == 0) {
      // Advance goes first because it sets the marker and format tested after it. With 300 frames
      // before a marker and 512 asked, this call returns 300 and the new run waits for the next
      // call.
      if (!Advance() || pendingMarker_ != 0 || !(format_ == format)) {
        break;
      }
      continue;
    }
    const std::size_t count = std::min(left, frames - written);
    std::int16_t* target = out + written * format.channels;
    if (run_.kind == RunKind::Silence) {
      std::fill_n(target, count * format.channels, std::int16_t{0});
      run_.silentFrames -= count;
    } else {
      // Samples are interleaved by channel. NextSample checks no bounds; count, capped by
      // RunFramesLeft, keeps it inside the run.
      for (std::size_t i = 0; i < count * format.channels; ++i) {
        target[i] = NextSample();
      }
    }
    written += count;
  }
  return written;
}

// Skips blocks that yield no frames, such as markers, texts and repeat bounds, until a run has at
// least one. The end is final: once ended_ is set, no block is read again.
bool VocDecoder::Advance() {
  while (!ended_ && RunFramesLeft() == 0) {
    if (!ReadBlock()) {
      ended_ = true;
      run_ = Run{};
    }
  }
  return !ended_;
}

// Counts whole frames only; the divisions drop a partial frame at a block's end. Seven bytes of
// 16-bit stereo make one frame, and the other three bytes are never played.
std::size_t VocDecoder::RunFramesLeft() const {
  const std::size_t bytes = run_.end > run_.pos ? run_.end - run_.pos : 0;
  const std::size_t channels = static_cast<std::size_t>(format_.channels);
  switch (run_.kind) {
    case RunKind::None:
      return 0;
    case RunKind::Silence:
      return run_.silentFrames;
    case RunKind::Unsigned8:
    case RunKind::ALaw:
    case RunKind::MuLaw:
      return bytes / channels;
    case RunKind::Signed16:
      return bytes / (2 * channels);
    case RunKind::Adpcm: {
      if (bytes == 0) {
        return 0;
      }
      const std::size_t perByte = static_cast<std::size_t>(AdpcmCodesPerByte(adpcm_.packing()));
      // The reference byte is one sample, the others hold perByte codes each. Five bytes of 4-bit
      // codes give 1 + 4 * 2 = 9 samples with a reference pending, or 5 * 2 - 1 = 9 when one code
      // of the first byte is already used.
      const std::size_t samples = run_.referencePending ? 1 + (bytes - 1) * perByte
                                                        : bytes * perByte - static_cast<std::size_t>(run_.codeIndex);
      return samples / channels;
    }
  }
  return 0;
}

std::int16_t VocDecoder::NextSample() {
  switch (run_.kind) {
    case RunKind::Unsigned8:
      return FromUnsigned8(data_[run_.pos++]);
    case RunKind::ALaw:
      return ALawToLinear(data_[run_.pos++]);
    case RunKind::MuLaw:
      return MuLawToLinear(data_[run_.pos++]);
    case RunKind::Signed16: {
      const auto sample = static_cast<std::int16_t>(Word(data_, run_.pos));
      run_.pos += 2;
      return sample;
    }
    case RunKind::Adpcm: {
      if (run_.referencePending) {
        run_.referencePending = false;
        adpcm_.Reset(data_[run_.pos++]);
        return FromUnsigned8(adpcm_.reference());
      }
      const std::uint8_t code = AdpcmCode(adpcm_.packing(), data_[run_.pos], run_.codeIndex);
      // The position moves only after a byte's last code; RunFramesLeft relies on this when it
      // subtracts codeIndex.
      if (++run_.codeIndex == AdpcmCodesPerByte(adpcm_.packing())) {
        run_.codeIndex = 0;
        ++run_.pos;
      }
      return FromUnsigned8(adpcm_.Decode(code));
    }
    case RunKind::None:
    case RunKind::Silence:
      break;
  }
  return 0;
}

// Refusing a sound returns false, which ends the output through ReadBlock, and leaves the
// decoder's state as it was.
bool VocDecoder::StartSound(std::uint16_t codec, VocFormat format, std::size_t pos, std::size_t end) {
  // Channels can come straight from a file byte, and RunFramesLeft divides by them, so 0 must be
  // refused here.
  if (format.rateHz <= 0 || format.rateHz > kMaxRateHz || format.channels < 1 || format.channels > 2) {
    return false;
  }
  Run run;
  run.pos = pos;
  run.end = end;
  switch (codec) {
    case VocCodec::Unsigned8:
      run.kind = RunKind::Unsigned8;
      break;
    case VocCodec::Signed16:
      run.kind = RunKind::Signed16;
      break;
    case VocCodec::ALaw:
      run.kind = RunKind::ALaw;
      break;
    case VocCodec::MuLaw:
      run.kind = RunKind::MuLaw;
      break;
    case VocCodec::Adpcm4:
    case VocCodec::Adpcm3:
    case VocCodec::Adpcm2:
      run.kind = RunKind::Adpcm;
      run.referencePending = true;
      adpcm_ = CreativeAdpcm(codec == VocCodec::Adpcm4   ? AdpcmPacking::FourBit
                             : codec == VocCodec::Adpcm3 ? AdpcmPacking::ThreeBit
                                                         : AdpcmPacking::TwoBit);
      break;
    default:
      return false;  // 16-bit ADPCM, "Multi DAC" and anything unknown
  }
  // Must be set before BeginRun, which counts frames using format_.channels.
  format_ = format;
  haveFormat_ = true;
  // Outlives the run, so a continue block after a silence still knows its codec.
  soundKind_ = run.kind;
  BeginRun(run);
  return true;
}

bool VocDecoder::ContinueSound(std::size_t pos, std::size_t end) {
  if (soundKind_ == RunKind::None) {
    return false;  // nothing says what the bytes are
  }
  // The ADPCM state goes on from the block before; no reference byte here.
  BeginRun(Run{.kind = soundKind_, .pos = pos, .end = end});
  return true;
}

// Counts only runs that hold frames; RepeatEnd compares the counter to tell whether a pass
// produced any output.
void VocDecoder::BeginRun(const Run& run) {
  run_ = run;
  if (RunFramesLeft() > 0) {
    ++runsStarted_;
  }
}

// Reads ahead on a copy, so this decoder's position, loops and markers stay put. With probing_
// set, silence blocks return early instead of starting another probe, and loops without a sound
// are left after one pass.
std::optional<VocFormat> VocDecoder::FirstSoundFormat() const {
  VocDecoder probe = *this;
  probe.probing_ = true;
  while (probe.ReadBlock()) {
    if (probe.soundKind_ != RunKind::None) {
      return probe.format_;
    }
  }
  return std::nullopt;
}

// True means the block was handled, though it may have left no run; false ends the output.
bool VocDecoder::ReadBlock() {
  run_ = Run{};
  if (lastBlockCut_ || next_ >= data_.size()) {
    return false;
  }
  const std::uint8_t type = data_[next_];
  // The terminator is tested before a full header is required, since it may be a lone last byte.
  if (type == VocBlock::Terminator || data_.size() - next_ < 4) {
    return false;
  }
  const std::size_t length =
      data_[next_ + 1] | data_[next_ + 2] << 8 | static_cast<std::size_t>(data_[next_ + 3]) << 16;
  const std::size_t body = next_ + 4;
  std::size_t end = body + length;
  if (end > data_.size()) {
    end = data_.size();
    lastBlockCut_ = true;
  }
  // The bytes really present, which can be fewer than length; the cases below check this value.
  const std::size_t size = end - body;
  // Set before the switch, because RepeatStart stores it as the loop's first block and RepeatEnd
  // overwrites it to jump back.
  next_ = end;

  switch (type) {
    case VocBlock::SoundData: {
      if (size < 2) {
        return false;
      }
      // Packings 0-3 only: from 4 up a type 1 block holds "Multi DAC" data.
      if (extendedPending_) {
        // An extended block serves one sound block, whose own rate and codec bytes are then
        // skipped.
        extendedPending_ = false;
        return extendedCodec_ <= VocCodec::Adpcm2 && StartSound(extendedCodec_, extendedFormat_, body + 2, end);
      }
      const VocFormat format{RoundRate(VocRateOfTimeConstant(data_[body])), 1};
      return data_[body + 1] <= VocCodec::Adpcm2 && StartSound(data_[body + 1], format, body + 2, end);
    }
    case VocBlock::SoundContinue:
      return ContinueSound(body, end);
    case VocBlock::Silence: {
      if (size < 3) {
        return false;
      }
      if (probing_) {
        return true;  // no frames: a probe looks only for the sound
      }
      const double silenceRate = VocRateOfTimeConstant(data_[body + 2]);
      // The stored count is one less than the length, so 0 still means one frame.
      const double frames = Word(data_, body) + 1.0;
      if (!haveFormat_) {
        // The output opens at the first sound's format, so silence before it is timed in that.
        format_ = FirstSoundFormat().value_or(VocFormat{RoundRate(silenceRate), 1});
        haveFormat_ = true;
      }
      // Silence keeps the current format; its length is kept in time.
      const auto silentFrames = static_cast<std::size_t>(std::lround(frames * format_.rateHz / silenceRate));
      // A stored 999 at 10000 Hz lasts 0.1 s, which is 2205 frames in a 22050 Hz format. A length
      // that rounds to 0 starts no run, and Advance reads on.
      BeginRun(Run{.kind = RunKind::Silence, .silentFrames = silentFrames});
      return true;
    }
    case VocBlock::Marker: {
      if (size < 2) {
        return false;
      }
      // 0 would read as "output ended": the format reserves it, and it is not stored.
      if (const std::uint16_t marker = Word(data_, body); marker != 0) {
        // Replaces a marker that Render has not yet taken, so of several in a row the last one
        // counts.
        pendingMarker_ = marker;
      }
      return true;
    }
    case VocBlock::Text:
      return true;
    case VocBlock::RepeatStart: {
      if (size < 2) {
        return false;
      }
      const std::uint16_t count = Word(data_, body);
      if (loops_.size() >= kMaxLoopDepth) {
        // Counted so that the matching end is ignored too and does not close an outer loop; such a
        // body plays once.
        ++ignoredLoopDepth_;
      } else {
        loops_.push_back(Loop{next_, count, count == 0xFFFF, runsStarted_});
      }
      return true;
    }
    case VocBlock::RepeatEnd: {
      if (ignoredLoopDepth_ > 0) {
        --ignoredLoopDepth_;
        return true;
      }
      if (loops_.empty()) {
        return true;  // an end without a start
      }
      Loop& loop = loops_.back();
      // A pass that made no sound would repeat forever without producing a frame.
      const bool silentPass = runsStarted_ == loop.runsAtStart;
      // The count is of repeats after the first pass: 2 jumps back at 2 and at 1, then leaves at
      // 0, for three passes in all.
      if (!silentPass && (loop.endless || loop.repeatsLeft > 0)) {
        if (!loop.endless) {
          --loop.repeatsLeft;
        }
        loop.runsAtStart = runsStarted_;
        next_ = loop.bodyPos;
        // If this end block was itself cut short, the flag would stop the next ReadBlock although
        // there are blocks to replay.
        lastBlockCut_ = false;
      } else {
        loops_.pop_back();
      }
      return true;
    }
    case VocBlock::Extended: {
      if (size < 4) {
        return false;
      }
      // Stored as channels minus one: 0 is mono, 1 is stereo.
      const int channels = data_[body + 3] + 1;
      if (channels > 2) {
        return false;
      }
      // Makes no frames itself; the values wait for the next SoundData block, where StartSound
      // checks the rate.
      extendedPending_ = true;
      extendedCodec_ = data_[body + 2];
      extendedFormat_ = VocFormat{RoundRate(VocRateOfExtended(Word(data_, body), channels)), channels};
      return true;
    }
    case VocBlock::NewSoundData: {
      if (size < 12) {
        return false;
      }
      const std::uint32_t rate = DoubleWord(data_, body);
      if (rate == 0 || rate > kMaxRateHz) {
        return false;
      }
      // Byte 4 is not read: the codec alone decides the sample width. The sound starts after the
      // 12 header bytes.
      const VocFormat format{static_cast<int>(rate), data_[body + 5]};
      return StartSound(Word(data_, body + 6), format, body + 12, end);
    }
    default:
      return false;  // an unknown block type ends the output
  }
}
