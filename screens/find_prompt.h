// The box "/" opens over a folder's menu: a line to type the words to look for in the SAUCE
// index, and the same box telling what a search could not do. Drawn like the pop-up boxes
// (white on cyan, from column 18), over whatever the screen shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reads a line of words, in code page 437, echoed in the box: printable characters are
// taken (at most the field's 38), Backspace (or DEL) takes the last back, Enter gives the words,
// Escape gives nothing. Extended keys are passed over.
std::optional<std::string> AskForWords();

// `line` (code page 437) in the box, on two rows when it needs them, and a key waited for.
void ShowFindMessage(std::string_view line);
