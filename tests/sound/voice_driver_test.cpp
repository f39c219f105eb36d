// The software voice driver through its entry point, playing into SDL's disk driver: the
// initialise results, the status word's life, markers, stopping, the speaker and format
// changes between blocks.
#include "sound/voice_driver.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sound/audio_output.h"
#include "sound/voc_decoder.h"
#include "tests/sound/sound_device_env.h"
#include "tests/sound/sound_test_files.h"
#include "tools/sound/voc_writer.h"

using namespace sound_test;

namespace {

// The closing Ctrl-Z byte is the old DOS end-of-text mark; the LfLinesNoCtrlZ case below shows
// that a file without it is accepted too.
const std::string kDriverFile = "ZV CT-VOICE 1\r\ndevice=\r\nbuffer_frames=256\r\n\x1A";

// Only a view: the string must outlive its use, which is why the fixture passes its own image_
// member.
std::span<const std::uint8_t> Image(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class VoiceDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDiskAudio(disk_.File("out.raw"));
    eventFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }
  void TearDown() override {
    // Terminate goes first, while the descriptor, the status word and the voice bytes handed to
    // the driver still exist.
    Call(VoiceFunction::Terminate);
    close(eventFd_);
  }

  // The ax field carries the argument in and the result out, as with a register, so the return
  // value is read from the same call record.
  std::uint16_t Call(std::uint16_t function, std::uint16_t ax = 0) {
    VoiceDriverCall call;
    call.function = function;
    call.ax = ax;
    SoftwareVoiceDriver(Image(image_), call);
    return call.ax;
  }
  void Ready() {
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_EQ(Call(VoiceFunction::Initialise), VoiceInitResult::Ready);
    VoiceDriverCall call;
    call.function = VoiceFunction::SetStatusAddress;
    call.statusWord = &status_;
    call.statusEventFd = eventFd_;
    SoftwareVoiceDriver(Image(image_), call);
    Call(VoiceFunction::Speaker, 1);
  }
  void Start(const std::vector<std::uint8_t>& voc) {
    // Callers pass temporaries, but playback goes on after this returns, so the bytes are kept in
    // the fixture for as long as the sound may be read.
    voc_ = voc;
    VoiceDriverCall call;
    call.function = VoiceFunction::StartOutput;
    // Skips the 26-byte VOC file header, so the driver is given the blocks alone; voc must hold at
    // least that much.
    call.data = voc_.data() + 26;
    call.dataEnd = voc_.data() + voc_.size();
    SoftwareVoiceDriver(Image(image_), call);
  }
  bool WaitForStatus(std::uint16_t value) {
    // The status is tested before each sleep of at most 10 ms, so a value set before the wait
    // began is still seen; it gives up after about five seconds.
    return WaitOnEventFd(eventFd_, [&] { return status_.load() == value; });
  }
  // Whole once the closes the driver left running are done.
  std::vector<std::int16_t> RawOutput() {
    FinishAudioCloses();
    return ReadSigned16(disk_.File("out.raw"));
  }
  std::vector<std::int16_t> Output() { return FromFirstSound(RawOutput()); }
  std::size_t OutputBytes() {
    std::error_code ignored;
    return static_cast<std::size_t>(std::filesystem::file_size(disk_.File("out.raw"), ignored));
  }
  // Sound that never ends goes out in real time, so the file stays small.
  void Paced() { UseDiskAudio(disk_.File("out.raw"), true); }

  ScratchDirectory disk_;
  std::string image_ = kDriverFile;
  std::atomic<std::uint16_t> status_{0};
  int eventFd_ = -1;
  std::vector<std::uint8_t> voc_;
};

// Values run from 20 to 219 and then start over. The first one widens to (20 - 128) * 256 =
// -27648, not zero, so FromFirstSound cuts nothing off a ramp, and no value reaches 255.
std::vector<std::uint8_t> Ramp(std::size_t count) {
  std::vector<std::uint8_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::uint8_t>(20 + i % 200);
  }
  return samples;
}

bool StartsWith(const std::vector<std::int16_t>& all, const std::vector<std::int16_t>& head) {
  // The size test must come first, because std::equal would read past the end of a shorter
  // capture. Extra samples after the head are allowed.
  return all.size() >= head.size() && std::equal(head.begin(), head.end(), all.begin());
}

}  // namespace

