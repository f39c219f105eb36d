// The private log of standard error: one descriptor open on the file for the whole run, and
// the user's standard error kept in another while descriptor 2 points at the log.
#include "console/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kShownLines = 10;
constexpr off_t kShownBytes = 4096;  // where the last lines are looked for

int g_logFd = -1;
int g_savedFd = -1;  // the user's standard error while the log takes its place

int OpenLog() {
  const char* base = std::getenv("TMPDIR");
  if (base == nullptr || base[0] != '/') base = "/tmp";
  const int fd = open(base, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string pattern = std::string(base) + "/zulk-log-XXXXXX";
  const int named = mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) unlink(pattern.c_str());
  return named;
}

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void DivertStandardError() {
  if (g_savedFd >= 0) return;
  if (g_logFd < 0) g_logFd = OpenLog();
  if (g_logFd < 0) return;
  std::fflush(stderr);
  g_savedFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (g_savedFd >= 0) dup2(g_logFd, STDERR_FILENO);
}

void RestoreStandardError() {
  if (g_savedFd < 0) return;
  dup2(g_savedFd, STDERR_FILENO);
  close(g_savedFd);
  g_savedFd = -1;
}

void ShowErrorLogTail() {
  struct stat status {};
  if (g_logFd < 0 || fstat(g_logFd, &status) != 0 || status.st_size <= 0) return;
  char tail[kShownBytes];
  const off_t from = status.st_size > kShownBytes ? status.st_size - kShownBytes : 0;
  const ssize_t got = pread(g_logFd, tail, static_cast<std::size_t>(status.st_size - from), from);
  if (got <= 0) return;
  // Back from the end over kShownLines line ends; the last line's own end does not count.
  ssize_t start = got - 1;
  if (tail[start] == '\n') --start;
  for (int ends = 0; start >= 0; --start) {
    if (tail[start] == '\n' && ++ends == kShownLines) break;
  }
  ++start;
  // A line cut at the start of what was read is left out, unless it is all there is.
  if (start == 0 && from > 0) {
    const char* lineEnd = static_cast<const char*>(std::memchr(tail, '\n', static_cast<std::size_t>(got - 1)));
    if (lineEnd != nullptr) start = lineEnd - tail + 1;
  }
  WriteAll(STDERR_FILENO, tail + start, static_cast<std::size_t>(got - start));
  if (tail[got - 1] != '\n') WriteAll(STDERR_FILENO, "\n", 1);
}
