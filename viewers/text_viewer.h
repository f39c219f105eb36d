// The scrolling text viewer: a 23-line window over a frame and key legend.
#pragma once

#include <string>

void ViewTextFile(const std::string& fileName);
