// Speed goal of a folder without ZUL.DAT: the menu of a folder of thousands of files is
// built at start-up without a delay the user notices (the list is made once).
#include <benchmark/benchmark.h>

#include <string>

#include "shell/catalogue.h"
#include "shell/folder_catalogue.h"
#include "shell/menu_screen.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/scratch_directory.h"

namespace {

// 5000 files in the current directory, one in five with a SAUCE record.
void WriteFiveThousandFiles(const TempDirectory& dir) {
  const std::string art(4000, 'x');
  SauceFields sauce;
  for (int number = 0; number < 5000; ++number) {
    const std::string name = "ART" + std::to_string(number);
    dir.Write(name + (number % 3 == 0 ? ".NFO" : ".ANS"), number % 5 == 0 ? WithSauce(art, sauce) : art);
  }
}

void BM_FolderOfFiveThousandFiles(benchmark::State& state) {
  const TempDirectory dir("zulk-bench");  // the listing is of the current directory
  WriteFiveThousandFiles(dir);
  for (auto _ : state) {
    const Pack pack = PackFromFolder();
    benchmark::DoNotOptimize(pack.items.EntryCount());
  }
  state.SetLabel("5000 files, 1000 with SAUCE");
}
BENCHMARK(BM_FolderOfFiveThousandFiles)->Unit(benchmark::kMillisecond);

// What building a pack looks for in that folder (once, and again after a program item): its
// ZULINFO files, by a directory search.
void BM_MenuRepaintSearchInFolderOfFiveThousandFiles(benchmark::State& state) {
  const TempDirectory dir("zulk-bench");
  WriteFiveThousandFiles(dir);
  for (auto _ : state) benchmark::DoNotOptimize(CountInfoFiles());
  state.SetLabel("CountInfoFiles over 5000 files");
}
BENCHMARK(BM_MenuRepaintSearchInFolderOfFiveThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
