// Reads /proc/<pid>/syscall (and the syscall's arguments from /proc/<pid>/mem) to find out
// whether the program sleeps waiting for the terminal. A program blocked there has written
// its whole frame, so the screen has settled; anything else (a timed wait, a computation,
// a wait for the Escape timeout) means more output may still come.
#include "tests/e2e/harness/process_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct SyscallState {
  bool blockedInSyscall = false;
  long number = -1;
  std::array<std::uint64_t, 6> args{};
};

bool ReadSyscall(pid_t pid, SyscallState& state) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  if (line.rfind("running", 0) == 0) return true;
  std::istringstream fields(line);
  fields >> state.number;
  if (state.number < 0) return true;  // blocked, but not inside a system call
  for (auto& arg : state.args) {
    std::string text;
    if (!(fields >> text)) return false;
    arg = std::stoull(text, nullptr, 16);
  }
  state.blockedInSyscall = true;
  return true;
}

std::uint64_t ContextSwitches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  std::uint64_t total = 0;
  while (std::getline(in, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      total += std::stoull(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

// Reads `size` bytes of the program's memory; needs the same ptrace rights as a debugger
// (the test process is the program's parent).
bool ReadMemory(pid_t pid, std::uint64_t address, void* buffer, size_t size) {
  const int fd = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = pread(fd, buffer, size, static_cast<off_t>(address));
  close(fd);
  return got == static_cast<ssize_t>(size);
}

bool IsTerminal(pid_t pid, long fd, const std::string& terminalPath) {
  if (fd < 0) return false;
  std::array<char, PATH_MAX> target{};
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
  return length > 0 && std::string(target.data(), static_cast<size_t>(length)) == terminalPath;
}

// poll/ppoll: any entry on the terminal asking for input. When the array cannot be read,
// an untimed poll is taken as a wait for input anyway.
bool PollsTerminal(pid_t pid, std::uint64_t fdsAddress, std::uint64_t count, const std::string& terminalPath) {
  if (count == 0 || count > 64) return count != 0;
  std::vector<pollfd> fds(count);
  if (!ReadMemory(pid, fdsAddress, fds.data(), fds.size() * sizeof(pollfd))) return true;
  for (const pollfd& entry : fds) {
    if ((entry.events & POLLIN) && IsTerminal(pid, entry.fd, terminalPath)) return true;
  }
  return false;
}

bool SelectsTerminal(pid_t pid, std::uint64_t count, std::uint64_t readSetAddress, const std::string& terminalPath) {
  if (readSetAddress == 0) return false;
  fd_set set;
  FD_ZERO(&set);
  const std::uint64_t limit = count < FD_SETSIZE ? count : FD_SETSIZE;
  if (!ReadMemory(pid, readSetAddress, &set, (limit + 7) / 8)) return true;
  for (int fd = 0; fd < static_cast<int>(limit); ++fd) {
    if (FD_ISSET(fd, &set) && IsTerminal(pid, fd, terminalPath)) return true;
  }
  return false;
}

bool WaitsForTerminal(pid_t pid, const SyscallState& s, const std::string& terminalPath) {
  if (!s.blockedInSyscall) return false;
  const auto& a = s.args;
  if (s.number == SYS_read || s.number == SYS_readv) {
    return IsTerminal(pid, static_cast<long>(a[0]), terminalPath);
  }
#ifdef SYS_poll
  if (s.number == SYS_poll) {
    return static_cast<int>(a[2]) < 0 && PollsTerminal(pid, a[0], a[1], terminalPath);
  }
#endif
  if (s.number == SYS_ppoll) {
    return a[2] == 0 && PollsTerminal(pid, a[0], a[1], terminalPath);
  }
#ifdef SYS_select
  if (s.number == SYS_select) {
    return a[4] == 0 && SelectsTerminal(pid, a[0], a[1], terminalPath);
  }
#endif
  if (s.number == SYS_pselect6) {
    return a[4] == 0 && SelectsTerminal(pid, a[0], a[1], terminalPath);
  }
#ifdef SYS_epoll_wait
  if (s.number == SYS_epoll_wait) return static_cast<int>(a[3]) < 0;
#endif
  if (s.number == SYS_epoll_pwait) return static_cast<int>(a[3]) < 0;
  return false;
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  pid_t child;
  while (in >> child) children.push_back(child);
  return children;
}

void Probe(pid_t pid, const std::string& terminalPath, int depth, InputWaitProbe& result) {
  SyscallState state;
  if (!ReadSyscall(pid, state)) {
    if (depth == 0) result.unavailable = true;
    return;
  }
  result.switches.emplace_back(pid, ContextSwitches(pid));
  if (WaitsForTerminal(pid, state, terminalPath)) {
    result.waiting = true;
    result.waiter = pid;
    return;
  }
  // A program item runs as a child while the viewer waits for it (a shell pipeline waits by
  // reading a pipe): the input wait of a descendant counts while the parent sleeps.
  if (state.blockedInSyscall && depth < 4) {
    for (pid_t child : ChildrenOf(pid)) {
      Probe(child, terminalPath, depth + 1, result);
      if (result.waiting) return;
    }
  }
}

}  // namespace

std::uint64_t InputWaitProbe::SwitchesOf(pid_t pid) const {
  for (const auto& [id, count] : switches) {
    if (id == pid) return count;
  }
  return UINT64_MAX;
}

InputWaitProbe ProbeInputWait(pid_t pid, const std::string& terminalPath) {
  InputWaitProbe result;
  Probe(pid, terminalPath, 0, result);
  return result;
}
