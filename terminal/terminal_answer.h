// Asking the terminal something and gathering its answer from the keyboard input.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Writes `question` whole to `outFd`, then reads `inFd` until `complete` says the bytes so far
// are the whole answer, the input falls silent for the time left, or `timeoutMs` has passed.
// Nothing when the question could not be written.
std::optional<std::string> AskTerminal(int inFd, int outFd, std::string_view question, int timeoutMs,
                                       const std::function<bool(const std::string&)>& complete);
