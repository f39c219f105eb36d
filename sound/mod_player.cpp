// ModPlayer over ModRenderer and the audio output. The file is read whole, handed to the
// library, and pulled from the audio thread; the module is touched by the program's thread
// only while no output is open.
#include "sound/mod_player.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "console/dos_files.h"
#include "sound/audio_output.h"
#include "sound/mod_renderer.h"

namespace {

constexpr int kModBufferFrames = 512;

class ModSource : public AudioSource {
 public:
  ModSource(ModRenderer& renderer, int rateHz) : renderer_(renderer), rateHz_(rateHz) {}
  void Render(std::int16_t* out, std::size_t frames) override {
    const std::size_t got = renderer_.Render(out, frames, rateHz_);
    std::fill(out + got, out + frames, std::int16_t{0});
  }

 private:
  ModRenderer& renderer_;
  int rateHz_;
};

struct Player {
  bool audioStarted = false;
  std::array<std::uint8_t, 4> scales{255, 255, 255, 255};
  std::unique_ptr<ModRenderer> renderer;
  std::unique_ptr<ModSource> source;
  AudioOutput output;
};

Player& P() {
  static Player* player = new Player;
  return *player;
}

// The whole file, or the status that says why not.
std::uint16_t ReadModule(const std::string& fileName, std::vector<std::uint8_t>& data) {
  // The files layer's open: a named pipe in the pack cannot hang it, a directory is refused.
  const int handle = OpenReadOnly(fileName);
  if (handle < 0) {
    return ModPlayerStatus::CannotRead;
  }
  struct stat info {};
  std::uint16_t status = ModPlayerStatus::Playing;
  if (::fstat(handle, &info) != 0) {
    status = ModPlayerStatus::CannotRead;
  } else if (info.st_size > kModMemoryBytes) {
    status = ModPlayerStatus::OutOfMemory;
  } else {
    try {
      data.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
      status = ModPlayerStatus::OutOfMemory;
    }
  }
  std::size_t done = 0;
  while (status == ModPlayerStatus::Playing && done < data.size()) {
    const ssize_t got = ::read(handle, data.data() + done, data.size() - done);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      status = got == 0 ? status : ModPlayerStatus::CannotRead;
      data.resize(done);  // the file got shorter since it was measured
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  ::close(handle);
  return status;
}

// Silences the output before the module it reads goes; the close itself, which waits for
// the device to drain, finishes in the background so a key is answered at once.
void CloseModule() {
  Player& p = P();
  p.output.CloseSoon();
  p.source.reset();
  p.renderer.reset();
}

}  // namespace

void ModPlayerDetect() {
  Player& p = P();
  if (!p.audioStarted) {
    p.audioStarted = StartAudioSystem();
  }
}

void ModPlayerSetVolumes(std::uint8_t channel1, std::uint8_t channel2, std::uint8_t channel3, std::uint8_t channel4) {
  P().scales = {channel1, channel2, channel3, channel4};
}

void ModPlayerStart(std::uint16_t& status, std::uint16_t device, std::uint16_t rateHz, std::uint16_t /*optionFlag*/,
                    std::uint16_t repeatMode, const std::string& fileName) {
  Player& p = P();
  // A module still playing makes way; the audio system Detect started stays.
  CloseModule();
  // Every failure leaves nothing behind: the caller does not stop a player that never started.
  const auto fail = [&](std::uint16_t why) {
    status = why;
    ModPlayerStop();
  };
  if (device != kModDeviceSoundBlaster) {
    return fail(ModPlayerStatus::NoSuchDevice);
  }
  std::vector<std::uint8_t> data;
  if (const std::uint16_t read = ReadModule(fileName, data); read != ModPlayerStatus::Playing) {
    return fail(read);
  }
  try {
    p.renderer = std::make_unique<ModRenderer>();
    switch (p.renderer->Load(data)) {
      case ModRenderer::LoadResult::Loaded:
        break;
      case ModRenderer::LoadResult::OutOfMemory:
        return fail(ModPlayerStatus::OutOfMemory);
      case ModRenderer::LoadResult::NotAModule:
        return fail(ModPlayerStatus::NotAModule);
    }
  } catch (const std::bad_alloc&) {
    return fail(ModPlayerStatus::OutOfMemory);
  }
  data = {};
  p.renderer->SetChannelScales(p.scales);
  p.renderer->SetRepeatForever(repeatMode == kModRepeatForever);
  if (!p.audioStarted) {
    return fail(ModPlayerStatus::NoOutput);
  }
  p.source = std::make_unique<ModSource>(*p.renderer, rateHz);
  if (!p.output.Open(rateHz, 1, *p.source, AudioOutputSettings{"", kModBufferFrames})) {
    return fail(ModPlayerStatus::NoOutput);
  }
  p.output.Start();
  status = ModPlayerStatus::Playing;
}

void ModPlayerStop() {
  CloseModule();
  Player& p = P();
  if (p.audioStarted) {
    StopAudioSystem();
    p.audioStarted = false;
  }
}
