// Whether a text file holds ANSI escape sequences: an info file (FILE_ID.DIZ, an .NFO) that
// does is coloured art to show through the ANSI driver, not text to show as it stands.
#pragma once

#include <string_view>

// True when the file's content (before its SAUCE record, within its first 64 KiB) holds a
// whole ESC [ ... sequence as the ANSI driver reads them. False when it cannot be read.
bool FileHoldsAnsiSequences(std::string_view dosName);
