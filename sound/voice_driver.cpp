// The software voice driver. Its output runs on the audio thread: a VoiceStream decodes the
// VOC blocks, converts them to the format the output was opened with when a later block
// differs, and writes the status word. A finished output is closed by the driver's own
// closer thread, so the device is not held open after the sound ended by itself.
#include "sound/voice_driver.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sound/audio_output.h"
#include "sound/voc_decoder.h"
#include "sound/voice_driver_file.h"

namespace {

constexpr std::size_t kConvertFrames = 256;
constexpr int kMinOutputRateHz = 1000;
constexpr int kMaxOutputRateHz = 192000;
constexpr std::uint16_t kPlaying = 0xFFFF;
constexpr int kSilentPeriodsBeforeClose = 4;

void Signal(int fd) {
  if (fd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(fd, &one, sizeof one);
  }
}

class VoiceStream;

struct Driver {
  bool initialised = false;
  AudioOutputSettings settings;
  std::atomic<std::uint16_t>* statusWord = nullptr;
  int statusEventFd = -1;
  std::atomic<bool> speakerOn{false};

  // The output and the stream it plays, shared by the program's calls and the closer.
  std::mutex outputMutex;
  AudioOutput output;
  std::unique_ptr<VoiceStream> stream;
  std::uint64_t lastStreamId = 0;

  // The closer sleeps on its eventfd until a stream asks to be closed.
  int closerFd = -1;
  std::atomic<std::uint64_t> closeRequest{0};
  bool closerQuit = false;
  std::thread closer;
};

// Never destroyed: the process may end from anywhere, with the closer still waiting.
Driver& D() {
  static Driver* driver = new Driver;
  return *driver;
}

void SetStatus(std::uint16_t value) {
  Driver& d = D();
  if (d.statusWord != nullptr) {
    d.statusWord->store(value);
    Signal(d.statusEventFd);
  }
}

void RequestClose(std::uint64_t streamId) {
  D().closeRequest.store(streamId);
  Signal(D().closerFd);
}

class SilentSource : public AudioSource {
 public:
  void Render(std::int16_t* out, std::size_t frames) override { std::fill_n(out, frames, std::int16_t{0}); }
};

class VoiceStream : public AudioSource {
 public:
  VoiceStream(std::uint64_t id, std::span<const std::uint8_t> blocks) : id_(id), decoder_(blocks) {}

  std::uint64_t id() const { return id_; }
  VocFormat FirstFormat() { return decoder_.Format(); }
  void SetOutputFormat(VocFormat format) { output_ = format; }
  // Called with the output locked: from here on the data is not read again.
  void Stop() { stopped_ = true; }

  void Render(std::int16_t* out, std::size_t frames) override {
    const std::size_t samples = frames * static_cast<std::size_t>(output_.channels);
    if (stopped_ || finished_) {
      std::fill_n(out, samples, std::int16_t{0});
      if (finished_ && !stopped_) {
        // The last data went out with the call before: the output has ended. The device
        // stays open a few periods more, so the sound server plays what it still holds.
        ++silentPeriods_;
        if (silentPeriods_ == 1) {
          SetStatus(0);
        } else if (silentPeriods_ == kSilentPeriodsBeforeClose) {
          RequestClose(id_);
        }
      }
      return;
    }
    const std::size_t filled = Fill(out, frames);
    if (filled < frames) {
      std::fill(out + filled * output_.channels, out + samples, std::int16_t{0});
      finished_ = true;
    }
    if (!D().speakerOn.load()) {
      std::fill_n(out, samples, std::int16_t{0});
    }
  }

 private:
  void PassMarker() {
    if (const std::uint16_t marker = decoder_.TakeMarker(); marker != 0) {
      SetStatus(marker);
    }
  }

  std::size_t Fill(std::int16_t* out, std::size_t frames) {
    std::size_t filled = 0;
    while (filled < frames) {
      if (inPos_ >= inCount_) {
        const VocFormat format = decoder_.Format();
        if (format == output_) {
          const std::size_t got = decoder_.Render(out + filled * output_.channels, frames - filled);
          PassMarker();
          if (got == 0) {
            break;
          }
          filled += got;
          continue;
        }
        // A block in another format: nearest-sample conversion to the output's.
        inFormat_ = format;
        inCount_ = decoder_.Render(in_.data(), kConvertFrames);
        PassMarker();
        inPos_ = 0;
        phase_ = 0;
        if (inCount_ == 0) {
          break;
        }
      }
      const std::int16_t* frame = &in_[inPos_ * inFormat_.channels];
      std::int16_t* target = out + filled * output_.channels;
      if (inFormat_.channels == output_.channels) {
        std::copy_n(frame, output_.channels, target);
      } else if (inFormat_.channels == 1) {
        target[0] = target[1] = frame[0];
      } else {
        target[0] = static_cast<std::int16_t>((frame[0] + frame[1]) / 2);
      }
      ++filled;
      phase_ += inFormat_.rateHz;
      while (phase_ >= output_.rateHz) {
        phase_ -= output_.rateHz;
        ++inPos_;
      }
    }
    return filled;
  }

