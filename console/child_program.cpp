// Child programs (RunProgram, platform.h), run with the display handed to them in its normal
// mode. Part of the core: it knows only the presenter interface, so either front end works.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/dos_files.h"
#include "console/platform.h"
#include "console/presenter.h"

namespace {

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
  struct sigaction savedInterrupt_ {
  }, savedQuit_{}, savedStop_{};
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

int RunProgram(const std::string& path, const std::string& argument) {
  return RunProgramWithArguments(path, {argument, argument}, false);
}

int RunProgramWithArguments(const std::string& path, const std::vector<std::string>& arguments, bool quiet) {
  const std::optional<std::string> resolved = ResolveDosName(path);
  if (!resolved) return DosError::FileNotFound;
  struct stat status {};
  if (stat(resolved->c_str(), &status) != 0) return DosErrorOfErrno(errno, FailedCall::ProgramRun);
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
      if (got == static_cast<ssize_t>(sizeof execError)) result = DosErrorOfErrno(execError, FailedCall::ProgramRun);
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
