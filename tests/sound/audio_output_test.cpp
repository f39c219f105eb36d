// The audio output: it pulls from its source at the rate asked, fails cleanly without a
// device, prints nothing from SDL or ALSA, and leaves the signal handlers alone.
#include "sound/audio_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>

#include "tests/sound/sound_device_env.h"
#include "tests/sound/sound_test_files.h"

using namespace sound_test;

namespace {

// Counts up from 1, one sample a frame.
class Counting : public AudioSource {
 public:
  void Render(std::int16_t* out, std::size_t frames) override {
    for (std::size_t i = 0; i < frames; ++i) {
      out[i] = static_cast<std::int16_t>(++next_);
    }
    rendered += frames;
  }
  std::atomic<std::size_t> rendered{0};

 private:
  int next_ = 0;
};

// Everything written to standard error while `body` runs.
std::string StandardErrorOf(const std::function<void()>& body) {
  ScratchDirectory dir;
  const std::string path = dir.File("stderr.txt");
  fflush(stderr);
  const int saved = dup(2);
  const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  dup2(file, 2);
  close(file);
  body();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  const auto bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

bool SameHandler(const struct sigaction& a, const struct sigaction& b) {
  return a.sa_handler == b.sa_handler && a.sa_flags == b.sa_flags;
}

}  // namespace

TEST(AudioOutput, PullsFramesAtTheRateAsked) {
  ScratchDirectory dir;
  UseDiskAudio(dir.File("out.raw"));
  ASSERT_TRUE(StartAudioSystem());
  Counting source;
  AudioOutput output;
  ASSERT_TRUE(output.Open(10000, 1, source, AudioOutputSettings{"", 256}));
  EXPECT_EQ(output.rateHz(), 10000);
  output.Start();
  ASSERT_TRUE(WaitOnEventFd(-1, [&] { return source.rendered.load() >= 2048; }));
  output.Close();
  StopAudioSystem();
  const auto out = FromFirstSound(ReadSigned16(dir.File("out.raw")));
  ASSERT_GE(out.size(), 2048u);
  for (std::size_t i = 0; i < 2048; ++i) {
    ASSERT_EQ(out[i], static_cast<std::int16_t>(i + 1));
  }
}

TEST(AudioOutput, NoDeviceFailsCleanly) {
  UseNoAudio();
  EXPECT_FALSE(StartAudioSystem());
  StopAudioSystem();  // nothing was started: nothing happens
  Counting source;
  AudioOutput output;
  EXPECT_FALSE(output.Open(10000, 1, source));
  EXPECT_FALSE(output.IsOpen());
  output.Close();
}

TEST(AudioOutput, NothingReachesTheTerminal) {
  // The disk driver logs a warning through SDL; ALSA without a card prints its errors; an
  // unknown driver fails. None of it may show.
  ScratchDirectory dir;
  for (const char* driver : {"disk", "alsa", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", dir.File("out.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    const std::string printed = StandardErrorOf([] {
      if (StartAudioSystem()) {
        Counting source;
        AudioOutput output;
        if (output.Open(10000, 1, source)) {
          output.Start();
          output.Close();
        }
        StopAudioSystem();
      }
    });
    EXPECT_EQ(printed, "");
  }
}

TEST(AudioOutput, LeavesTheSignalHandlersAlone) {
  ScratchDirectory dir;
  UseDiskAudio(dir.File("out.raw"));
  const int signals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
  struct sigaction before[4]{};
  for (int i = 0; i < 4; ++i) {
    sigaction(signals[i], nullptr, &before[i]);
  }
  ASSERT_TRUE(StartAudioSystem());
  Counting source;
  AudioOutput output;
  ASSERT_TRUE(output.Open(10000, 1, source));
  for (int i = 0; i < 4; ++i) {
    struct sigaction now {};
    sigaction(signals[i], nullptr, &now);
    EXPECT_TRUE(SameHandler(before[i], now)) << strsignal(signals[i]);
  }
  output.Close();
  StopAudioSystem();
}