TEST_F(VoiceDriverTest, InitialiseResults) {
  struct Case {
    const char* name;
    std::string image;
    bool audio;
    std::uint16_t result;
  };
  // The foreign driver's text needs its explicit length of 13, as it ends in two zero bytes, and
  // it is split after \x34 because the C that follows would be read as another hex digit. An
  // unknown setting is accepted, while a bad value or a line without "=" is not.
  const Case cases[] = {
      {"OurFile", kDriverFile, true, VoiceInitResult::Ready},
      {"LfLinesNoCtrlZ", "ZV CT-VOICE 1\n# comment\nbuffer_frames=1024\nlater_setting=1\n", true,
       VoiceInitResult::Ready},
      {"AnotherVersion", "ZV CT-VOICE 2\r\n", true, VoiceInitResult::UnknownFile},
      {"SomeoneElsesDriver",
       std::string("\xE9\x12\x34"
                   "CT-VOICE\0\0",
                   13),
       true, VoiceInitResult::UnknownFile},
      {"Empty", "", true, VoiceInitResult::UnknownFile},
      {"BufferTooSmall", "ZV CT-VOICE 1\nbuffer_frames=16\n", true, VoiceInitResult::BadSetting},
      {"BufferNotANumber", "ZV CT-VOICE 1\nbuffer_frames=lots\n", true, VoiceInitResult::BadSetting},
      {"LineWithoutValue", "ZV CT-VOICE 1\ndevice\n", true, VoiceInitResult::BadSetting},
      {"NoAudioAtAll", kDriverFile, false, VoiceInitResult::NoOutput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.audio) {
      UseDiskAudio(disk_.File("out.raw"));
    } else {
      UseNoAudio();
    }
    image_ = c.image;
    EXPECT_EQ(Call(VoiceFunction::Initialise), c.result);
    // Also after a failed initialise, so each case starts from a terminated driver.
    Call(VoiceFunction::Terminate);
  }
}

