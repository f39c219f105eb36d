// Sound goals: the CPU stays idle while a VOC or MOD item plays (process CPU time over two
// seconds of playback through PlayVoiceFile and PlayModFile, on SDL's paced dummy output),
// a key stops a VOC within 20 ms, and the decoder and renderer run far faster than real time.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/platform.h"
#include "console/startup.h"
#include "sound/mod_playback.h"
#include "sound/mod_renderer.h"
#include "sound/voc_decoder.h"
#include "sound/voice_unit.h"
#include "sound/voice_unit_steps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tree_paths.h"
#include "viewers/playback.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One key, `delayMs` after the first wait began; until then every wait sleeps in poll on the
// caller's wake descriptor, as the terminal source does.
class KeyAfter : public KeySource {
 public:
  explicit KeyAfter(int delayMs) : delayMs_(delayMs) {}
  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    breakPressed = false;
    if (!started_) {
      started_ = true;
      due_ = Clock::now() + std::chrono::milliseconds(delayMs_);
    }
    for (;;) {
      const auto now = Clock::now();
      if (!delivered_ && now >= due_) {
        delivered_ = true;
        deliveredAt = now;
        out.push_back(' ');
        return;
      }
      int waitMs = delivered_ ? -1 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due_ - now).count());
      if (timeoutMs >= 0) {
        waitMs = waitMs < 0 ? timeoutMs : std::min(waitMs, timeoutMs);
      }
      pollfd fd{wakeFd, POLLIN, 0};
      if (::poll(wakeFd >= 0 ? &fd : nullptr, wakeFd >= 0 ? 1 : 0, waitMs) > 0 || timeoutMs >= 0) {
        return;
      }
    }
  }
  Clock::time_point deliveredAt;

 private:
  int delayMs_;
  bool started_ = false;
  bool delivered_ = false;
  Clock::time_point due_;
};

// A scratch current directory with the driver file and the demo pack's sound in it.
class SoundScratch {
 public:
  SoundScratch() {
    dir_.Write("CT-VOICE.DRV", "ZV CT-VOICE 1\ndevice=\nbuffer_frames=512\n");
    for (const char* name : {"ZULKSND.VOC", "ZULKTUNE.MOD"}) {
      std::filesystem::copy_file(SourceDirectory() / "demo" / name, dir_.Path() / name);
    }
    // A VOC that plays until a key: the demo's blocks inside an endless repeat.
    const auto demo = ReadBytes("ZULKSND.VOC");
    std::vector<std::uint8_t> endless(demo.begin(), demo.begin() + 26);
    endless.insert(endless.end(), {6, 2, 0, 0, 0xFF, 0xFF});
    endless.insert(endless.end(), demo.begin() + 26, demo.end() - 1);  // without the terminator
    endless.insert(endless.end(), {7, 0, 0, 0});
    dir_.Write("ENDLESS.VOC", endless);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // paced like a card, writes nothing
    StartHeadlessConsole();
    SetVoiceDriverDirectory(dir_.Path().string());
    StartSoundUnit();
    FinishSoundUnitStart();  // as the first VOC does
  }
  ~SoundScratch() {
    VoiceExitHandler();
    SetVoiceDriverDirectory("");
    SetKeySource(nullptr);
  }

 private:
  TempDirectory dir_{"zulk-bench"};
};

template <typename Play>
void MeasureIdle(benchmark::State& state, Play play) {
  SoundScratch scratch;
  if (!DriverLoaded) {
    state.SkipWithError("voice driver not loaded");
    return;
  }
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    KeyAfter key(2000);
    SetKeySource(&key);
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = Clock::now();
    play();
    FlushKeyboard();
    cpu += CpuSeconds() - cpuBefore;
    wall += std::chrono::duration<double>(Clock::now() - wallBefore).count();
  }
  state.counters["cpu_ms_per_s"] = 1000.0 * cpu / wall;
  state.counters["cpu_percent"] = 100.0 * cpu / wall;
}

void BM_VocPlaybackCpu(benchmark::State& state) {
  MeasureIdle(state, [] { PlayVoiceFile("ENDLESS.VOC"); });
}
BENCHMARK(BM_VocPlaybackCpu)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModPlaybackCpu(benchmark::State& state) {
  MeasureIdle(state, [] { PlayModFile("ZULKTUNE.MOD"); });
}
BENCHMARK(BM_ModPlaybackCpu)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the key's arrival to PlayVoiceFile's return: the stop call and the release are in it.
void BM_KeyStopsVoc(benchmark::State& state) {
  SoundScratch scratch;
  double worstMs = 0;
  double sumMs = 0;
  for (auto _ : state) {
    KeyAfter key(300);
    SetKeySource(&key);
    PlayVoiceFile("ENDLESS.VOC");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - key.deliveredAt).count();
    FlushKeyboard();
    worstMs = std::max(worstMs, ms);
    sumMs += ms;
  }
  state.counters["stop_ms_worst"] = worstMs;
  state.counters["stop_ms_mean"] = sumMs / static_cast<double>(state.iterations());
  state.counters["goal_ms"] = 20;
}
BENCHMARK(BM_KeyStopsVoc)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VocDecode(benchmark::State& state) {
  const auto voc = ReadBytes(SourceDirectory() / "demo/ZULKSND.VOC");
  std::vector<std::int16_t> buffer(512);
  std::size_t frames = 0;
  for (auto _ : state) {
    VocDecoder decoder(std::span<const std::uint8_t>(voc).subspan(26));
    while (const std::size_t got = decoder.Render(buffer.data(), buffer.size())) {
      frames += got;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VocDecode);

void BM_ModRender10000Hz(benchmark::State& state) {
  const auto tune = ReadBytes(SourceDirectory() / "demo/ZULKTUNE.MOD");
  ModRenderer renderer;
  if (renderer.Load(tune) != ModRenderer::LoadResult::Loaded) {
    state.SkipWithError("demo tune does not load");
    return;
  }
  renderer.SetChannelScales({150, 150, 150, 150});
  std::vector<std::int16_t> buffer(512);
  std::size_t frames = 0;
  for (auto _ : state) {
    frames += renderer.Render(buffer.data(), buffer.size(), 10000);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ModRender10000Hz);

}  // namespace
