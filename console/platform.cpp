// The process side of the platform: exit handler chain, program end, the run-time error
// report, the program's own path and DOS-style memory blocks.
#include "console/platform.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "console/error_log.h"
#include "console/presenter.h"

namespace {

// Ending the program is a fixed sequence: the exit handlers run, the presenter gives the terminal
// back, then the queued messages go to standard output and standard error. A run-time error joins
// the same path by queuing its report as an exit message first. The handler slot, queued texts and
// flags are process-wide state, used without locking. Memory blocks are tracked in a set, so a
// release can tell its own blocks from foreign pointers.
ExitProc g_exitProc = nullptr;
SignalCleanup g_signalCleanup = nullptr;
HaltHook g_haltHook = nullptr;
bool g_keepScreen = false;
bool g_halting = false;
std::string g_pendingReport;
std::string g_pendingErrorReport;
std::set<void*> g_dosBlocks;

void RunExitProcs() {
  // Each handler reinstates the one it saved, so this walks the chain last-registered first.
  while (g_exitProc != nullptr) {
    ExitProc handler = g_exitProc;
    // Cleared before the call, so a handler that reinstates nothing ends the loop instead of
    // running again.
    g_exitProc = nullptr;
    handler();
  }
}

}  // namespace

ExitProc GetExitProc() { return g_exitProc; }
void SetExitProc(ExitProc handler) { g_exitProc = handler; }
void SetHaltHook(HaltHook hook) { g_haltHook = hook; }
void SetSignalCleanup(SignalCleanup cleanup) { g_signalCleanup = cleanup; }
void RunSignalCleanup() {
  if (g_signalCleanup != nullptr) g_signalCleanup();
}
void KeepScreenOnExit() { g_keepScreen = true; }
void AddExitMessage(const std::string& text) { g_pendingReport += text; }
void AddExitErrorMessage(const std::string& text) { g_pendingErrorReport += text; }

void Halt(int exitCode) {
  if (!g_halting) {
    g_halting = true;
    RunExitProcs();
  }
  ShutDownPresenter(g_keepScreen);
  if (!g_pendingReport.empty()) {
    std::fputs(g_pendingReport.c_str(), stdout);
    g_pendingReport.clear();
  }
  std::fflush(stdout);
  // An end by an error: what libraries wrote meanwhile may tell why. Not after Ctrl-C.
  if (exitCode != 0 && exitCode != 255) ShowErrorLogTail();
  if (!g_pendingErrorReport.empty()) {
    std::fputs(g_pendingErrorReport.c_str(), stderr);
    g_pendingErrorReport.clear();
  }
  std::fflush(stderr);
  if (g_haltHook != nullptr) {
    // Tests look at the end state and may run another program body afterwards.
    g_halting = false;
    g_keepScreen = false;
    g_haltHook(exitCode);
  }
  _exit(exitCode & 0xFF);
}

[[noreturn]] void RunTimeErrorAt(int errorNumber, const void* address) {
  // The code address in segment:offset form, as the DOS run-time printed it.
  const auto where = reinterpret_cast<std::uintptr_t>(address);
  char report[64];
  // Only the low 32 bits are shown: 0x12345678 prints as 1234:5678.
  std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\n", errorNumber,
                static_cast<unsigned>((where >> 16) & 0xFFFF), static_cast<unsigned>(where & 0xFFFF));
  AddExitMessage(report);
  Halt(errorNumber);
}

// Reports the caller's address, not one in here.
void RunTimeError(int errorNumber) { RunTimeErrorAt(errorNumber, __builtin_return_address(0)); }

int DosErrorOfErrno(int error, FailedCall call) {
  struct Row {
    int error;
    int fileOpen;    // 0: AccessDenied
    int programRun;  // 0: AccessDenied
  };
  static constexpr Row kRows[] = {
      {ENOENT, DosError::FileNotFound, DosError::FileNotFound},
      {ENOTDIR, DosError::PathNotFound, DosError::PathNotFound},
      {ELOOP, 0, DosError::PathNotFound},
      {ENAMETOOLONG, 0, DosError::PathNotFound},
      {ENOMEM, 0, DosError::NotEnoughMemory},
      {E2BIG, 0, DosError::NotEnoughMemory},
      {ENOEXEC, 0, DosError::InvalidFormat},
      {EMFILE, DosError::TooManyOpenFiles, 0},
      {ENFILE, DosError::TooManyOpenFiles, 0},
  };
  for (const Row& row : kRows) {
    if (row.error != error) continue;
    const int dosError = call == FailedCall::FileOpen ? row.fileOpen : row.programRun;
    // ELOOP gives 5 for a file open, whose column holds 0, but 3 for a program run.
    return dosError != 0 ? dosError : DosError::AccessDenied;
  }
  return DosError::AccessDenied;
}

std::string ProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  // readlink adds no terminator, so the length bounds the string.
  return std::string(path, static_cast<std::size_t>(length));
}

std::string ProgramDirectory() {
  const std::string path = ProgramPath();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void* DosAllocate(std::uint32_t paragraphs) {
  if (paragraphs == 0 || paragraphs > kMaxDosParagraphs) return nullptr;
  // Zero-filled; the largest request is 65,535 * 16 = 1,048,560 bytes.
  void* block = std::calloc(paragraphs, 16);
  if (block != nullptr) g_dosBlocks.insert(block);
  return block;
}

int DosRelease(void* block) {
  // Erasing first means a null, unknown or already released pointer never reaches free.
  if (g_dosBlocks.erase(block) == 0) return DosError::InvalidBlock;
  std::free(block);
  return 0;
}
