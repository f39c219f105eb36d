// Process services in DOS terms: exit handlers, program end, the run-time error
// report, the program's own path, running a child program and memory blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Exit handlers in a chain: a module saves the handler registered before it, registers its
// own, and its handler reinstates the saved one, so the last registered runs first.
using ExitProc = void (*)();
ExitProc GetExitProc();
void SetExitProc(ExitProc handler);

// What a signal that ends the program must still do after the terminal is given back (the
// private folder's removal). Async-signal-safe calls only; one cleanup.
using SignalCleanup = void (*)();
void SetSignalCleanup(SignalCleanup cleanup);
void RunSignalCleanup();

// Ends the program: runs the exit handlers, gives the terminal back, exits with the code.
[[noreturn]] void Halt(int exitCode);
// Ends the program with "Runtime error NNN at SSSS:OOOO." on standard output (after the
// terminal is given back) and the error number as exit code.
[[noreturn]] void RunTimeError(int errorNumber);
[[noreturn]] void RunTimeErrorAt(int errorNumber, const void* codeAddress);
// The program's last screen stays readable in the user's terminal after it ends.
void KeepScreenOnExit();
// A line printed into the user's terminal once it has been given back at the end.
void AddExitMessage(const std::string& text);
// The same on standard error, after the standard output's lines.
void AddExitErrorMessage(const std::string& text);

// Tests replace the final exit (after the exit handlers ran) with their own hook, which
// normally throws ProgramHalted so the test can look at what happened.
struct ProgramHalted {
  int exitCode;
};
using HaltHook = void (*)(int exitCode);
void SetHaltHook(HaltHook hook);

// DOS run-time error numbers.
namespace DosError {
constexpr int FileNotFound = 2, PathNotFound = 3, TooManyOpenFiles = 4, AccessDenied = 5, NotEnoughMemory = 8,
              InvalidBlock = 9, InvalidFormat = 11, InvalidFileAccess = 12, DiskRead = 100, DiskWrite = 101,
              FileNotAssigned = 102, FileNotOpen = 103, FileNotOpenForInput = 104;
}  // namespace DosError

// The DOS error number for a system error, by what failed. Opening a file and running a
// program have always answered a few rare errors differently (ELOOP, ENAMETOOLONG, ENOMEM,
// E2BIG and ENOEXEC only a program run tells apart; EMFILE and ENFILE only a file open):
// one table with both columns keeps what each reports. Anything else is AccessDenied.
enum class FailedCall { FileOpen, ProgramRun };
int DosErrorOfErrno(int error, FailedCall call);

// Full path of the running executable (symlinks resolved), and its directory with a
// trailing separator.
std::string ProgramPath();
std::string ProgramDirectory();

// Runs `path` directly (no shell) with `argument` as its one argument, handing the terminal
// to it in its normal mode. Returns 0 when it ran, else a DOS error number.
int RunProgram(const std::string& path, const std::string& argument);
// Same with a whole argument vector (`argv[0]` first). With `quiet`, the child's standard
// output and error go to /dev/null: for a program that opens a window of its own.
int RunProgramWithArguments(const std::string& path, const std::vector<std::string>& argv, bool quiet);

// DOS-style memory blocks (functions 48h/49h): at most 65,535 paragraphs of 16 bytes.
constexpr std::uint32_t kMaxDosParagraphs = 65535;
void* DosAllocate(std::uint32_t paragraphs);  // nullptr when refused
int DosRelease(void* block);                  // 0, or InvalidBlock for an unknown one
