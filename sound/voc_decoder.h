// The Creative Voice File's data blocks turned into signed 16-bit frames, pulled a buffer at
// a time. Reads only inside the span it is given, whatever the bytes hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sound/creative_adpcm.h"

// Block types of the format.
namespace VocBlock {
constexpr std::uint8_t Terminator = 0, SoundData = 1, SoundContinue = 2, Silence = 3, Marker = 4, Text = 5,
                       RepeatStart = 6, RepeatEnd = 7, Extended = 8, NewSoundData = 9;
}  // namespace VocBlock

// Sample codes of type 1, 8 and 9 blocks.
namespace VocCodec {
constexpr std::uint16_t Unsigned8 = 0, Adpcm4 = 1, Adpcm3 = 2, Adpcm2 = 3, Signed16 = 4, ALaw = 6, MuLaw = 7;
}  // namespace VocCodec

// The header every file starts with.
constexpr std::size_t kVocHeaderBytes = 26;

// Rate of a one-byte time constant (types 1 and 3), and of a type 8 block.
double VocRateOfTimeConstant(std::uint8_t timeConstant);
double VocRateOfExtended(std::uint16_t timeConstant16, int channels);

struct VocFormat {
  int rateHz = 0;
  int channels = 1;
  bool operator==(const VocFormat&) const = default;
};

class VocDecoder {
 public:
  // `blocks` runs from the first data block to the end of the loaded file.
  explicit VocDecoder(std::span<const std::uint8_t> blocks);

  // Format of the frames the next Render gives; walks forward to the next sound if needed.
  // Silence before the first sound block comes in that block's format; a file with silence
  // but no sound takes the first silence's rate, one with neither is 10000 Hz mono.
  VocFormat Format();

  // Writes up to `frames` interleaved frames and returns how many; 0 only at the end. Stops
  // early where the format changes and before a marker block once it has written frames,
  // so each call passes at most one marker, at the start of what it wrote.
  std::size_t Render(std::int16_t* out, std::size_t frames);

  // The marker value passed by the last Render (0: none).
  std::uint16_t TakeMarker();

  bool Ended();

 private:
  enum class RunKind { None, Silence, Unsigned8, Signed16, ALaw, MuLaw, Adpcm };
  struct Run {
    RunKind kind = RunKind::None;
    std::size_t pos = 0;  // next byte of the data
    std::size_t end = 0;
    std::size_t silentFrames = 0;
    int codeIndex = 0;  // next code within the ADPCM byte at pos
    bool referencePending = false;
  };
  struct Loop {
    std::size_t bodyPos;
    std::uint16_t repeatsLeft;
    bool endless;
    std::uint64_t runsAtStart;
  };

  // Moves to the next run holding frames; false at the end of the output.
  bool Advance();
  // One block; false ends the output.
  bool ReadBlock();
  // The format of the first sound block from here on, walked on a copy; none if no sound follows.
  std::optional<VocFormat> FirstSoundFormat() const;
  bool StartSound(std::uint16_t codec, VocFormat format, std::size_t pos, std::size_t end);
  bool ContinueSound(std::size_t pos, std::size_t end);
  // Makes `run` the current one, counted in runsStarted_ when it holds frames.
  void BeginRun(const Run& run);
  std::size_t RunFramesLeft() const;
  std::int16_t NextSample();

  std::span<const std::uint8_t> data_;
  std::size_t next_ = 0;  // offset of the next block header
  bool ended_ = false;
  bool lastBlockCut_ = false;  // the block just read ran past the data: nothing follows
  bool haveFormat_ = false;
  VocFormat format_{10000, 1};
  RunKind soundKind_ = RunKind::None;  // codec of the latest sound block, for type 2
  Run run_;
  CreativeAdpcm adpcm_{AdpcmPacking::FourBit};

  bool extendedPending_ = false;
  std::uint16_t extendedCodec_ = 0;
  VocFormat extendedFormat_;

  std::uint16_t pendingMarker_ = 0;  // read, not yet passed to the caller (0: none)
  std::uint16_t passedMarker_ = 0;

  std::vector<Loop> loops_;
  int ignoredLoopDepth_ = 0;
  std::uint64_t runsStarted_ = 0;  // runs with frames so far: a repeat pass without any made no sound
  bool probing_ = false;           // a copy walking ahead for FirstSoundFormat: silence makes no run
};
