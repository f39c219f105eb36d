// What our command-line tools share: a whole file read, with the system's reason when it
// cannot be, text printed with the exit status that says whether it was written, and the
// answer to a wrong command line.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

// Reads the file at `path` whole into `bytes`; returns 0, or the errno that stopped it.
inline int ReadWholeFile(const char* path, std::string& bytes) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;  // a folder: EISDIR
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return error;
}

// Prints `text` to standard output and returns the exit status: 0, or 1 when it could not be
// written.
inline int PrintText(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// A command line the tool cannot take: its usage on standard error, exit status 2.
inline int WrongUsage(std::string_view usage) {
  std::fwrite(usage.data(), 1, usage.size(), stderr);
  return 2;
}
