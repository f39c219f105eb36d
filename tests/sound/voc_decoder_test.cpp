// The VOC decoder: every block type and codec, against sox where sox reads the block
// correctly, and against exact expectations for the blocks sox gets wrong or ignores.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "sound/voc_decoder.h"
#include "tests/sound/sound_test_files.h"
#include "tools/sound/voc_writer.h"

using namespace sound_test;

namespace {

// A wobbly 8-bit tone that stays off the 0 and 255 rails.
std::vector<std::uint8_t> Tone8(std::size_t count, double period = 23.0, double amplitude = 70.0) {
  std::vector<std::uint8_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i);
    // The two sines add up to at most 1.3 times the amplitude, so the default 70 stays within 128
    // plus or minus 91, that is 37 to 219. An amplitude of 100 could reach 258 and would wrap in
    // the cast to a byte.
    samples[i] = static_cast<std::uint8_t>(128 + std::lround(amplitude * std::sin(2 * M_PI * t / period) +
                                                             0.3 * amplitude * std::sin(2 * M_PI * t / 7.1)));
  }
  return samples;
}

// Takes a count of samples, not of bytes: 999 gives 1998 bytes, and 1000 used as stereo data make
// 500 frames. Each value goes out low byte first, so -2 (0xFFFE) becomes FE FF, the order
// ReadSigned16 also expects.
std::vector<std::uint8_t> Signed16Bytes(std::size_t samples) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < samples; ++i) {
    const auto value = static_cast<std::int16_t>(std::lround(20000 * std::sin(0.05 * static_cast<double>(i))));
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8));
  }
  return bytes;
}

// Each byte value once, in order, so the A-law and mu-law cases run through every code those
// codecs can meet.
std::vector<std::uint8_t> AllCodes() {
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

// One complete VOC file, header included, because sox needs the header and DecodeFile takes the
// data offset from it. The name goes into the failure trace.
struct SoxCase {
  const char* name;
  std::vector<std::uint8_t> file;
};

std::vector<SoxCase> SoxCases() {
  const auto tone = Tone8(3001);
  const auto codes = AllCodes();
  // The tone has an odd 3001 samples, so the stereo case takes the first 3000 to fill 1500 whole
  // frames. Its Sound block carries 0 as time constant and codec, since the Extended block before
  // it supplies the real ones. NewSoundSigned16Mono and NoTerminator leave the terminator out, so
  // the end of the data has to end the sound as well.
  return {
      {"Unsigned8Mono", VocWriter().Sound(VocTimeConstant(11025), VocCodec::Unsigned8, tone).Terminator().Bytes()},
      {"Unsigned8StereoExtended", VocWriter()
                                      .Extended(VocTimeConstant16(22050, 2), VocCodec::Unsigned8, 1)
                                      .Sound(0, 0, std::span(tone).first(3000))
                                      .Terminator()
                                      .Bytes()},
      {"NewSoundUnsigned8", VocWriter(0x0114).NewSound(16000, 8, 1, VocCodec::Unsigned8, tone).Terminator().Bytes()},
      {"NewSoundSigned16Mono",
       VocWriter(0x0114).NewSound(44100, 16, 1, VocCodec::Signed16, Signed16Bytes(999)).Bytes()},
      {"NewSoundSigned16Stereo",
       VocWriter(0x0114).NewSound(22050, 16, 2, VocCodec::Signed16, Signed16Bytes(1000)).Terminator().Bytes()},
      {"NewSoundALaw", VocWriter(0x0114).NewSound(8000, 8, 1, VocCodec::ALaw, codes).Terminator().Bytes()},
      {"NewSoundMuLaw", VocWriter(0x0114).NewSound(8000, 8, 1, VocCodec::MuLaw, codes).Terminator().Bytes()},
      {"Adpcm4", VocWriter()
                     .Sound(VocTimeConstant(8000), VocCodec::Adpcm4, EncodeCreativeAdpcm(AdpcmPacking::FourBit, tone))
                     .Terminator()
                     .Bytes()},
      {"Adpcm3", VocWriter()
                     .Sound(VocTimeConstant(8000), VocCodec::Adpcm3, EncodeCreativeAdpcm(AdpcmPacking::ThreeBit, tone))
                     .Terminator()
                     .Bytes()},
      {"Adpcm2", VocWriter()
                     .Sound(VocTimeConstant(8000), VocCodec::Adpcm2, EncodeCreativeAdpcm(AdpcmPacking::TwoBit, tone))
                     .Terminator()
                     .Bytes()},
      {"ContinuationAndText", VocWriter()
                                  .Sound(VocTimeConstant(10000), 0, std::span(tone).first(1000))
                                  .Text("between the blocks")
                                  .Continue(std::span(tone).subspan(1000))
                                  .Terminator()
                                  .Bytes()},
      {"AdpcmContinuation",
       [&] {
         // The packed stream is cut at byte 700 and goes on in a continuation block. That block
         // has no reference byte of its own, so the decoder must carry its ADPCM state across the
         // boundary to match sox.
         const auto packed = EncodeCreativeAdpcm(AdpcmPacking::FourBit, tone);
         return VocWriter()
             .Sound(VocTimeConstant(8000), VocCodec::Adpcm4, std::span(packed).first(700))
             .Continue(std::span(packed).subspan(700))
             .Terminator()
             .Bytes();
       }()},
      {"NoTerminator", VocWriter().Sound(VocTimeConstant(10000), 0, tone).Bytes()},
      {"DataOffsetBeyondTheHeader", VocWriter(0x010A, 300).Sound(VocTimeConstant(10000), 0, tone).Terminator().Bytes()},
  };
}

}  // namespace

