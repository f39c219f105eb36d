// What the window does for a user who started it with nothing to show (the desktop's
// application menu, in the home folder), and what it does with a file, folder or archive
// dropped on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// For the window without a PATH in a folder without "ZUL.DAT": the installed demo pack, or
// nothing (the window then says how to open art).
std::optional<std::string> WindowPathWithoutPack(bool window, bool pathGiven, bool folderHasCatalogue,
                                                 const std::optional<std::string>& demoPack);

// A screen in the window on how to open art, until a key (or a drop) comes; then the
// program ends with exit status 2, as "Error in accessing DAT files" does.
[[noreturn]] void ShowHowToOpenArt();

// Where the user started (a PATH makes the viewer work in the pack's folder); a dropped
// path is opened from there.
void RememberStartFolder();

// A path dropped on the window opens as `zulk --window PATH` would: the viewer ends as it
// does (its exit handlers run, the private folder goes) and starts again on the path.
[[noreturn]] void OpenDroppedPath(const std::string& path);

// The argument vector of that new start.
std::vector<std::string> DroppedPathArguments(const std::string& path);
