// The signals whose default action ends the process, in one list for every handler that must
// put things right first (the terminal given back, the private folder removed).
#pragma once

#include <span>

// Sent from outside or raised by the system (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM,
// SIGPIPE, SIGXCPU, SIGXFSZ, the real-time signals, ...). SIGINT is not among them: it is
// Ctrl-Break, which each front end handles itself.
std::span<const int> EndingSignals();
// The program's own faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS): a
// handler for them runs on a stack of its own, and they are never blocked.
std::span<const int> CrashSignals();
