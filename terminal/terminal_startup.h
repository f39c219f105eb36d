// The product's start-up on a real terminal.
#pragma once

#include "terminal/terminal_graphics.h"

// Requires a terminal on standard input and output, installs the signal handlers that give the
// terminal back whatever ends the program, starts the ncurses presenter and the terminal
// keyboard and then the console (console/startup.h). Ends the process with a message on
// standard error when either is not a terminal. Pictures and --pixels as `graphics` asks
// (terminal/graphics_presenter.h).
void StartTextConsole(const GraphicsRequest& graphics = {});