// Each file goes through both decoders and the interleaved samples must be identical, with no
// tolerance for rounding.
TEST(VocDecoderAgainstSox, SameSamplesAsSoxForEveryBlockItReads) {
  if (!HaveSox()) {
    GTEST_SKIP() << "sox is not installed";
  }
  for (const SoxCase& c : SoxCases()) {
    SCOPED_TRACE(c.name);
    const auto expected = SoxDecode(c.file);
    ASSERT_TRUE(expected.has_value());
    // Without this, two decoders that both gave nothing would compare equal and the case would
    // pass.
    ASSERT_FALSE(expected->empty());
    const auto ours = DecodeFile(c.file);
    // The sizes are compared first, and fatally, so that a wrong length shows up as two numbers
    // and not as a dump of two long vectors.
    ASSERT_EQ(ours.size(), expected->size());
    EXPECT_EQ(ours, *expected);
  }
}

// The other direction: here sox lays out the file, so the decoder is also tried on input that
// VocWriter had no part in. Sox then decodes its own file to give the expected samples.
TEST(VocDecoderAgainstSox, FilesSoxWritesDecodeAlike) {
  if (!HaveSox()) {
    GTEST_SKIP() << "sox is not installed";
  }
  struct Made {
    const char* name;
    const char* soxOutputOptions;
  };
  const Made cases[] = {
      {"Unsigned8Mono", "-r 10000 -c 1 -b 8 -e unsigned-integer"},
      {"Unsigned8Stereo", "-r 22050 -c 2 -b 8 -e unsigned-integer"},
      {"Signed16Mono", "-r 11025 -c 1 -b 16 -e signed-integer"},
      {"Signed16Stereo", "-r 44100 -c 2 -b 16 -e signed-integer"},
  };
  for (const Made& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    const std::string voc = dir.File("made.voc");
    // The null input (-n) makes synth the source of the sound, 0.3 s of it, which is 3000 frames
    // at 10000 Hz. -D turns dithering off, so no random noise gets into the samples.
    ASSERT_EQ(RunQuietly(std::string("sox -D -V0 -n ") + c.soxOutputOptions + " " + voc +
                         " synth 0.3 sine 300 sine 1210 vol 0.7"),
              0);
    const auto file = ReadBytes(voc);
    const auto expected = SoxDecode(file);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(DecodeFile(file), *expected);
  }
}

