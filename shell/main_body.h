// The shell's main body: start-up in its fixed order, the menu loop and the way out.
#pragma once

// Never returns: the closing sequence, or one of the catalogue's stops, ends the program.
[[noreturn]] void RunShellMainBody();
