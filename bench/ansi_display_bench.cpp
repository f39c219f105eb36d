// Speed goals of the ANSI display and driver: the timed display's pace on the real clock
// (1000 lines at speed 1 in 10 s, within 2%) and the driver's throughput on colourful art.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <string>

#include "console/ansi_driver.h"
#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "tests/support/scratch_directory.h"
#include "viewers/ansi_display.h"

namespace {

// Nothing typed while the display runs: waits sleep for their whole timeout, as on a quiet
// terminal; the closing key wait gets a key at once.
class QuietKeyboard : public KeySource {
 public:
  void Fetch(int timeoutMs, int, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    breakPressed = false;
    if (timeoutMs < 0) {
      out.push_back(' ');
    } else if (timeoutMs > 0) {
      ::poll(nullptr, 0, timeoutMs);
    }
  }
};

// A colourful art line of the usual kind: colour changes every few cells, half blocks, CR LF.
std::string ArtLine(int n) {
  std::string line;
  for (int cell = 0; cell < 80; cell += 4) {
    line += "\x1b[" + std::to_string(30 + (n + cell) % 8) + ";" + std::to_string(40 + (cell / 4) % 8) + "m";
    line += (cell % 8 == 0) ? "\xdc\xdf\xdb\xb0" : "\xb1\xb2\xdd\xde";
  }
  return line;
}

void BM_Long_TimedDisplay1000LinesAtSpeed1(benchmark::State& state) {
  std::string art;
  for (int i = 0; i < 1000; ++i) art += ArtLine(i) + "\r\n";
  const TempDirectory dir("zulk-bench");  // the viewers open files in the current directory
  dir.Write("PACE.ANS", art);
  QuietKeyboard keyboard;
  SetKeySource(&keyboard);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ShowAnsiTimed("PACE.ANS", 1);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  SetKeySource(nullptr);
  state.counters["elapsed_s"] = seconds;
  state.counters["deviation_pct"] = (seconds - 10.0) / 10.0 * 100.0;  // the goal: within +-2
}
BENCHMARK(BM_Long_TimedDisplay1000LinesAtSpeed1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_AnsiDriverThroughput(benchmark::State& state) {
  std::string art = "\x1b[2J";
  for (int i = 0; i < 200; ++i) art += ArtLine(i) + "\r\n";
  for (auto _ : state) {
    AnsiDriverWrite(art);
    benchmark::DoNotOptimize(VirtualScreen().cells.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
  ResetAnsiDriver();
}
BENCHMARK(BM_AnsiDriverThroughput);

// The same art with a PabloDraw 24-bit colour before every run of cells, by the art
// editors' rules: what exact colours cost the driver.
void BM_AnsiDriverThroughputExactColours(benchmark::State& state) {
  std::string art = "\x1b[2J";
  for (int i = 0; i < 200; ++i) {
    art += "\x1b[1;" + std::to_string(i % 256) + ";128;" + std::to_string(255 - i % 256) + "t\x1b[0;0;0;" +
           std::to_string(i % 97) + "t" + ArtLine(i) + "\r\n";
  }
  SetAnsiRules(AnsiRules::ArtEditors);
  for (auto _ : state) {
    AnsiDriverWrite(art);
    benchmark::DoNotOptimize(VirtualScreen().cells.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
  SetAnsiRules(AnsiRules::AnsiSys);
  ResetAnsiDriver();
  ScreenClear(0x07);
}
BENCHMARK(BM_AnsiDriverThroughputExactColours);

}  // namespace
