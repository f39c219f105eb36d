// Ctrl-Break: raised by SIGINT or a typed Ctrl-C, acted on at the next key read or console
// write. What acting on it means (the keyboard's ^C rule) is installed at start-up, so the
// writers can check for a break without depending on the keyboard.
#pragma once

void RequestBreak();  // async-signal-safe
bool BreakPending();
void ClearBreak();

// Runs the installed check: the keyboard's Ctrl-Break rule, which acts on a pending break
// (and ends the program). Without one a break stays pending.
void CheckBreak();
using BreakCheck = void (*)();
void SetBreakCheck(BreakCheck check);
