// The program's standard input and output channels. Normally both go through the console
// library, which writes straight into the screen and knows no escape sequences; re-opened
// on the system's standard handles, output reaches the ANSI driver, as on a DOS machine
// with ANSI.SYS loaded.
#pragma once

#include <string_view>

enum class ChannelTarget { ConsoleLibrary, SystemHandle };

void ReopenStandardInput();
void ReopenStandardOutput();
void AttachStandardInput();
void AttachStandardOutput();
ChannelTarget StandardInputTarget();
ChannelTarget StandardOutputTarget();

// Writes to standard output wherever it is attached. On the system handle the DOS console
// rule applies first: a Ctrl-Z ends the write, and nothing behind it reaches the driver.
void WriteStandardOutput(std::string_view bytes);
