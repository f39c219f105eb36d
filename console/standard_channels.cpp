// Where standard input and output are attached, and the output write that follows it.
#include "console/standard_channels.h"

#include "console/ansi_driver.h"
#include "console/ctrl_break.h"
#include "console/text_console.h"

namespace {

ChannelTarget g_input = ChannelTarget::ConsoleLibrary;
ChannelTarget g_output = ChannelTarget::ConsoleLibrary;

}  // namespace

void ReopenStandardInput() { g_input = ChannelTarget::SystemHandle; }
void ReopenStandardOutput() { g_output = ChannelTarget::SystemHandle; }
void AttachStandardInput() { g_input = ChannelTarget::ConsoleLibrary; }
void AttachStandardOutput() { g_output = ChannelTarget::ConsoleLibrary; }
ChannelTarget StandardInputTarget() { return g_input; }
ChannelTarget StandardOutputTarget() { return g_output; }

void WriteStandardOutput(std::string_view bytes) {
  if (g_output == ChannelTarget::ConsoleLibrary) {
    WriteString(bytes);
    return;
  }
  CheckBreak();  // DOS looks for Ctrl-Break on console output too
  AnsiDriverWrite(bytes.substr(0, bytes.find('\x1a')));
}
