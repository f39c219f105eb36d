// The lists of ending signals. The real-time signals are numbered at run time (the C library
// keeps the first few for itself), so the list is made on first use.
#include "console/ending_signals.h"

#include <signal.h>

#include <array>
#include <vector>

namespace {

constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

std::vector<int> MakeEndingSignals() {
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM, SIGPIPE,
                              SIGXCPU, SIGXFSZ, SIGPOLL, SIGVTALRM, SIGPROF, SIGPWR,  SIGSTKFLT};
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) signals.push_back(signalNumber);
  return signals;
}

}  // namespace

std::span<const int> EndingSignals() {
  static const std::vector<int> signals = MakeEndingSignals();
  return signals;
}

std::span<const int> CrashSignals() { return kCrashSignals; }
