// What the terminfo entry of $TERM says about the terminal, read before the presenter sends
// it anything.
#pragma once

enum class TerminalTypeKind { Unknown, CannotMoveCursor, Usable };

// Looks $TERM up for the terminal on standard output; nothing is written to it.
TerminalTypeKind LookUpTerminalType();
// The number of colours $TERM's entry gives (0 when it has none or there is no entry).
int TerminalTypeColors();
