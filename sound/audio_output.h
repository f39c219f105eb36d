// The sound output: SDL's audio, opened at the rate the caller asks (SDL converts to what the
// device wants), pulling signed 16-bit frames from a source on SDL's own audio thread. The
// only file that talks to SDL or ALSA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Frames a period may hold; Open keeps bufferFrames inside this range.
constexpr int kMinAudioBufferFrames = 64;
constexpr int kMaxAudioBufferFrames = 8192;

struct AudioOutputSettings {
  std::string deviceName;  // empty: the system's default output
  int bufferFrames = 512;
};

// What the output plays. Render runs on the audio thread and fills every frame it is asked
// for (interleaved signed 16-bit samples, silence where there is nothing to play).
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void Render(std::int16_t* out, std::size_t frames) = 0;
};

// The audio system is started by each user before it opens an output and stopped after it
// closed it; the starts are counted. The first start keeps SDL and ALSA quiet for the whole
// run: no signal handlers of theirs, no log lines, no ALSA error messages on the terminal.
bool StartAudioSystem();
void StopAudioSystem();

// Without XDG_RUNTIME_DIR libpulse would leave a runtime folder in $TMPDIR and a link to it
// in ~/.config/pulse: this points it (PULSE_RUNTIME_PATH, inherited by child programs such
// as DOSBox) into the private folder instead, unless a sound server's folder is there
// already. The first audio start calls it; a child program that may play sound too.
void KeepSoundServerRuntimePrivate();

// Returns once the closes that AudioOutput::CloseSoon left running (and an audio system stop
// behind them) are done and their thread has ended.
void FinishAudioCloses();

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the device paused; false when there is no device to open (or it refuses the
  // settings). The audio system must be started.
  bool Open(int rateHz, int channels, AudioSource& source, const AudioOutputSettings& settings = {});
  void Start();  // the audio thread begins to pull
  // Keeps the audio thread out of the source until Unlock, for changes to what it reads.
  void Lock();
  void Unlock();
  // Returns after the audio thread has stopped; nothing happens when nothing is open.
  void Close();
  // Returns at once, with the source no longer read: the device is paused, and closed on a
  // thread of its own (SDL waits for it to drain). The next start or open of the audio
  // system waits for that close.
  void CloseSoon();
  bool IsOpen() const { return device_ != 0; }

  // What the device was opened with.
  int rateHz() const { return rateHz_; }
  int channels() const { return channels_; }

 private:
  static void Pull(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  AudioSource* source_ = nullptr;
  int rateHz_ = 0;
  int channels_ = 1;
};
