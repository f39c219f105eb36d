// The private folder: made with mode 0700 and gone after every way the program ends: the
// exit handlers of Halt, exit() with any code, SIGTERM, SIGHUP, Ctrl-C before the terminal,
// a crash, also when a second ending signal comes while it is being removed; the folders of
// earlier runs that ended without removing theirs go at the next start, those in use stay;
// and the signal-safe removal never follows a link out of the tree.
#include "console/private_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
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

// The second signal comes the moment the first file goes: the removal under way finishes.
TEST(PrivateFolder, ASignalDuringTheRemovalDoesNotCutItShort) {
  const struct {
    const char* what;
    void (*end)();
    int secondSignal;
  } cases[] = {
      {"the exit's removal, then SIGTERM", [] { Halt(0); }, SIGTERM},
      {"SIGTERM's removal, then SIGHUP", [] { raise(SIGTERM); }, SIGHUP},
      {"Ctrl-C's end, then SIGINT again", [] { Halt(255); }, SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory base;
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    if (child == 0) {
      SetHaltHook(nullptr);
      setenv("TMPDIR", base.Path().c_str(), 1);
      std::string error;
      const auto folder = CreatePrivateFolder(error);
      if (!folder) _exit(90);
      for (int n = 0; n < 4000; ++n) std::ofstream(fs::path(*folder) / ("F" + std::to_string(n))) << n;
      const std::string line = *folder + "\n";
      if (write(toParent[1], line.data(), line.size()) < 0) _exit(92);
      char go = 0;
      if (read(toChild[0], &go, 1) != 1) _exit(93);
      c.end();
      _exit(91);
    }
    char path[4096] = {};
    ASSERT_GT(read(toParent[0], path, sizeof path - 1), 0);
    *std::strchr(path, '\n') = '\0';
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(watch, path, IN_DELETE), 0);
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    alignas(inotify_event) char event[sizeof(inotify_event) + 256];
    ASSERT_GT(read(watch, event, sizeof event), 0);
    kill(child, c.secondSignal);
    int status = 0;
    waitpid(child, &status, 0);
    close(watch);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
    EXPECT_TRUE(fs::is_empty(base.Path())) << fs::directory_iterator(base.Path())->path() << " holds "
                                           << std::distance(fs::directory_iterator(path), fs::directory_iterator());
  }
}

TEST(PrivateFolder, FoldersOfEndedRunsGoAtTheStartAndThoseInUseStay) {
  TempDirectory base;
  TempDirectory elsewhere;
  setenv("TMPDIR", base.Path().c_str(), 1);
  // A run that is still going: it holds its folder until it is told to end.
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  const pid_t running = fork();
  if (running == 0) {
    SetHaltHook(nullptr);
    std::string error;
    const auto folder = CreatePrivateFolder(error);
    if (!folder) _exit(90);
    std::ofstream(fs::path(*folder) / "IN-USE.ANS") << "in use";
    if (write(ready[1], "r", 1) != 1) _exit(92);
    char byte = 0;
    [[maybe_unused]] const ssize_t got = read(stop[0], &byte, 1);
    Halt(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  std::vector<std::string> inUse = NamesIn(base.Path());
  ASSERT_EQ(inUse.size(), 1u);

  // A run killed with SIGKILL: its folder, unlocked, with a read-only folder inside.
  const pid_t killed = fork();
  if (killed == 0) {
    std::string error;
    const auto folder = CreatePrivateFolder(error);
    if (!folder) _exit(90);
    fs::create_directories(fs::path(*folder) / "ART" / "DEEP");
    std::ofstream(fs::path(*folder) / "ART" / "DEEP" / "A.ANS") << "left";
    chmod((fs::path(*folder) / "ART").c_str(), 0500);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(killed, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(NamesIn(base.Path()).size(), 2u);
  // What is not an earlier run's own folder stays: others' names, a link to a folder, a file.
  fs::create_directory(base.Path() / "zulk-notmine-folder");
  fs::create_directory(base.Path() / "other-XXXXXX");
  std::ofstream(elsewhere.Path() / "KEEP.ANS") << "kept";
  fs::create_directory_symlink(elsewhere.Path(), base.Path() / "zulk-LINKED");
  std::ofstream(base.Path() / "zulk-FILE00") << "a file";
  std::vector<std::string> othersOwn;
  if (geteuid() == 0) {  // only root can make a folder that is someone else's
    fs::create_directory(base.Path() / "zulk-OTHERS");
    ASSERT_EQ(chown((base.Path() / "zulk-OTHERS").c_str(), 65534, 65534), 0);
    othersOwn.push_back("zulk-OTHERS");
  }

  RemoveFoldersOfEndedRuns();
  unsetenv("TMPDIR");
  std::vector<std::string> expected = inUse;
  expected.insert(expected.end(), othersOwn.begin(), othersOwn.end());
  for (const char* name : {"other-XXXXXX", "zulk-FILE00", "zulk-LINKED", "zulk-notmine-folder"}) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(base.Path()), expected);
  EXPECT_TRUE(fs::exists(base.Path() / inUse[0] / "IN-USE.ANS"));
  EXPECT_TRUE(fs::exists(elsewhere.Path() / "KEEP.ANS"));

  ASSERT_EQ(write(stop[1], "s", 1), 1);
  waitpid(running, &status, 0);
  EXPECT_FALSE(fs::exists(base.Path() / inUse[0]));
  for (int fd : {ready[0], ready[1], stop[0], stop[1]}) close(fd);
}
