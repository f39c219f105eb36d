// Speed goals of a whole collection: indexing 100,000 SAUCE-tagged pieces (plain files in
// year and pack folders, then the same with every fifth pack a zip) from a warm cache, a
// second run over the unchanged tree, a search over that index, and the menu of one folder
// of 100,000 files (listed once) answering Down, PgDn and Enter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "collection/index_run.h"
#include "console/keyboard.h"
#include "console/startup.h"
#include "shell/catalogue.h"
#include "shell/collection_commands.h"
#include "shell/folder_catalogue.h"
#include "shell/menu_loop.h"
#include "shell/menu_screen.h"
#include "tests/support/scratch_directory.h"
#include "tools/collection_maker.h"

namespace {

constexpr std::size_t kPieces = 100000;

// A collection written once per run of the benchmarks, so the page cache holds it.
struct MadeCollection {
  explicit MadeCollection(const collection_maker::Shape& shape) : root("zulk-bench-collection") {
    collection_maker::MakeCollection(root.Path().string(), shape);
  }
  ScratchDirectory root;
  ScratchDirectory cache{"zulk-bench-index"};
  std::string IndexFile() const { return cache.File("index.sqlite"); }
};

const MadeCollection& PlainCollection() {
  static const MadeCollection made{collection_maker::Shape{}};
  return made;
}

const MadeCollection& CollectionWithZips() {
  static const MadeCollection made{[] {
    collection_maker::Shape shape;
    shape.zipEvery = 5;
    return shape;
  }()};
  return made;
}

// The run's summary line goes to /dev/null while it is timed.
int QuietIndex(const MadeCollection& made) {
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDERR_FILENO);
  const int status = RunIndex({made.root.Path().string()}, ViewerWalkRules(), made.IndexFile());
  dup2(saved, STDERR_FILENO);
  close(null);
  close(saved);
  return status;
}

void RemoveIndex(const MadeCollection& made) {
  std::error_code ignored;
  std::filesystem::remove(made.IndexFile(), ignored);
}

void IndexFromScratch(benchmark::State& state, const MadeCollection& made) {
  for (auto _ : state) {
    state.PauseTiming();
    RemoveIndex(made);
    state.ResumeTiming();
    if (QuietIndex(made) != 0) state.SkipWithError("the index run failed");
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kPieces), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CollectionIndexPlainFiles(benchmark::State& state) {
  IndexFromScratch(state, PlainCollection());
  state.SetLabel("100,000 files in 2,000 pack folders, warm cache, a new index");
}
BENCHMARK(BM_CollectionIndexPlainFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollectionIndexWithZips(benchmark::State& state) {
  IndexFromScratch(state, CollectionWithZips());
  state.SetLabel("100,000 files, one pack in five a zip (400 zips), a new index");
}
BENCHMARK(BM_CollectionIndexWithZips)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollectionIndexUnchanged(benchmark::State& state) {
  const MadeCollection& made = PlainCollection();
  RemoveIndex(made);
  QuietIndex(made);
  for (auto _ : state) {
    if (QuietIndex(made) != 0) state.SkipWithError("the index run failed");
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kPieces), benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel("a second run over the same 100,000 files: stamps compared, nothing read");
}
BENCHMARK(BM_CollectionIndexUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollectionFind(benchmark::State& state) {
  const MadeCollection& made = PlainCollection();
  RemoveIndex(made);
  QuietIndex(made);
  std::size_t hits = 0;
  for (auto _ : state) {
    const FoundFiles found = FindInIndex("dark tower", made.IndexFile(), kMaxListedItems);
    hits = found.hits.size();
    benchmark::DoNotOptimize(hits);
  }
  state.SetLabel("'dark tower' over 100,000 files: open, search, " + std::to_string(hits) + " hits read");
}
BENCHMARK(BM_CollectionFind)->Unit(benchmark::kMillisecond);

// A folder of 100,000 files, listed once into the menu's pack.
struct BigFolder {
  BigFolder() : dir("zulk-bench") {
    collection_maker::Shape shape;
    shape.flat = true;
    collection_maker::MakeCollection(dir.Path().string(), shape);
  }
  TempDirectory dir;  // the current directory while it lives
};

void BM_CollectionListFolderOfHundredThousandFiles(benchmark::State& state) {
  StartHeadlessConsole();
  const BigFolder folder;
  for (auto _ : state) {
    RunningPack = PackFromFolder();
    benchmark::DoNotOptimize(Catalogue.EntryCount());
  }
  state.SetLabel("the listing read once, SAUCE descriptions of every item it keeps");
}
BENCHMARK(BM_CollectionListFolderOfHundredThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

void ShowNothing(const std::string&) {}
void ShowNothingTimed(const std::string&, int) {}

// One key in that menu: dispatched, its full repaint when it asks for one, the list drawn.
void MenuKey(benchmark::State& state, int code, const char* label) {
  StartHeadlessConsole();
  const BigFolder folder;
  RunningPack = PackFromFolder();
  MenuCalls.showAnsiPaged = ShowNothing;  // Enter: the menu's own work, not the art's
  MenuCalls.showAnsiTimed = ShowNothingTimed;
  SelectedEntry = 1;
  for (auto _ : state) {
    if (SelectedEntry >= Catalogue.EntryCount() - 6) SelectedEntry = 1;
    FullRepaint = false;
    DispatchKey(static_cast<std::uint8_t>(code));
    if (FullRepaint) PaintMenu();
    DrawEntryList(Catalogue, SelectedEntry);
  }
  MenuCalls = DefaultMenuServices();
  state.SetLabel(std::string(label) + ", " + std::to_string(Catalogue.EntryCount()) + " items listed");
}

void BM_CollectionMenuDown(benchmark::State& state) { MenuKey(state, ScanCode::Down, "Down"); }
void BM_CollectionMenuPageDown(benchmark::State& state) { MenuKey(state, ScanCode::PgDn, "PgDn"); }
void BM_CollectionMenuEnter(benchmark::State& state) { MenuKey(state, 13, "Enter on an art item (viewer left out)"); }
BENCHMARK(BM_CollectionMenuDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectionMenuPageDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectionMenuEnter)->Unit(benchmark::kMicrosecond);

}  // namespace
