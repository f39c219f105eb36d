// The private working folder and its removal on every way the program can end. The removal
// walks the tree with getdents64, unlinkat and rmdir, which a signal handler may call.
//
// The running viewer holds an flock on its folder, so a later start can tell the folders of
// runs that ended without removing theirs (SIGKILL, a power cut) from those in use. A folder
// gets its searched-for name only once it is locked: it is made as ".zulk-new-XXXXXX" and
// renamed.
#include "console/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/ending_signals.h"
#include "console/platform.h"

namespace {

constexpr char kNamePrefix[] = "zulk-";
constexpr char kNewNamePrefix[] = ".zulk-new-";
constexpr std::size_t kRandomPartLength = 6;  // mkdtemp's XXXXXX
// A folder still being made is renamed within microseconds; one left with its first name
// is that old before a start takes it for a leftover.
constexpr time_t kNewFolderLeftoverSeconds = 60;

enum FolderState : int { kNone, kLive, kRemoving };

// Written once before any handler can see it, then only read; the state says whether it is
// live, and the thread that removes it.
char g_path[PATH_MAX];
std::atomic<int> g_state{kNone};
std::atomic<long> g_removingThread{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<long>::is_always_lock_free);
// Open (with its lock) for as long as the folder lives. Child programs inherit it: a folder
// a DOS program still works in is in use too.
int g_lockFd = -1;
ExitProc g_savedExitProc = nullptr;
bool g_inExitChain = false;

// Deeper trees are left for the system's temporary-file cleaning: each level costs about
// 600 bytes of the signal stack. Archives are refused long before (see archive_unpack.h).
constexpr int kMaxDepth = 64;

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[256];  // as long as the record says; always ends with a NUL
};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Empties the directory open as `dirFd`. Removing entries while reading the directory may
// make the reading skip some, so it reads again until a pass removes nothing.
void RemoveContents(int dirFd, int depth) {
  alignas(8) char buffer[512];
  bool removedAny = true;
  while (removedAny) {
    removedAny = false;
    if (lseek(dirFd, 0, SEEK_SET) != 0) return;
    long got;
    while ((got = syscall(SYS_getdents64, dirFd, buffer, sizeof buffer)) > 0) {
      for (long offset = 0; offset < got;) {
        const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
        offset += entry->d_reclen;
        if (IsDotOrDotDot(entry->d_name)) continue;
        if (unlinkat(dirFd, entry->d_name, 0) == 0) {
          removedAny = true;
          continue;
        }
        if (errno != EISDIR || depth >= kMaxDepth) continue;
        const int sub = openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
          fchmod(sub, 0700);  // a program may have left it read-only
          RemoveContents(sub, depth + 1);
          close(sub);
        }
        if (unlinkat(dirFd, entry->d_name, AT_REMOVEDIR) == 0) removedAny = true;
      }
    }
  }
}

void PrivateFolderExitProc() {
  RemovePrivateFolder();
  g_inExitChain = false;
  SetExitProc(g_savedExitProc);
}

// Until the terminal start-up puts its own handlers in (which call the signal cleanup),
// these remove the folder and then let the signal take its default course.
void OnSignalBeforeTerminal(int signalNumber) {
  const int savedErrno = errno;
  RemovePrivateFolder();
  raise(signalNumber);  // SA_RESETHAND has put the default action back
  errno = savedErrno;
}

void InstallEarlySignal(int signalNumber) {
  struct sigaction current {};
  if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
    return;  // ignored by the parent, or someone's handler already: leave it alone
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnSignalBeforeTerminal;
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigaction(signalNumber, &action, nullptr);
}

void InstallEarlySignalHandlers() {
  InstallEarlySignal(SIGINT);
  for (int signalNumber : EndingSignals()) InstallEarlySignal(signalNumber);
  for (int signalNumber : CrashSignals()) InstallEarlySignal(signalNumber);
}

long ThisThread() { return syscall(SYS_gettid); }

// Blocks every signal but the crashes on this thread while it lives.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (int signalNumber : CrashSignals()) sigdelset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

