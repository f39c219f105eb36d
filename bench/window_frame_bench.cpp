// The window's drawing: cells to 640x400 pixels, and a whole changed frame through SDL's
// renderer into a window of a given size (offscreen driver, software rendering).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "console/screen_buffer.h"
#include "console/timer.h"
#include "window/window_presenter.h"

namespace {

void FillScreen(int seed) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int k = seed + row * kScreenColumns + column;
      ScreenPutCell(column, row, static_cast<std::uint8_t>(k % 256), static_cast<std::uint8_t>(k % 128));
    }
  }
}

void BM_RenderFrame(benchmark::State& state) {
  FillScreen(0);
  std::vector<std::uint32_t> pixels(kFramePixels);
  const FrameLook look;
  for (auto _ : state) {
    RenderFrame(VirtualScreen().cells, look, std::span<std::uint32_t, kFramePixels>(pixels.data(), kFramePixels));
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// Every cell with exact colours of its own, over a palette not VGA's.
void BM_RenderFrameExactColours(benchmark::State& state) {
  FillScreen(0);
  std::vector<ExactCellColors> exact(kScreenColumns * kScreenRows);
  for (std::size_t i = 0; i < exact.size(); ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    exact[i] = {MakeExactColor({v, 128, static_cast<std::uint8_t>(255 - v)}), MakeExactColor({0, v, 64})};
  }
  std::vector<std::uint32_t> pixels(kFramePixels);
  FrameLook look;
  look.palette[1] = {0x10, 0x20, 0x30};
  look.exactColors = exact;
  for (auto _ : state) {
    RenderFrame(VirtualScreen().cells, look, std::span<std::uint32_t, kFramePixels>(pixels.data(), kFramePixels));
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_RenderFrameExactColours)->Unit(benchmark::kMicrosecond);

// A clock 20 ms further on at every look, so that the presenter's frame pacing never holds
// a frame back.
class SteppingClock : public Clock {
 public:
  std::int64_t NowMs() override { return now_ += 20; }
  void SleepUntilMs(std::int64_t deadlineMs) override { now_ = std::max(now_, deadlineMs); }

 private:
  std::int64_t now_ = 0;
};

// A frame with every cell changed, drawn into a window of 1x, 2x and 4x the 640x480 picture:
// scaled by whole numbers and stretched to 4:3 through the filter (second argument 0), in
// square pixels without it (1), or in 9-pixel cells stretched (2).
void BM_WindowFrame(benchmark::State& state) {
  SteppingClock clock;
  SetClock(&clock);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowPresenter& presenter = TheWindowPresenter();
  if (presenter.Start("bench")) {
    state.SkipWithError("no offscreen window");
    SetClock(nullptr);  // the clock ends with this function
    return;
  }
  const int scale = static_cast<int>(state.range(0));
  SDL_SetWindowSize(presenter.Window(), 640 * scale, 480 * scale);
  const int look = static_cast<int>(state.range(1));
  ScreenSetArtLook({nullptr, "", look == 2 ? 9 : 0, look == 1 ? PixelAspect::Square : PixelAspect::Unsaid});
  int seed = 0;
  for (auto _ : state) {
    FillScreen(++seed);
    presenter.Present(VirtualScreen());
  }
  ScreenSetArtLook({});
  presenter.ShutDown(false);
  SetClock(nullptr);
}
BENCHMARK(BM_WindowFrame)->ArgsProduct({{1, 2, 4}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A speed-1 scroll as the timed display makes it: a line every 10 ms, the screen scrolled
// and row 25 written, the window shown on the real clock (at most one frame per VGA frame
// goes out). The counter is the process's CPU in per cent of a core over the 3 seconds:
// SDL's offscreen driver renders in software, as a machine without a GPU does.
void ScrollAtSpeed1(benchmark::State& state, int windowScale, int cellWidth) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowPresenter& presenter = TheWindowPresenter();
  if (presenter.Start("bench")) {
    state.SkipWithError("no offscreen window");
    return;
  }
  if (windowScale > 0) SDL_SetWindowSize(presenter.Window(), 640 * windowScale, 480 * windowScale);
  if (cellWidth == 9) ScreenSetArtLook({nullptr, "", 9, PixelAspect::Unsaid});
  FillScreen(0);
  double cpuPercent = 0;
  for (auto _ : state) {
    timespec cpuStart{}, cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    const auto start = std::chrono::steady_clock::now();
    constexpr int kSteps = 300;
    for (int step = 0; step < kSteps; ++step) {
      ScreenScrollUp(0x07);
      for (int column = 1; column <= kScreenColumns; ++column) {
        ScreenPutCell(column, kScreenRows, static_cast<std::uint8_t>(0xB0 + (step + column) % 4),
                      static_cast<std::uint8_t>(1 + (step + column) % 15));
      }
      presenter.Present(VirtualScreen());
      std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (step + 1)));
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    const double cpu = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) +
                       static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e9;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuPercent = cpu / wall * 100;
  }
  state.counters["cpu_percent"] = cpuPercent;
  ScreenSetArtLook({});
  presenter.ShutDown(false);
}

// The window at its own size (1x here: the offscreen desktop is small), 8-pixel cells.
void BM_WindowSpeed1Scroll(benchmark::State& state) { ScrollAtSpeed1(state, 0, 8); }
BENCHMARK(BM_WindowSpeed1Scroll)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The same in a window of 1x or 2x the 640x480 picture (first argument), in 8- or 9-pixel
// cells (second): 9-pixel cells are not whole numbers across, so they are filtered both ways.
void BM_WindowScrollInLook(benchmark::State& state) {
  ScrollAtSpeed1(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_WindowScrollInLook)->ArgsProduct({{1, 2}, {8, 9}})->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
