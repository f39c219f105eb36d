// Our ANSI driver beside a peer: libvterm with its screen layer, an 80x25 terminal emulator,
// on the same bytes (8-bit input, as the art is stored), for the three kinds of art at 10 KB,
// 1 MB and 10 MB. Both get the bytes in 4 KiB writes, as a terminal reads them from its pty
// (libvterm also crashes on one write of 10 MB). Throughput should stay flat as art grows.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "bench/bench_inputs.h"
#include "console/ansi_driver.h"
#include "console/screen_buffer.h"

namespace {

constexpr std::size_t kChunkBytes = 4096;

enum Input { kMixed, kPlain, kDense };

const std::string& Art(Input input, std::size_t bytes) {
  static std::string cache[3][3];
  const int size = bytes <= 10'000 ? 0 : bytes <= 1'000'000 ? 1 : 2;
  std::string& art = cache[input][size];
  if (art.empty()) {
    art = input == kMixed   ? bench_inputs::MixedArt(bytes)
          : input == kPlain ? bench_inputs::PlainText(bytes)
                            : bench_inputs::DenseColour(bytes);
  }
  return art;
}

void BM_Driver(benchmark::State& state) {
  const std::string& art = Art(static_cast<Input>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) {
    ResetAnsiDriver();
    for (std::size_t at = 0; at < art.size(); at += kChunkBytes) {
      AnsiDriverWrite(std::string_view(art).substr(at, kChunkBytes));
    }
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
    for (std::size_t at = 0; at < art.size(); at += kChunkBytes) {
      vterm_input_write(vt, art.data() + at, std::min(kChunkBytes, art.size() - at));
    }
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