  const std::uint64_t id_;
  VocDecoder decoder_;
  VocFormat output_;
  bool stopped_ = false;
  bool finished_ = false;
  int silentPeriods_ = 0;

  std::vector<std::int16_t> in_ = std::vector<std::int16_t>(kConvertFrames * 2);
  VocFormat inFormat_;
  std::size_t inCount_ = 0;
  std::size_t inPos_ = 0;
  std::int64_t phase_ = 0;
};

// Caller holds outputMutex and there is a stream. When it returns the audio thread plays
// silence and never reads the data again; the device stays open.
void StopStream() {
  Driver& d = D();
  d.output.Lock();
  d.stream->Stop();
  d.output.Unlock();
}

// Caller holds outputMutex.
void CloseStream() {
  Driver& d = D();
  if (d.stream) {
    StopStream();
    d.output.Close();
    d.stream.reset();
  }
}

void CloserLoop() {
  Driver& d = D();
  for (;;) {
    std::uint64_t count = 0;
    if (read(d.closerFd, &count, sizeof count) < 0 && errno == EINTR) {
      continue;
    }
    std::lock_guard lock(d.outputMutex);
    if (d.closerQuit) {
      return;
    }
    if (d.stream && d.stream->id() == d.closeRequest.exchange(0)) {
      CloseStream();
    }
  }
}

std::uint16_t Initialise(std::span<const std::uint8_t> image) {
  Driver& d = D();
  if (d.initialised) {
    return VoiceInitResult::Ready;
  }
  switch (ReadVoiceDriverSettings(image, d.settings)) {
    case VoiceDriverFileResult::Ok:
      break;
    case VoiceDriverFileResult::NotOurFormat:
      return VoiceInitResult::UnknownFile;
    case VoiceDriverFileResult::BadSetting:
      return VoiceInitResult::BadSetting;
  }
  if (!StartAudioSystem()) {
    return VoiceInitResult::NoOutput;
  }
  // The card answers: one open of the device with the file's settings.
  SilentSource silence;
  if (!d.output.Open(10000, 1, silence, d.settings)) {
    StopAudioSystem();
    return VoiceInitResult::NoOutput;
  }
  d.output.CloseSoon();  // the device drains while start-up goes on
  d.closerFd = eventfd(0, EFD_CLOEXEC);
  d.closerQuit = false;
  d.closer = std::thread(CloserLoop);
  d.speakerOn = false;
  d.initialised = true;
  return VoiceInitResult::Ready;
}

void StartOutput(const std::uint8_t* data, const std::uint8_t* dataEnd) {
  Driver& d = D();
  std::lock_guard lock(d.outputMutex);
  CloseStream();
  if (!d.initialised) {
    SetStatus(0);
    return;
  }
  SetStatus(kPlaying);
  const std::span<const std::uint8_t> blocks =
      data != nullptr && dataEnd > data ? std::span(data, dataEnd) : std::span<const std::uint8_t>();
  auto stream = std::make_unique<VoiceStream>(++d.lastStreamId, blocks);
  const VocFormat first = stream->FirstFormat();
  const VocFormat output{std::clamp(first.rateHz, kMinOutputRateHz, kMaxOutputRateHz), first.channels};
  stream->SetOutputFormat(output);
  if (!d.output.Open(output.rateHz, output.channels, *stream, d.settings)) {
    SetStatus(0);  // the device went away since Initialise: the output ends at once
    return;
  }
  d.stream = std::move(stream);
  d.output.Start();
}

void StopOutput() {
  Driver& d = D();
  std::lock_guard lock(d.outputMutex);
  if (d.stream) {
    StopStream();
    RequestClose(d.stream->id());
  }
  SetStatus(0);
}

void Terminate() {
  Driver& d = D();
  if (!d.initialised) {
    return;
  }
  {
    std::lock_guard lock(d.outputMutex);
    if (d.stream) {
      // Paused at once and closed behind: the close waits for the audio thread to wake from
      // its sleep of up to a period, and the program's end (Ctrl-C) must not.
      StopStream();
      d.output.CloseSoon();
      d.stream.reset();
      SetStatus(0);
    }
    d.closerQuit = true;
  }
  Signal(d.closerFd);
  d.closer.join();
  close(d.closerFd);
  d.closerFd = -1;
  StopAudioSystem();
  d.initialised = false;
  d.statusWord = nullptr;
  d.statusEventFd = -1;
}

}  // namespace

void SoftwareVoiceDriver(std::span<const std::uint8_t> image, VoiceDriverCall& call) {
  switch (call.function) {
    case VoiceFunction::Initialise:
      call.ax = Initialise(image);
      break;
    case VoiceFunction::Speaker:
      D().speakerOn = (call.ax & 0xFF) != 0;
      break;
    case VoiceFunction::SetStatusAddress:
      D().statusWord = call.statusWord;
      D().statusEventFd = call.statusEventFd;
      break;
    case VoiceFunction::StartOutput:
      StartOutput(call.data, call.dataEnd);
      break;
    case VoiceFunction::StopOutput:
      StopOutput();
      break;
    case VoiceFunction::Terminate:
      Terminate();
      break;
    default:
      break;  // functions the program never calls
  }
}
