// Speed goal of the text viewer: Up near the end of the line counter's range rereads the
// file from its start and must still answer at once.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/scratch_directory.h"
#include "viewers/text_viewer_steps.h"

namespace {

void BM_TextViewerUpAtLine32000(benchmark::State& state) {
  std::string text;
  for (int i = 1; i <= 32100; ++i) {
    text += "Line " + std::to_string(i) + " of a long text file, with words to make it wide.\r\n";
  }
  const TempDirectory dir("zulk-bench");  // the viewers open files in the current directory
  dir.Write("LONG.NFO", text);
  DrawViewerFrame("LONG.NFO");
  for (auto _ : state) {
    BottomLine = 32000;
    ScrollBack();  // reads the file again from its start up to line 32,000
  }
  state.SetLabel("one Up key at line 32000");
}
BENCHMARK(BM_TextViewerUpAtLine32000)->Unit(benchmark::kMillisecond);

}  // namespace