TEST(VocDecoderFormat, RatesAndChannelsOfEachSoundBlock) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    VocFormat format;
  };
  // Four data bytes are enough for one whole frame in the widest format here, 16-bit stereo.
  const std::uint8_t two[] = {0x80, 0x80, 0x80, 0x80};
  // A time constant gives 1000000 / (256 - tc): 156 makes 10000 Hz, and 211 makes 1000000 / 45 =
  // 22222 Hz. The Extended block's 16-bit one gives 256000000 / (65536 - tc), shared among the
  // channels: 0xCE00 leaves 12800, so 20000, or 10000 Hz for each of two. With no sound at all the
  // decoder still has to name a usable format, 10000 Hz mono.
  const Case cases[] = {
      {"TimeConstant156", VocWriter().Sound(156, 0, two).Bytes(), {10000, 1}},
      {"TimeConstant211", VocWriter().Sound(211, 0, two).Bytes(), {22222, 1}},
      {"ExtendedStereo", VocWriter().Extended(0xCE00, 0, 1).Sound(0, 0, two).Bytes(), {10000, 2}},
      {"ExtendedMono", VocWriter().Extended(VocTimeConstant16(44100, 1), 0, 0).Sound(0, 0, two).Bytes(), {44100, 1}},
      {"NewSound", VocWriter().NewSound(48000, 16, 2, VocCodec::Signed16, two).Bytes(), {48000, 2}},
      {"NothingToPlay", VocWriter().Terminator().Bytes(), {10000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is 26 bytes long, so the span starts at the first block. The format must be known
    // before the first Render, because a caller needs it to interpret what Render writes.
    VocDecoder decoder(std::span<const std::uint8_t>(c.file).subspan(26));
    EXPECT_EQ(decoder.Format(), c.format);
  }
}

TEST(VocDecoderBlocks, SilenceIsItsPeriodPlusOneFramesAtTheDataRate) {
  const auto tone = Tone8(100);
  // Silence at the data's own rate, and at half of it (kept in time: half the frames again).
  const auto file = VocWriter().Sound(156, 0, tone).Silence(999, 156).Silence(99, 56).Sound(156, 0, tone).Bytes();
  const auto samples = DecodeFile(file);
  // This has to be fatal: the iterators below reach to sample 1300 and would run past the end of a
  // shorter result.
  ASSERT_EQ(samples.size(), 100u + 1000u + 200u + 100u);
  EXPECT_EQ(std::vector<std::int16_t>(samples.begin(), samples.begin() + 100), Widened(tone));
  EXPECT_TRUE(std::all_of(samples.begin() + 100, samples.begin() + 1300, [](std::int16_t s) { return s == 0; }));
  EXPECT_EQ(std::vector<std::int16_t>(samples.begin() + 1300, samples.end()), Widened(tone));
}

TEST(VocDecoderBlocks, SilenceBeforeTheFirstSoundComesInThatSoundsFormat) {
  // 400 frames at 4000 Hz are 0.1 s: 2205 frames at 22050 Hz, 1600 at 16000 Hz.
  const auto tone = Tone8(300);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    VocFormat format;
    // Counted in frames at the sound's rate, not at the silence's own rate, and not yet multiplied
    // by the channels.
    std::size_t silentFrames;
    std::vector<std::uint8_t> sound;  // the samples after the silence
  };
  // The decoder has to look past markers, further silences and a repeat start to find the format
  // of the coming sound. In the stereo case two silences of 200 frames at 4000 Hz add up to 0.1 s,
  // or 1600 frames at 16000 Hz. With no sound to follow, the 50 silent frames come out at 10000 Hz
  // mono.
  const Case cases[] = {
      {"Mono22050",
       VocWriter().Silence(399, VocTimeConstant(4000)).NewSound(22050, 8, 1, 0, tone).Bytes(),
       {22050, 1},
       2205,
       tone},
      {"StereoAfterMarkerAndTwoSilences",
       VocWriter()
           .Marker(7)
           .Silence(199, VocTimeConstant(4000))
           .Silence(199, VocTimeConstant(4000))
           .Extended(VocTimeConstant16(16000, 2), 0, 1)
           .Sound(0, 0, tone)
           .Bytes(),
       {16000, 2},
       1600,
       tone},
      {"SoundInsideARepeat",
       VocWriter()
           .Silence(399, VocTimeConstant(4000))
           .RepeatStart(0)
           .NewSound(22050, 8, 1, 0, tone)
           .RepeatEnd()
           .Bytes(),
       {22050, 1},
       2205,
       tone},
      {"SilenceAlone", VocWriter().Silence(49, 156).Bytes(), {10000, 1}, 50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This decoder is asked for its format before anything is rendered, so the format of the later
    // sound must already hold for the silence. DecodeFile below starts again with a decoder of its
    // own.
    VocDecoder decoder(std::span<const std::uint8_t>(c.file).subspan(26));
    EXPECT_EQ(decoder.Format(), c.format);
    const auto samples = DecodeFile(c.file);
    // Samples are interleaved, so 1600 silent stereo frames are 3200 zeros.
    const std::size_t silent = c.silentFrames * static_cast<std::size_t>(c.format.channels);
    ASSERT_EQ(samples.size(), silent + c.sound.size());
    EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(silent),
                            [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(std::vector<std::int16_t>(samples.begin() + static_cast<std::ptrdiff_t>(silent), samples.end()),
              Widened(c.sound));
  }
}

TEST(VocDecoderBlocks, RepeatsPlayTheBodyCountPlusOneTimes) {
  const std::uint8_t a[] = {10, 20, 30};
  const std::uint8_t b[] = {40};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> expected;
  };
  // In the nested case each of the two outer passes plays 40 and then the inner body twice, 7
  // samples a pass and 14 in all; the inner count must therefore start afresh on the second pass.
  // The last case repeats a body with no frames in it endlessly: the decoder has to give up on the
  // loop and go on to the 40 behind it, or Render would not return.
  const Case cases[] = {
      {"Once", VocWriter().RepeatStart(0).Sound(156, 0, a).RepeatEnd().Sound(156, 0, b).Bytes(), {10, 20, 30, 40}},
      {"ThreeTimes",
       VocWriter().RepeatStart(2).Sound(156, 0, a).RepeatEnd().Sound(156, 0, b).Bytes(),
       {10, 20, 30, 10, 20, 30, 10, 20, 30, 40}},
      {"Nested",
       VocWriter().RepeatStart(1).Sound(156, 0, b).RepeatStart(1).Sound(156, 0, a).RepeatEnd().RepeatEnd().Bytes(),
       {40, 10, 20, 30, 10, 20, 30, 40, 10, 20, 30, 10, 20, 30}},
      {"EndWithoutStartIsIgnored", VocWriter().Sound(156, 0, a).RepeatEnd().Sound(156, 0, b).Bytes(), {10, 20, 30, 40}},
      {"StartWithoutEndPlaysOnce", VocWriter().RepeatStart(5).Sound(156, 0, a).Bytes(), {10, 20, 30}},
      {"SilentEndlessBodyDoesNotHang",
       VocWriter().RepeatStart(0xFFFF).Marker(3).RepeatEnd().Sound(156, 0, b).Bytes(),
       {40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeFile(c.file), Widened(c.expected));
  }
}

TEST(VocDecoderBlocks, EndlessRepeatNeverEnds) {
  const std::uint8_t a[] = {1, 2, 3, 4, 5};
  const auto file = VocWriter().RepeatStart(0xFFFF).Sound(156, 0, a).RepeatEnd().Bytes();
  // The limit of 100000 frames is what stops DecodeAll here, since Render keeps delivering.
  const auto samples = DecodeAll(std::span<const std::uint8_t>(file).subspan(26), 64, 100000);
  ASSERT_GE(samples.size(), 100000u);
  // The body is 5 samples long, so sample 99999 falls on index 4, the value 5, widened to (5 -
  // 128) * 256 = -31488. A sample lost or doubled at a loop boundary would shift this position.
  EXPECT_EQ(samples[99999], Widened(a)[99999 % 5]);
}

// Render stops before a marker that lies behind frames it has already written, and passes it at
// the start of the next call. The caller therefore takes the marker right after Render and ties it
// to the frame count from before that call.
TEST(VocDecoderBlocks, MarkersArePassedAtTheirPlaceAndZeroIsNot) {
  const auto tone = Tone8(50);
  const auto file =
      VocWriter().Marker(7).Sound(156, 0, tone).Marker(0).Marker(0x1234).Sound(156, 0, tone).Marker(9).Bytes();
  VocDecoder decoder(std::span<const std::uint8_t>(file).subspan(26));
  // Room for far more than the 100 frames in the file, so a short return comes from the decoder
  // and not from a full buffer.
  std::int16_t buffer[1000];
  std::vector<std::pair<std::size_t, std::uint16_t>> seen;  // frame count, marker
  std::size_t total = 0;
  for (;;) {
    const std::size_t got = decoder.Render(buffer, 1000);
    // Zero means that no marker was passed, which is why Marker(0) cannot be reported. The check
    // comes before the test for the end, because marker 9 arrives with a Render that gives no
    // frames, and before total grows, so that 0x1234 is noted at 50.
    if (const std::uint16_t marker = decoder.TakeMarker()) {
      seen.emplace_back(total, marker);
    }
    if (got == 0) {
      break;
    }
    total += got;
  }
  const std::vector<std::pair<std::size_t, std::uint16_t>> expected = {{0, 7}, {50, 0x1234}, {100, 9}};
  EXPECT_EQ(seen, expected);
}

// A single Render call must not mix two formats. It returns 300 of the 1000 frames asked for, and
// Format then describes what comes next, so callers have to ask for it before each Render as
// DecodeAll does. The second block's 300 bytes make 150 stereo frames.
TEST(VocDecoderBlocks, RenderStopsWhereTheFormatChanges) {
  const auto tone = Tone8(300);
  const auto file = VocWriter().Sound(156, 0, tone).NewSound(22050, 8, 2, 0, tone).Bytes();
  VocDecoder decoder(std::span<const std::uint8_t>(file).subspan(26));
  std::int16_t buffer[2000];
  EXPECT_EQ(decoder.Format(), (VocFormat{10000, 1}));
  EXPECT_EQ(decoder.Render(buffer, 1000), 300u);
  EXPECT_EQ(decoder.Format(), (VocFormat{22050, 2}));
  EXPECT_EQ(decoder.Render(buffer, 1000), 150u);
  EXPECT_EQ(decoder.Render(buffer, 1000), 0u);
}

TEST(VocDecoderBlocks, AdpcmBlocksEachStartWithAReferenceByte) {
  // Two type 1 blocks: the second one's first byte is a plain sample again.
  const std::uint8_t first[] = {200, 0x00};
  // Zero codes leave the level where it is, so each block gives its reference byte and two equal
  // samples. Were the second block taken as a continuation, 60 would be read as two more codes,
  // and 7 samples would come out instead of 6.
  const std::uint8_t second[] = {60, 0x00};
  const auto file = VocWriter().Sound(156, VocCodec::Adpcm4, first).Sound(156, VocCodec::Adpcm4, second).Bytes();
  EXPECT_EQ(DecodeFile(file), Widened(std::vector<std::uint8_t>{200, 200, 200, 60, 60, 60}));
}

TEST(VocDecoderEnds, CleanlyOnWhatItCannotPlay) {
  const auto tone = Tone8(40);
  // Cut to length, these make fields that are too short: 1 byte of a 2-byte sound header, 2 of 3
  // for silence, 3 of 4 for the extended block, 6 of 12 for the new sound header, and 3 of a
  // 4-byte block header.
  const std::uint8_t someBytes[] = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::size_t frames;
  };
  // Most cases begin with 40 good frames, and a count of exactly 40 shows that these were kept and
  // that playback ended at the bad block instead of skipping to the tone behind it. An offset of 0
  // makes the decoder take the file header for blocks, and 26 in a file without blocks leaves it
  // an empty span.
  const Case cases[] = {
      {"Terminator", VocWriter().Sound(156, 0, tone).Terminator().Sound(156, 0, tone).Bytes(), 40},
      {"UnknownBlockType", VocWriter().Sound(156, 0, tone).Block(10, someBytes).Sound(156, 0, tone).Bytes(), 40},
      {"MultiDacCodec", VocWriter().Sound(156, 0, tone).Sound(156, 4, tone).Bytes(), 40},
      {"Adpcm16Codec", VocWriter().Sound(156, 0, tone).NewSound(8000, 4, 1, 0x200, tone).Bytes(), 40},
      {"NewSoundWithoutRate", VocWriter().Sound(156, 0, tone).NewSound(0, 8, 1, 0, tone).Bytes(), 40},
      {"NewSoundWithThreeChannels", VocWriter().Sound(156, 0, tone).NewSound(8000, 8, 3, 0, tone).Bytes(), 40},
      {"ContinuationWithoutSound", VocWriter().Continue(tone).Sound(156, 0, tone).Bytes(), 0},
      {"ShortSoundHeader", VocWriter().Sound(156, 0, tone).Block(1, std::span(someBytes).first(1)).Bytes(), 40},
      {"ShortSilence", VocWriter().Sound(156, 0, tone).Block(3, std::span(someBytes).first(2)).Bytes(), 40},
      {"ShortExtended", VocWriter().Sound(156, 0, tone).Block(8, std::span(someBytes).first(3)).Bytes(), 40},
      {"ShortNewSound", VocWriter().Sound(156, 0, tone).Block(9, std::span(someBytes).first(6)).Bytes(), 40},
      {"HalfABlockHeader", VocWriter().Sound(156, 0, tone).Raw(std::span(someBytes).first(3)).Bytes(), 40},
      {"HeaderBytesAsBlocks", VocWriter(0x010A, 0).Sound(156, 0, tone).Bytes(), 0},
      {"OffsetPastTheEnd", VocWriter(0x010A, 26).Bytes(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeFile(c.file).size(), c.frames);
  }
}

TEST(VocDecoderEnds, ABlockRunningPastTheDataPlaysWhatIsThere) {
  const auto tone = Tone8(100);
  // The second block claims 1000 data bytes; 100 are there.
  std::vector<std::uint8_t> body = {156, 0};
  body.insert(body.end(), tone.begin(), tone.end());
  const auto file = VocWriter().Sound(156, 0, tone).Block(1, body, 1002).Bytes();
  const auto samples = DecodeFile(file);
  EXPECT_EQ(samples.size(), 200u);
  // A 16-bit stereo block cut in the middle of a frame plays only whole frames.
  const auto wide = Signed16Bytes(10);
  std::vector<std::uint8_t> cut = VocWriter().NewSound(8000, 16, 2, VocCodec::Signed16, wide).Bytes();
  // Byte 26 is the block's type and 27 the lowest byte of its length, which was 12 + 20 = 32.
  cut[27] = 200;  // stated length far beyond the file
  cut.erase(cut.end() - 3, cut.end());
  EXPECT_EQ(DecodeFile(cut).size(), 8u);
}

TEST(VocDecoderEnds, NeverReadsOutsideItsSpan) {
  // Every prefix of a file that uses every block type: the decoder is handed exactly that
  // many bytes in a buffer of their own, so a read past them trips the sanitizers and the
  // vector's own bounds.
  const auto tone = Tone8(64);
  const auto file = VocWriter(0x0114)
                        .Text("hello")
                        .Marker(5)
                        .RepeatStart(1)
                        .Sound(156, VocCodec::Adpcm3, EncodeCreativeAdpcm(AdpcmPacking::ThreeBit, tone))
                        .Continue(std::span(tone).first(9))
                        .RepeatEnd()
                        .Silence(30, 156)
                        .Extended(0xCE00, 0, 1)
                        .Sound(0, 0, tone)
                        .NewSound(8000, 16, 2, VocCodec::Signed16, Signed16Bytes(33))
                        .NewSound(8000, 8, 1, VocCodec::MuLaw, tone)
                        .Terminator()
                        .Bytes();
  const std::size_t full = DecodeFile(file).size();
  EXPECT_GT(full, 0u);
  // Starts with an empty prefix and ends with the complete block stream, so the cut falls once at
  // each position, inside headers as well as inside data.
  for (std::size_t length = 26; length <= file.size(); ++length) {
    const std::vector<std::uint8_t> prefix(file.begin() + 26, file.begin() + static_cast<std::ptrdiff_t>(length));
    const auto samples = DecodeAll(prefix, 50);
    // This limits how much comes out, not what it is. The count is in samples, and the length in
    // the message names the prefix that failed.
    EXPECT_LE(samples.size(), full + 64) << length;
  }
}

TEST(VocDecoderEnds, RandomBlockStreamsStayInBoundsAndTerminate) {
  // Block types biased to the known ones, lengths and fields at random. Each input lives in a
  // buffer of its own size, so the sanitizers see any read past it; every walk either ends or
  // (with an endless repeat) keeps producing frames.
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The upper half is used because the low bits of such a generator repeat after a short period.
    return seed >> 16;
  };
  for (int round = 0; round < 3000; ++round) {
    // Up to 299 bytes, and sometimes none at all.
    std::vector<std::uint8_t> bytes(next() % 300);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>(next());
      if (next() % 8 == 0) {
        // Gives 0 to 10: the block types 0 to 9 and one unknown type.
        bytes[i] = static_cast<std::uint8_t>(next() % 11);  // often a block type
      }
    }
    VocDecoder decoder(bytes);
    std::int16_t buffer[2 * 97];
    std::size_t frames = 0;
    // The cap on calls is needed because a random stream may hold an endless repeat, which would
    // keep this loop going.
    for (int call = 0; call < 200; ++call) {
      const VocFormat format = decoder.Format();
      ASSERT_GE(format.channels, 1);
      // Checked before Render, since the buffer holds 97 frames of at most two channels and a
      // third would overrun it.
      ASSERT_LE(format.channels, 2);
      const std::size_t got = decoder.Render(buffer, 97);
      ASSERT_LE(got, 97u);
      frames += got;
      if (got == 0) {
        break;
      }
    }
    EXPECT_LE(frames, 200u * 97u);
  }
}
