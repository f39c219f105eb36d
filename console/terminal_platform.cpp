// The product's start-up on a real terminal, the signal handlers that give the user's
// terminal back whatever ends the program, and child programs run with the terminal handed
// to them in its normal mode.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/platform.h"
#include "console/presenter.h"
#include "console/presenter_ncurses.h"
#include "console/terminal_keys.h"
#include "console/text_console.h"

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

 private:
  TerminalPresenter& presenter_;
};

// A stack overflow can only be caught on a stack of its own.
alignas(16) char g_signalStack[64 * 1024];

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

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
  for (int signalNumber : kEndingSignals) sigaction(signalNumber, &action, nullptr);
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int signalNumber : kCrashSignals) sigaction(signalNumber, &action, nullptr);
}

int DosErrorOfErrno(int error) {
  switch (error) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR: case ELOOP: case ENAMETOOLONG: return DosError::PathNotFound;
    case ENOMEM: case E2BIG: return DosError::NotEnoughMemory;
    case ENOEXEC: return DosError::InvalidFormat;
    default: return DosError::AccessDenied;
  }
}

// Signal dispositions of the viewer while it waits for a child, as a DOS parent does:
// Ctrl-C and quits typed in the child are the child's business, and a stop stops both
// without ncurses repainting over the child.
class ChildWaitSignals {
 public:
  ChildWaitSignals() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_IGN;
    sigaction(SIGINT, &action, &savedInterrupt_);
    sigaction(SIGQUIT, &action, &savedQuit_);
    action.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &action, &savedStop_);
  }
  ~ChildWaitSignals() {
    sigaction(SIGINT, &savedInterrupt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
    sigaction(SIGTSTP, &savedStop_, nullptr);
  }
  ChildWaitSignals(const ChildWaitSignals&) = delete;
  ChildWaitSignals& operator=(const ChildWaitSignals&) = delete;

 private:
  struct sigaction savedInterrupt_ {}, savedQuit_ {}, savedStop_ {};
};

// In the child, between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecChild(const char* path, char* const argv[], int errorPipe, int quietFd) {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (signalNumber != SIGKILL && signalNumber != SIGSTOP) signal(signalNumber, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (quietFd >= 0) {
    dup2(quietFd, STDOUT_FILENO);
    dup2(quietFd, STDERR_FILENO);
  }
  execv(path, argv);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof error);
  _exit(127);
}

}  // namespace

void StartTextConsole() {
  // The screen goes out on standard output and the keys come in on standard input: both
  // must be the terminal, checked before anything is sent to it.
  for (const auto& [fd, message] : {std::pair{STDOUT_FILENO, "zulk: standard output is not a terminal\n"},
                                    std::pair{STDIN_FILENO, "zulk: standard input is not a terminal\n"}}) {
    if (isatty(fd) == 0) {
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, std::strlen(message));
      std::exit(1);
    }
  }
  TerminalPresenter& presenter = NcursesPresenter();
  g_terminalPresenter = &presenter;
  InstallSignalHandlers();
  presenter.Start();
  SetPresenter(&presenter);
  std::atexit([] { ShutDownPresenter(false); });
  static PresenterForKeys presenterForKeys(presenter);
  SetUpTerminalKeys(presenterForKeys);
  SetDefaultKeySource(&TerminalKeyboard());
  ResetTextConsoleState();
}

int RunProgram(const std::string& path, const std::string& argument) {
  return RunProgramWithArguments(path, {argument, argument}, false);
}

int RunProgramWithArguments(const std::string& path, const std::vector<std::string>& arguments, bool quiet) {
  const std::optional<std::string> resolved = ResolveDosName(path);
  if (!resolved) return DosError::FileNotFound;
  struct stat status {};
  if (stat(resolved->c_str(), &status) != 0) return DosErrorOfErrno(errno);
  if (!S_ISREG(status.st_mode) || access(resolved->c_str(), X_OK) != 0) return DosError::AccessDenied;

  // The child reports a failed exec through this pipe; a successful exec closes it.
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return DosError::TooManyOpenFiles;

  // Everything the child needs is ready before fork: after it only async-signal-safe calls.
  std::vector<std::string> argumentCopies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : argumentCopies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int quietFd = quiet ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;

  SuspendPresenter();
  int result = 0;
  {
    ChildWaitSignals waitSignals;
    const pid_t child = fork();
    if (child == 0) ExecChild(resolved->c_str(), argv.data(), errorPipe[1], quietFd);
    close(errorPipe[1]);
    if (child < 0) {
      result = DosError::NotEnoughMemory;
    } else {
      int execError = 0;
      ssize_t got;
      do {
        got = read(errorPipe[0], &execError, sizeof execError);
      } while (got < 0 && errno == EINTR);
      if (got == static_cast<ssize_t>(sizeof execError)) result = DosErrorOfErrno(execError);
      int childStatus = 0;
      while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
      }
    }
    close(errorPipe[0]);
  }
  if (quietFd >= 0) close(quietFd);
  ResumePresenter();
  return result;
}
