// The private working folder and its removal on every way the program can end. The removal
// walks the tree with getdents64, unlinkat and rmdir, which a signal handler may call.
#include "console/private_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "console/platform.h"

namespace {

// Written once before any handler can see it, then only read; the flag says it is live.
char g_path[PATH_MAX];
volatile sig_atomic_t g_live = 0;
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

void InstallEarlySignalHandlers() {
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  for (int signalNumber : kSignals) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
      continue;  // ignored by the parent, or someone's handler already: leave it alone
    }
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnSignalBeforeTerminal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace

bool RemoveTreeSignalSafe(const char* path) {
  const int dirFd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return errno == ENOENT;
  RemoveContents(dirFd, 0);
  close(dirFd);
  return rmdir(path) == 0;
}

std::optional<std::string> CreatePrivateFolder(std::string& error) {
  if (g_live != 0) return std::string(g_path);
  const char* base = std::getenv("TMPDIR");
  if (base == nullptr || base[0] != '/') base = "/tmp";
  std::string pattern = std::string(base) + "/zulk-XXXXXX";
  if (pattern.size() >= sizeof g_path) {
    error = "the temporary folder's path is too long";
    return std::nullopt;
  }
  // mkdtemp makes the folder with mode 0700.
  if (mkdtemp(pattern.data()) == nullptr) {
    error = std::string("cannot make a temporary folder in ") + base + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::memcpy(g_path, pattern.c_str(), pattern.size() + 1);
  g_live = 1;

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
  return pattern;
}

void RemovePrivateFolder() {
  if (g_live == 0) return;
  g_live = 0;
  RemoveTreeSignalSafe(g_path);
}
