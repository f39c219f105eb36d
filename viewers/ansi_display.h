// ANSI art files written line by line through the ANSI driver, paged or timed.
#pragma once

#include <string>

void ShowAnsiPaged(const std::string& fileName);
void ShowAnsiTimed(const std::string& fileName, int speed);
