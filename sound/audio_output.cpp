// SDL audio behind AudioOutput. SDL is told before it starts to leave the signals alone and
// to log nowhere, and ALSA's error printer is replaced, because anything written to the
// terminal would land in the middle of the picture.
#include "sound/audio_output.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "console/private_folder.h"
#include "console/shared_library.h"
#include "sdl/sdl_library.h"

namespace {

int audioSystemStarts = 0;

// SDL's close of a device waits out two periods for it to drain (about 100 ms for the MOD
// player's). Closes asked for with CloseSoon, and an audio system stop behind them, run
// here one after another; every other call into SDL's audio waits until they are done.
class BackgroundCloser {
 public:
  ~BackgroundCloser() { WaitUntilDone(); }

  void Post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      if (!threadRunning_) {
        if (thread_.joinable()) thread_.join();  // ended already
        threadRunning_ = true;
        thread_ = std::thread([this] { Work(); });
      }
    }
  }

  bool Busy() {
    std::lock_guard lock(mutex_);
    return threadRunning_;  // true from a job's posting until the queue is found empty
  }

  // Also joins the thread, which ends once it has nothing left to do.
  void WaitUntilDone() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !threadRunning_; });
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (jobs_.empty()) {
        threadRunning_ = false;
        done_.notify_all();
        return;
      }
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable done_;
  std::deque<std::function<void()>> jobs_;
  bool threadRunning_ = false;
  std::thread thread_;
};

BackgroundCloser& Closer() {
  static BackgroundCloser closer;
  return closer;
}

void DiscardSdlLog(void*, int, SDL_LogPriority, const char*) {}

void DiscardAlsaError(const char*, int, const char*, int, const char*, ...) {}

#define ZULK_ALSA_FUNCTIONS(X, P) X(P, lib_error_set_handler)
ZULK_LIBRARY_TABLE(AlsaLibrary, ZULK_ALSA_FUNCTIONS, snd_)
ZULK_LIBRARY_LOADER(LoadAlsa, AlsaLibrary, ZULK_ALSA_SONAME, ZULK_ALSA_FUNCTIONS, snd_)

// ALSA's error printer, replaced in the library SDL will open (the same soname, so the same
// copy); without ALSA there is nothing to quiet.
void QuietAlsa() {
  std::string why;
  if (const AlsaLibrary* alsa = LoadAlsa(why)) alsa->lib_error_set_handler(DiscardAlsaError);
}

// Without XDG_RUNTIME_DIR libpulse makes a runtime folder of its own, $TMPDIR/pulse-XXXX linked
// from ~/.config/pulse/<machine>-runtime, and leaves both behind. Unless such a link leads to
// a folder already (a sound server's, which stays its own), it is given one inside the
// private folder instead, which goes at the end: there is no server to find where there is
// no runtime folder.
// SDL_AUDIODRIVER may name only drivers that never load libpulse (disk, dummy).
bool MayUseLibpulse() {
  const char* asked = std::getenv("SDL_AUDIODRIVER");
  if (asked == nullptr || *asked == '\0') return true;
  const std::string drivers = std::string(",") + asked + ",";
  for (const char* driver : {",pulseaudio,", ",pulse,", ",pipewire,", ",alsa,"}) {  // "pulse": SDL 1.2 (DOSBox)
    if (drivers.find(driver) != std::string::npos) return true;
  }
  return false;
}

void QuietAudioLibraries() {
  static bool done = false;
  if (done) {
    return;
  }
  done = true;
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  Sdl().SetHint(SDL_HINT_APP_NAME, "ZULK Ansi Viewer");
  Sdl().LogSetOutputFunction(DiscardSdlLog, nullptr);
  QuietAlsa();
  KeepSoundServerRuntimePrivate();
}

}  // namespace

void KeepSoundServerRuntimePrivate() {
  if (std::getenv("XDG_RUNTIME_DIR") != nullptr || std::getenv("PULSE_RUNTIME_PATH") != nullptr) return;
  if (!MayUseLibpulse()) return;
  std::error_code error;
  std::filesystem::path config;
  if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome != nullptr && *configHome == '/') {
    config = std::filesystem::path(configHome) / "pulse";
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    config = std::filesystem::path(home) / ".config" / "pulse";
  }
  if (!config.empty()) {
    for (const auto& entry : std::filesystem::directory_iterator(config, error)) {
      if (entry.path().filename().string().ends_with("-runtime") && std::filesystem::is_directory(entry.path(), error)) {
        return;
      }
    }
  }
  std::string why;
  const std::optional<std::string> folder = CreatePrivateFolder(why);
  if (folder) setenv("PULSE_RUNTIME_PATH", (*folder + "/.sound-runtime").c_str(), 1);
}

void FinishAudioCloses() { Closer().WaitUntilDone(); }

bool StartAudioSystem() {
  Closer().WaitUntilDone();
  std::string why;
  if (LoadSdl(why) == nullptr) return false;  // no SDL: no sound, as without a device
  QuietAudioLibraries();
  if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  ++audioSystemStarts;
  return true;
}

void StopAudioSystem() {
  if (audioSystemStarts == 0) {
    return;
  }
  --audioSystemStarts;
  if (Closer().Busy()) {
    Closer().Post([] { Sdl().QuitSubSystem(SDL_INIT_AUDIO); });  // after the close it would wait for
  } else {
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
  }
}

AudioOutput::~AudioOutput() { Close(); }

void AudioOutput::Pull(void* self, std::uint8_t* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  const auto frames = static_cast<std::size_t>(bytes) / (sizeof(std::int16_t) * output->channels_);
  output->source_->Render(reinterpret_cast<std::int16_t*>(stream), frames);
}

bool AudioOutput::Open(int rateHz, int channels, AudioSource& source, const AudioOutputSettings& settings) {
  Close();
  Closer().WaitUntilDone();
  std::string why;
  if (LoadSdl(why) == nullptr) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = rateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(channels);
  wanted.samples = static_cast<Uint16>(std::clamp(settings.bufferFrames, kMinAudioBufferFrames, kMaxAudioBufferFrames));
  wanted.callback = &AudioOutput::Pull;
  wanted.userdata = this;
  source_ = &source;
  channels_ = channels;
  rateHz_ = rateHz;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts our rate and format to the device's.
  const char* name = settings.deviceName.empty() ? nullptr : settings.deviceName.c_str();
  device_ = Sdl().OpenAudioDevice(name, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    source_ = nullptr;
    return false;
  }
  return true;
}

void AudioOutput::Start() {
  if (device_ != 0) {
    Sdl().PauseAudioDevice(device_, 0);
  }
}

void AudioOutput::Lock() {
  if (device_ != 0) {
    Sdl().LockAudioDevice(device_);
  }
}

void AudioOutput::Unlock() {
  if (device_ != 0) {
    Sdl().UnlockAudioDevice(device_);
  }
}

void AudioOutput::Close() {
  if (device_ == 0) {
    return;
  }
  Sdl().CloseAudioDevice(device_);
  device_ = 0;
  source_ = nullptr;
}

void AudioOutput::CloseSoon() {
  if (device_ == 0) {
    return;
  }
  // Paused under the device's lock: once this returns the audio thread never calls Pull again.
  Sdl().PauseAudioDevice(device_, 1);
  const SDL_AudioDeviceID device = device_;
  Closer().Post([device] { Sdl().CloseAudioDevice(device); });
  device_ = 0;
  source_ = nullptr;
}
