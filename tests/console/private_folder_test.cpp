// The private folder: made with mode 0700 and gone after every way the program ends: the
// exit handlers of Halt, exit() with any code, SIGTERM, SIGHUP, Ctrl-C before the terminal,
// a crash; and the signal-safe removal never follows a link out of the tree.
#include "console/private_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "console/platform.h"
#include "tests/support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

// Runs `end` in a child that has made its private folder under `base`, after it wrote a
// file into it; returns the child's wait status.
int StatusOfChildThatEnds(const fs::path& base, const std::function<void()>& end) {
  const pid_t child = fork();
  if (child == 0) {
    SetHaltHook(nullptr);  // the real end, not the tests' exception
    // As the viewer starts: no crash handler of the test run's own (a sanitizer's), which
    // the folder's early handlers would leave in place.
    for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(signalNumber, SIG_DFL);
    setenv("TMPDIR", base.c_str(), 1);
    std::string error;
    const auto folder = CreatePrivateFolder(error);
    if (!folder) _exit(90);
    fs::create_directories(fs::path(*folder) / "ART");
    std::ofstream(fs::path(*folder) / "ART" / "A.ANS") << "art";
    try {
      end();
    } catch (...) {
    }
    _exit(91);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

}  // namespace

TEST(PrivateFolder, IsPrivateAndGoneAfterEveryEnd) {
  const struct {
    const char* what;
    std::function<void()> end;
    int exitCode;      // or -1 for a signal
    int signalNumber;  // the signal that ended the child
  } cases[] = {
      {"Halt with exit code 2", [] { Halt(2); }, 2, 0},
      {"Halt after Ctrl-C", [] { Halt(255); }, 255, 0},
      {"exit()", [] { std::exit(5); }, 5, 0},
      {"SIGTERM", [] { raise(SIGTERM); }, -1, SIGTERM},
      {"SIGHUP", [] { raise(SIGHUP); }, -1, SIGHUP},
      {"Ctrl-C before the terminal", [] { raise(SIGINT); }, -1, SIGINT},
      {"crash", [] { raise(SIGSEGV); }, -1, SIGSEGV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory base;
    const int status = StatusOfChildThatEnds(base.Path(), c.end);
    if (c.exitCode >= 0) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), c.signalNumber);
    }
    EXPECT_TRUE(fs::is_empty(base.Path())) << fs::directory_iterator(base.Path())->path();
  }
}

TEST(PrivateFolder, ModeIsOwnerOnly) {
  TempDirectory base;
  setenv("TMPDIR", base.Path().c_str(), 1);
  std::string error;
  const auto folder = CreatePrivateFolder(error);
  unsetenv("TMPDIR");
  ASSERT_TRUE(folder) << error;
  EXPECT_EQ(fs::path(*folder).parent_path(), base.Path());
  EXPECT_EQ(fs::status(*folder).permissions(), fs::perms::owner_all);
  RemovePrivateFolder();
  EXPECT_FALSE(fs::exists(*folder));
  RemovePrivateFolder();  // again: nothing
}

TEST(PrivateFolder, RemovalDoesNotFollowLinks) {
  TempDirectory base;
  const fs::path keep = base.Path() / "keep";
  const fs::path tree = base.Path() / "tree";
  fs::create_directories(keep / "inner");
  std::ofstream(keep / "inner" / "K.ANS") << "kept";
  fs::path deep = tree;
  for (int level = 0; level < 20; ++level) deep /= "D" + std::to_string(level);
  fs::create_directories(deep);
  for (int n = 0; n < 300; ++n) std::ofstream(tree / ("F" + std::to_string(n) + ".ANS")) << n;
  std::ofstream(deep / "DEEP.ANS") << "deep";
  fs::create_directory_symlink(keep, tree / "LINKDIR");
  fs::create_symlink(keep / "inner" / "K.ANS", deep / "LINK.ANS");
  chmod((tree / "D0").c_str(), 0500);  // a folder left read-only by a program

  EXPECT_TRUE(RemoveTreeSignalSafe(tree.c_str()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_TRUE(fs::exists(keep / "inner" / "K.ANS"));
  EXPECT_TRUE(RemoveTreeSignalSafe((base.Path() / "never-there").c_str()));
}
