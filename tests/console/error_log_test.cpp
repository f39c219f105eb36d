// The private log of standard error: while diverted, writes to descriptor 2 land in it and
// not where standard error was; restored, they go there again; its tail is the last ten
// whole lines.
#include "console/error_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"

namespace {

void Write(const std::string& text) { ASSERT_EQ(write(STDERR_FILENO, text.data(), text.size()), ssize_t(text.size())); }

// What reached standard error (a file here) in a child that wrote `logged` while diverted,
// then "back\n" after the restore, then showed the tail.
std::string StandardErrorOfChild(const std::string& logged) {
  TempDirectory folder;
  const std::string file = (folder.Path() / "err.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    if (freopen(file.c_str(), "w", stderr) == nullptr) _exit(90);
    setenv("TMPDIR", folder.Path().c_str(), 1);
    DivertStandardError();
    Write(logged);
    RestoreStandardError();
    Write("back\n");
    ShowErrorLogTail();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return ReadFileBytes(file);
}

std::string Lines(int from, int to, const std::string& prefix = "line ") {
  std::string text;
  for (int n = from; n <= to; ++n) text += prefix + std::to_string(n) + "\n";
  return text;
}

TEST(ErrorLog, TakesWhatIsWrittenWhileDivertedAndShowsItsLastTenLines) {
  const std::string longLine(5000, 'x');
  const struct {
    const char* what;
    std::string logged;
    std::string shown;  // after "back\n"
  } cases[] = {
      {"nothing", "", ""},
      {"three lines", Lines(1, 3), Lines(1, 3)},
      {"thirty lines", Lines(1, 30), Lines(21, 30)},
      {"a last line without its end", "one\ntwo", "one\ntwo\n"},
      {"more than is read back", Lines(1, 200, std::string(100, 'y')), Lines(191, 200, std::string(100, 'y'))},
      {"one line longer than is read back", longLine, std::string(4096, 'x') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StandardErrorOfChild(c.logged), "back\n" + c.shown);
  }
}

}  // namespace
