// The window's first screen without a pack, and dropped paths.
#include "shell/window_start.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/platform.h"
#include "console/text_console.h"

namespace {

std::string g_startFolder;  // set once at the start
std::string g_droppedPath;  // set once, just before the end that starts again

// After Halt has run the exit handlers and given the window back: the new start. When it
// cannot happen, the end goes on (exit status 0).
void StartAgainOnDroppedPath(int) {
  if (g_droppedPath.empty()) return;
  if (!g_startFolder.empty() && chdir(g_startFolder.c_str()) != 0) return;
  const std::vector<std::string> arguments = DroppedPathArguments(g_droppedPath);
  std::vector<char*> argv;
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const std::string program = ProgramPath();
  execv(program.c_str(), argv.data());
  std::fprintf(stderr, "zulk: cannot start again on the dropped path\n");
}

void WriteCentred(int row, std::string_view text, std::uint8_t attribute) {
  const int column = (80 - static_cast<int>(text.size())) / 2 + 1;
  MoveCursor(column, row);
  SetTextAttribute(attribute);
  WriteString(text);
}

}  // namespace

std::optional<std::string> WindowPathWithoutPack(bool window, bool pathGiven, bool folderHasCatalogue,
                                                 const std::optional<std::string>& demoPack) {
  if (!window || pathGiven || folderHasCatalogue) return std::nullopt;
  return demoPack;
}

void ShowHowToOpenArt() {
  SetTextAttribute(0x07);
  ClearScreen();
  HideCursor();
  WriteCentred(6, "ZULK Ansi Viewer", 0x0F);
  WriteCentred(9, "There is no art pack here: this folder has no ZUL.DAT.", 0x07);
  WriteCentred(11, "To open art, drop a file, a folder or an archive on this window,", 0x07);
  WriteCentred(12, "or start the viewer with one:", 0x07);
  WriteCentred(14, "zulk --window PATH", 0x0B);
  WriteCentred(16, "(a folder of art, an .ANS file, a .ZIP of a pack, ...)", 0x07);
  WriteCentred(20, "Press any key to leave.", 0x08);
  ReadKey();
  AddExitErrorMessage("zulk: this folder has no ZUL.DAT; 'zulk --window PATH' opens art\n");
  Halt(2);
}

void RememberStartFolder() {
  std::error_code error;
  g_startFolder = std::filesystem::current_path(error).string();
}

void OpenDroppedPath(const std::string& path) {
  g_droppedPath = path;
  SetHaltHook(StartAgainOnDroppedPath);
  Halt(0);
}

std::vector<std::string> DroppedPathArguments(const std::string& path) {
  // "--" first: a dropped name may begin with '-'.
  return {"zulk", "--window", "--", path};
}
