// Looks into /proc to tell whether a program is blocked waiting for terminal input.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

struct InputWaitProbe {
  // /proc could not be read at all: the caller falls back to a quiet period.
  bool unavailable = false;
  // The program (or, while it sleeps, one of its descendants) sleeps in a read of
  // the terminal, or in poll/select over it without a time limit.
  bool waiting = false;
  pid_t waiter = -1;
  // Context switches of every process looked at, so a later probe can tell whether any of
  // them ran in between.
  std::vector<std::pair<pid_t, std::uint64_t>> switches;

  std::uint64_t SwitchesOf(pid_t pid) const;
};

// `terminalPath` is the pty slave (e.g. "/dev/pts/3"); an fd counts as the terminal when
// /proc/<pid>/fd/<n> links to it.
InputWaitProbe ProbeInputWait(pid_t pid, const std::string& terminalPath);
