// ANSI art files written line by line through the ANSI driver, paged or timed.
#pragma once

#include <string>

#include "art/art_file.h"

void ShowAnsiPaged(const std::string& fileName);
void ShowAnsiTimed(const std::string& fileName, int speed);

// The same display without its timing and keys, for the dump tool and the tests: every line
// through the same loop, as the timed mode writes them with no key pressed, up to where it
// would write "End of File". The screen keeps the art's width and iCE colours (or the
// overrides') afterwards, for the caller to look at. Returns the number of lines written; a
// file that cannot be read gives 0.
long ReplayAnsiFile(const std::string& fileName, const ArtOverrides& overrides = {});
