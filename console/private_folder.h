// A private working folder (mode 0700, "zulk-XXXXXX" under $TMPDIR or /tmp) that the program
// removes with everything in it at every end: a normal end or any exit code, Ctrl-C, every
// signal that ends the process (console/ending_signals.h), also when another one comes while
// the folder is being removed. Archives are unpacked into it.
#pragma once

#include <optional>
#include <string>

// Makes the folder and arranges its removal. One per run: a second call gives the same
// folder. On failure returns nullopt and says why in `error`.
std::optional<std::string> CreatePrivateFolder(std::string& error);

// Removes the folder now (nothing when there is none); safe to call again, and from a
// signal handler.
void RemovePrivateFolder();

// Removes this user's folders that earlier runs left behind (ended by SIGKILL or a power cut
// before they could remove them); a folder a running viewer holds stays. For the start.
void RemoveFoldersOfEndedRuns();

// Removes `path` and everything below it without following links, with async-signal-safe
// calls only, so a signal handler may use it. Returns false when something stayed.
bool RemoveTreeSignalSafe(const char* path);
