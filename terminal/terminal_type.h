// What the terminfo entry of $TERM says about the terminal, read before the presenter sends
// it anything.
#pragma once

#include <string>

enum class TerminalTypeKind { Unknown, CannotMoveCursor, Usable };

// Looks $TERM up for the terminal on standard output; nothing is written to it.
TerminalTypeKind LookUpTerminalType();
// The number of colours $TERM's entry gives (0 when it has none or there is no entry).
int TerminalTypeColors();

// Every standard capability of terminfo's entry `type` as text, or "" when there is none: a
// fingerprint that changes when the entry does.
std::string TerminalTypeCapabilities(const std::string& type);
