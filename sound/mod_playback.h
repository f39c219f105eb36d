// MOD music over the MOD player, with the logo picture until a key.
#pragma once

#include <string>

void PlayModFile(const std::string& fileName);
