// The break flag and the check installed for it.
#include "console/ctrl_break.h"

#include <signal.h>

namespace {

volatile sig_atomic_t g_breakRequested = 0;
BreakCheck g_check = nullptr;

}  // namespace

void RequestBreak() { g_breakRequested = 1; }
bool BreakPending() { return g_breakRequested != 0; }
void ClearBreak() { g_breakRequested = 0; }

void CheckBreak() {
  if (g_check != nullptr) g_check();
}

void SetBreakCheck(BreakCheck check) { g_check = check; }
