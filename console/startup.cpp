// The start-up shared by every front end.
#include "console/startup.h"

#include <cstdlib>

#include "console/ctrl_break.h"
#include "console/keyboard.h"
#include "console/presenter.h"
#include "console/text_console.h"

void StartConsole(Presenter* presenter, KeySource* defaultKeys) {
  SetBreakCheck(CheckCtrlBreak);
  if (presenter != nullptr) {
    SetPresenter(presenter);
    // For ends that bypass Halt (std::exit anywhere): the terminal is given back all the same.
    std::atexit([] { ShutDownPresenter(false); });
  }
  SetDefaultKeySource(defaultKeys);
  ResetTextConsoleState();
}

void StartHeadlessConsole() { StartConsole(nullptr, nullptr); }
