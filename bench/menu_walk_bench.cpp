// Speed goal of the menu: a Down key in a folder of 100, 5,000 or 30,000 files costs what the
// screen work costs (the full repaint it causes and the list drawn again), not a search of
// the folder.
#include <benchmark/benchmark.h>

#include <string>

#include "console/keyboard.h"
#include "console/startup.h"
#include "shell/catalogue.h"
#include "shell/folder_catalogue.h"
#include "shell/menu_loop.h"
#include "shell/menu_screen.h"
#include "tests/support/scratch_directory.h"

namespace {

void BM_DownKeyInFolder(benchmark::State& state) {
  StartHeadlessConsole();
  const TempDirectory dir("zulk-bench");  // the listing is of the current directory
  const int files = static_cast<int>(state.range(0));
  for (int number = 0; number < files; ++number) dir.Write("ART" + std::to_string(number) + ".ANS", "art");
  RunningPack = PackFromFolder();
  SelectedEntry = 1;
  for (auto _ : state) {
    if (SelectedEntry >= Catalogue.EntryCount()) SelectedEntry = 1;
    FullRepaint = false;
    DispatchKey(ScanCode::Down);
    if (FullRepaint) PaintMenu();
    DrawEntryList(Catalogue, SelectedEntry);
  }
  state.SetLabel("menu move (Down, its full repaint and the list) in a folder of " + std::to_string(files) + " files");
}
BENCHMARK(BM_DownKeyInFolder)->Arg(100)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
