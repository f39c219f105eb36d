// What the terminal platform and the terminal keyboard need from the ncurses presenter
// beyond the presenter's public face: start-up, resize handling and the emergency restore
// used by signal handlers.
#pragma once

// Takes over the terminal on standard input/output: UTF-8 locale, ncurses screen in raw
// mode, colours, alternate screen. Ends the process with a message on standard error when
// the terminal type is unusable.
void StartPresenter();

// The terminal changed size: lay the screen out again and bring it up to date.
void PresenterHandleResize();
// The terminal is smaller than 80x25 and shows the notice instead of the screen.
bool PresenterShowsSizeNotice();

// Async-signal-safe: leaves the alternate screen, resets the rendition, shows the cursor
// and puts the terminal modes back as they were at start-up. Does nothing while the
// terminal is not ours (before start-up, while a child program runs, after shut-down).
void RestoreTerminalFromSignal();
