// Our ANSI driver beside a peer: libvterm with its screen layer, an 80x25 terminal emulator,
// on the same bytes (8-bit input, as the art is stored), for the three kinds of art at 10 KB,
// 1 MB and 10 MB. Throughput per byte should stay flat as the art grows.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <string>

#include "bench/bench_inputs.h"
#include "console/ansi_driver.h"
#include "console/screen_buffer.h"

namespace {

enum Input { kMixed, kPlain, kDense };

const std::string& Art(Input input, std::size_t bytes) {
  static std::string cache[3][3];
  const int size = bytes <= 10'000 ? 0 : bytes <= 1'000'000 ? 1 : 2;
  std::string& art = cache[input][size];
  if (art.empty()) {
    art = input == kMixed ? bench_inputs::MixedArt(bytes) : input == kPlain ? bench_inputs::PlainText(bytes) : bench_inputs::DenseColour(bytes);
  }
  return art;
}

void BM_Driver(benchmark::State& state) {
  const std::string& art = Art(static_cast<Input>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) {
    ResetAnsiDriver();
    AnsiDriverWrite(art);
    benchmark::DoNotOptimize(VirtualScreen().cells.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
  ResetAnsiDriver();
}

void BM_PeerLibvterm(benchmark::State& state) {
  const std::string& art = Art(static_cast<Input>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 0);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  for (auto _ : state) {
    vterm_input_write(vt, art.data(), art.size());
    vterm_screen_flush_damage(screen);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
  vterm_free(vt);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int input : {kMixed, kPlain, kDense}) {
    for (int bytes : {10'000, 1'000'000, 10'000'000}) b->Args({input, bytes});
  }
  b->ArgNames({"input", "bytes"});
}

BENCHMARK(BM_Driver)->Apply(Sizes);
BENCHMARK(BM_PeerLibvterm)->Apply(Sizes);

}  // namespace
