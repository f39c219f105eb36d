// Names in messages: what a file, folder, archive member or argument is called may hold any
// byte, and a message must not let one act on the user's terminal.
#pragma once

#include <string>
#include <string_view>

// `text` as messages show it: control characters (C0, DEL, and C1 from U+0080 to U+009F,
// which act as CSI and the like on terminals that take them) and stray bytes 80h-9Fh
// written as \xNN, other bytes as they come; longer than 200 bytes, cut at a character's
// end with "...".
std::string QuotedArgument(std::string_view text);
