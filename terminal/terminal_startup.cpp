// The product's start-up on a real terminal: the ncurses presenter and the terminal keys
// (connected here, so neither knows the other), and the signal handlers that give the
// user's terminal back whatever ends the program.
#include "terminal/terminal_startup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/ctrl_break.h"
#include "console/ending_signals.h"
#include "console/error_log.h"
#include "console/platform.h"
#include "console/startup.h"
#include "terminal/graphics_presenter.h"
#include "terminal/presenter_ncurses.h"
#include "terminal/terminal_keys.h"

namespace {

pthread_t g_mainThread;
// The terminal's presenter, known before the signal handlers are installed.
TerminalPresenter* g_terminalPresenter = nullptr;

// The terminal keyboard's view of the presenter on the same terminal.
class PresenterForKeys : public TerminalDisplay {
 public:
  explicit PresenterForKeys(TerminalPresenter& presenter) : presenter_(presenter) {}
  bool Active() const override { return presenter_.Active(); }
  void HandleResize() override { presenter_.HandleResize(); }
  bool ShowsSizeNotice() const override { return presenter_.ShowsSizeNotice(); }
  std::optional<std::int64_t> NextTimedChangeMs() const override { return presenter_.NextTimedChangeMs(); }
  void PresentTimedChange() override { presenter_.PresentTimedChange(); }

 private:
  TerminalPresenter& presenter_;
};

// A stack overflow can only be caught on a stack of its own.
alignas(16) char g_signalStack[64 * 1024];

void OnInterrupt(int signalNumber) {
  // The main thread is the one whose key read must wake up to act on the break.
  if (!pthread_equal(pthread_self(), g_mainThread)) {
    pthread_kill(g_mainThread, signalNumber);
    return;
  }
  const int savedErrno = errno;
  RequestBreak();
  errno = savedErrno;
}

// Ending and crash signals: terminal back first, then the signal's own default action
// (SA_RESETHAND has restored it; the raised signal is delivered when the handler returns).
void OnFatalSignal(int signalNumber) {
  const int savedErrno = errno;
  if (g_terminalPresenter != nullptr) g_terminalPresenter->RestoreTerminalFromSignal();
  ShowErrorLogTail();
  RunSignalCleanup();
  raise(signalNumber);
  errno = savedErrno;
}

void InstallSignalHandlers() {
  g_mainThread = pthread_self();

  stack_t stack{};
  stack.ss_sp = g_signalStack;
  stack.ss_size = sizeof g_signalStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // Installed before ncurses starts, so ncurses keeps its own SIGINT handler (which ends
  // the program with status 1) out. No SA_RESTART: a blocked key read returns at once.
  action.sa_handler = OnInterrupt;
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);

  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_RESETHAND;
  for (int signalNumber : EndingSignals()) {
    struct sigaction current {};
    // One the parent ignores stays ignored (nohup's SIGHUP, a shell's SIGPIPE).
    if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &action, nullptr);
  }
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int signalNumber : CrashSignals()) sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void StartTextConsole(const GraphicsRequest& graphics) {
  // The screen goes out on standard output and the keys come in on standard input: both
  // must be the terminal, checked before anything is sent to it.
  for (const auto& [fd, message] : {std::pair{STDOUT_FILENO, "zulk: standard output is not a terminal\n"},
                                    std::pair{STDIN_FILENO, "zulk: standard input is not a terminal\n"}}) {
    if (isatty(fd) == 0) {
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, std::strlen(message));
      std::exit(1);
    }
  }
  TerminalPresenter& presenter = GraphicsPresenterOver(NcursesPresenter(), graphics);
  g_terminalPresenter = &presenter;
  InstallSignalHandlers();
  presenter.Start();
  static PresenterForKeys presenterForKeys(presenter);
  SetUpTerminalKeys(presenterForKeys);
  StartConsole(&presenter, &TerminalKeyboard());
}
