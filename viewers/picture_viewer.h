// A picture item: the picture on the whole display until a key (an animation in a loop,
// each frame for its own delay), then back to the caller, as the art display returns. A
// picture that cannot be read or decoded gets the error box.
#pragma once

#include <string>

void ShowPicture(const std::string& fileName);
