// A 100 MB archive opened as a pack: the unpack into the private folder that comes before
// its first screen (100 members of 1 MB, stored, so the archive itself is 100 MB).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "shell/archive_unpack.h"
#include "tests/support/archive_maker.h"
#include "tests/support/scratch_directory.h"

namespace {

void BM_UnpackHundredMegabyteZip(benchmark::State& state) {
  const TempDirectory dir("zulk-bench-archive");
  std::vector<ArchiveMember> members;
  const std::string art = bench_inputs::MixedArt(1'000'000);
  for (int i = 0; i < 100; ++i) members.push_back(MemberFile("ART" + std::to_string(i) + ".ANS", art));
  const std::string zip = dir.Path().string() + "/BIG.ZIP";
  ArchiveFormat how;
  how.format = "zip";
  how.options = "zip:compression=store";
  WriteArchive(zip, members, how);
  int run = 0;
  for (auto _ : state) {
    const std::string folder = dir.Path().string() + "/out" + std::to_string(run++);
    std::filesystem::create_directory(folder);
    const UnpackResult result = UnpackArchive(zip, folder);
    if (!result.ok) state.SkipWithError(result.message.c_str());
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  state.SetLabel("a 100 MB zip (100 members of 1 MB, stored) unpacked");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 100'000'000);
}
BENCHMARK(BM_UnpackHundredMegabyteZip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
