// Platform start-up for `zulk --window`: the screen in a window, keys from the window. No
// terminal is needed; one that the viewer was started from stays untouched, for child
// programs. When SDL's video cannot start (no display), one line on standard error and
// exit code 1: the window mode never falls back to the terminal.
#pragma once

#include <optional>
#include <string>

void StartWindowConsole();

// What F12 did, shown in the window's title (for EnableScreenshotKey).
void AnnounceScreenshotInWindow(const std::optional<std::string>& savedName);

// The window's key source (valid for the whole run).
class WindowKeyboard;
WindowKeyboard& TheWindowKeyboard();