TEST_F(VoiceDriverTest, PlaysTheBlocksAndClearsTheStatusAtTheEnd) {
  Ready();
  const auto ramp = Ramp(3000);
  Start(VocWriter().Sound(VocTimeConstant(11025), 0, ramp).Terminator().Bytes());
  EXPECT_TRUE(WaitForStatus(0));
  // Terminate precedes reading the capture, so that Output waits for the closes it may have left
  // running and sees the whole file.
  Call(VoiceFunction::Terminate);
  const auto out = Output();
  EXPECT_TRUE(StartsWith(out, Widened(ramp)));
  // One output sample per mono input sample, so everything from index 3000 on is what followed the
  // sound, and it must be silence.
  EXPECT_TRUE(std::all_of(out.begin() + 3000, out.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(VoiceDriverTest, StatusIsNonZeroWhenStartReturns) {
  Paced();
  Ready();
  // Long enough that the end cannot come first even on the fastest disk output.
  Start(VocWriter().RepeatStart(0xFFFF).Sound(156, 0, Ramp(100)).RepeatEnd().Bytes());
  // Read at once, without waiting: WaitForStatus(0) right after a Start means "ended" only if the
  // word is already non-zero here.
  EXPECT_NE(status_.load(), 0);
  Call(VoiceFunction::StopOutput);
  EXPECT_EQ(status_.load(), 0);
}

TEST_F(VoiceDriverTest, MarkerValueStaysInTheStatusWord) {
  Paced();
  Ready();
  Start(
      VocWriter().Sound(156, 0, Ramp(500)).Marker(42).RepeatStart(0xFFFF).Sound(156, 0, Ramp(50)).RepeatEnd().Bytes());
  // The marker comes after 500 samples, 50 ms at 10000 Hz. The endless repeat behind it keeps the
  // end of the data from clearing the word before the wait has seen 42.
  EXPECT_TRUE(WaitForStatus(42));
  Call(VoiceFunction::StopOutput);
  EXPECT_EQ(status_.load(), 0);
}

TEST_F(VoiceDriverTest, StopLeavesTheDataAlone) {
  Paced();
  Ready();
  Start(VocWriter().RepeatStart(0xFFFF).Sound(156, 0, Ramp(100)).RepeatEnd().Bytes());
  // Over 2048 bytes is more than 1024 mono samples, so the stop falls in the middle of playing.
  EXPECT_TRUE(WaitOnEventFd(eventFd_, [&] { return OutputBytes() > 2048; }));
  Call(VoiceFunction::StopOutput);
  EXPECT_EQ(status_.load(), 0);
  // Once stopped, the driver must not read the block: what it would play now is full scale.
  std::fill(voc_.begin() + 26 + 6, voc_.end(), 0xFF);
  Call(VoiceFunction::Terminate);
  const auto out = Output();
  // An empty capture would pass the count below without proving anything.
  EXPECT_FALSE(out.empty());
  // The fill skips the file header and the 6-byte repeat block, then overwrites all the rest with
  // 255, which widens to 127 * 256 = 32512. The ramp peaks at (219 - 128) * 256 = 23296, so a
  // sample of 32512 could not have come from the original data.
  EXPECT_EQ(std::count(out.begin(), out.end(), std::int16_t{127 * 256}), 0);
}

TEST_F(VoiceDriverTest, SpeakerOffPlaysSilenceAndStillEnds) {
  Ready();
  // Ready has just switched the speaker on, so this has to follow it.
  Call(VoiceFunction::Speaker, 0);
  Start(VocWriter().Sound(156, 0, Ramp(2000)).Bytes());
  EXPECT_TRUE(WaitForStatus(0));
  Call(VoiceFunction::Terminate);
  // The raw capture is needed here, since FromFirstSound would strip an all-zero file to nothing.
  // Its length shows that the muted samples were still played out.
  const auto out = RawOutput();
  EXPECT_GE(out.size(), 2000u);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(VoiceDriverTest, LaterBlocksInAnotherFormatAreConverted) {
  Ready();
  // Opened at the first block's 10000 Hz mono; the 20000 Hz stereo block comes out at half its
  // frames, each the mean of its two channels.
  std::vector<std::uint8_t> stereo;
  for (int i = 0; i < 400; ++i) {
    stereo.push_back(static_cast<std::uint8_t>(100 + i % 50));
    stereo.push_back(static_cast<std::uint8_t>(100 + i % 50 + 2));
  }
  const auto ramp = Ramp(300);
  Start(VocWriter().Sound(156, 0, ramp).NewSound(20000, 8, 2, 0, stereo).Terminator().Bytes());
  EXPECT_TRUE(WaitForStatus(0));
  Call(VoiceFunction::Terminate);
  auto expected = Widened(ramp);
  // Every second stereo frame is kept, 200 of the 400. A frame holds v and v + 2, whose mean is v
  // + 1: frame 0 has 100 and 102, giving (101 - 128) * 256 = -6912.
  for (int i = 0; i < 400; i += 2) {
    expected.push_back(static_cast<std::int16_t>((100 + i % 50 - 128 + 1) * 256));
  }
  EXPECT_TRUE(StartsWith(Output(), expected));
}

TEST_F(VoiceDriverTest, SixteenBitStereoPassesUnchanged) {
  Ready();
  // 3200 bytes are 800 frames of two 16-bit samples, hence 1600 samples out, the last at index
  // 1599. With both bytes 0x11, a sample is 0x1111 in either byte order.
  Start(VocWriter().NewSound(8000, 16, 2, VocCodec::Signed16, std::vector<std::uint8_t>(4 * 800, 0x11)).Bytes());
  EXPECT_TRUE(WaitForStatus(0));
  Call(VoiceFunction::Terminate);
  const auto out = Output();
  ASSERT_GE(out.size(), 1600u);
  EXPECT_EQ(out[0], 0x1111);
  EXPECT_EQ(out[1599], 0x1111);
}

TEST_F(VoiceDriverTest, OpensAtTheFirstSoundAfterALeadingSilence) {
  Ready();
  // A 4000 Hz silence first: the 22050 Hz stereo sound after it still passes sample for sample.
  std::vector<std::uint8_t> stereo;
  for (int i = 0; i < 600; ++i) {
    stereo.push_back(static_cast<std::uint8_t>(40 + i % 90));
    stereo.push_back(static_cast<std::uint8_t>(200 - i % 70));
  }
  Start(VocWriter().Silence(399, VocTimeConstant(4000)).NewSound(22050, 8, 2, 0, stereo).Terminator().Bytes());
  EXPECT_TRUE(WaitForStatus(0));
  Call(VoiceFunction::Terminate);
  // Output drops the leading silence, and the first left sample, 40, is not zero, so the
  // comparison starts exactly on the stereo sound. Had the output opened at the silence's 4000 Hz,
  // conversion would have changed the samples.
  EXPECT_TRUE(StartsWith(Output(), Widened(stereo)));
}