bool IsRandomPart(std::string_view part) {
  if (part.size() != kRandomPartLength) return false;
  for (char c : part) {
    const bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

// Makes the folder under `base`, locked and named "zulk-XXXXXX", into g_path. False with
// errno set when it cannot.
bool MakeLockedFolder(const char* base) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char made[PATH_MAX];
    if (std::snprintf(made, sizeof made, "%s/%sXXXXXX", base, kNewNamePrefix) >= static_cast<int>(sizeof made)) {
      errno = ENAMETOOLONG;
      return false;
    }
    // mkdtemp makes the folder with mode 0700.
    if (mkdtemp(made) == nullptr) return false;
    const int fd = open(made, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) {
      const int error = errno;
      if (fd >= 0) close(fd);
      rmdir(made);
      errno = error;
      return false;
    }
    std::snprintf(g_path, sizeof g_path, "%s/%s%s", base, kNamePrefix, made + std::strlen(made) - kRandomPartLength);
    if (renameat2(AT_FDCWD, made, AT_FDCWD, g_path, RENAME_NOREPLACE) == 0) {
      g_lockFd = fd;
      return true;
    }
    const int error = errno;
    close(fd);
    rmdir(made);
    if (error != EEXIST) {
      errno = error;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

// Removes the entry `name` of `baseFd` when it is a folder of this user's that no running
// viewer holds.
void RemoveIfEnded(int baseFd, const char* name) {
  struct stat status {};
  if (fstatat(baseFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != geteuid()) {
    return;
  }
  const int fd = openat(baseFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && opened.st_ino == status.st_ino &&
      opened.st_dev == status.st_dev) {
    fchmod(fd, 0700);
    RemoveContents(fd, 0);
    unlinkat(baseFd, name, AT_REMOVEDIR);
  }
  close(fd);
}

const char* TemporaryBase() {
  const char* base = std::getenv("TMPDIR");
  return base == nullptr || base[0] != '/' ? "/tmp" : base;
}

}  // namespace

void RemoveFoldersOfEndedRuns() {
  const char* base = TemporaryBase();
  DIR* folder = opendir(base);
  if (folder == nullptr) return;
  const int baseFd = dirfd(folder);
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(kNamePrefix) && IsRandomPart(name.substr(std::strlen(kNamePrefix)))) {
      RemoveIfEnded(baseFd, entry->d_name);
    } else if (name.starts_with(kNewNamePrefix) && IsRandomPart(name.substr(std::strlen(kNewNamePrefix)))) {
      struct stat status {};
      if (fstatat(baseFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          now - status.st_ctime > kNewFolderLeftoverSeconds) {
        RemoveIfEnded(baseFd, entry->d_name);
      }
    }
  }
  closedir(folder);
}

bool RemoveTreeSignalSafe(const char* path) {
  const int dirFd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return errno == ENOENT;
  RemoveContents(dirFd, 0);
  close(dirFd);
  return rmdir(path) == 0;
}

std::optional<std::string> CreatePrivateFolder(std::string& error) {
  if (g_state.load() != kNone) return std::string(g_path);
  const char* base = TemporaryBase();
  if (!MakeLockedFolder(base)) {
    error = std::string("cannot make a temporary folder in ") + base + ": " + std::strerror(errno);
    return std::nullopt;
  }
  g_state = kLive;

  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RemovePrivateFolder);       // ends through exit() and returns from main
    SetSignalCleanup(RemovePrivateFolder);  // signals once the terminal has started
  }
  if (!g_inExitChain) {
    g_inExitChain = true;  // ends through Halt(), Ctrl-C included
    g_savedExitProc = GetExitProc();
    SetExitProc(PrivateFolderExitProc);
  }
  InstallEarlySignalHandlers();
  return std::string(g_path);
}

void RemovePrivateFolder() {
  // No signal cuts the removal short: on this thread they wait until it is done, and a
  // handler on another thread waits for it before it lets its signal end the process.
  const EndingSignalsBlocked blocked;
  int expected = kLive;
  if (g_state.compare_exchange_strong(expected, kRemoving)) {
    g_removingThread = ThisThread();
    RemoveTreeSignalSafe(g_path);
    if (g_lockFd >= 0) close(g_lockFd);
    g_lockFd = -1;
    g_state = kNone;
    return;
  }
  // A crash on the removing thread itself must not wait for itself.
  const timespec pause{0, 1000000};
  while (g_state.load() == kRemoving && g_removingThread.load() != ThisThread()) nanosleep(&pause, nullptr);
}
