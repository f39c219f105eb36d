// Speed goal of a folder without ZUL.DAT: the menu of a folder of thousands of files is
// built at start-up without a delay the user notices (the list is made once).
#include <benchmark/benchmark.h>

#include <string>

#include "shell/catalogue.h"
#include "shell/folder_catalogue.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/scratch_directory.h"

namespace {

void BM_FolderOfFiveThousandFiles(benchmark::State& state) {
  const TempDirectory dir("zulk-bench");  // the listing is of the current directory
  const std::string art(4000, 'x');
  SauceFields sauce;
  for (int number = 0; number < 5000; ++number) {
    const std::string name = "ART" + std::to_string(number);
    // One in five carries a SAUCE record, whose title the menu shows.
    dir.Write(name + (number % 3 == 0 ? ".NFO" : ".ANS"), number % 5 == 0 ? WithSauce(art, sauce) : art);
  }
  for (auto _ : state) {
    FillCatalogueFromFolder();
    benchmark::DoNotOptimize(Catalogue.EntryCount());
  }
  state.SetLabel("5000 files, 1000 with SAUCE");
}
BENCHMARK(BM_FolderOfFiveThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
