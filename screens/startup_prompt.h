// The sound-card question over the intro picture, the first-time hint and "Loading".
#pragma once

#include <cstdint>

void RunStartupPrompt(std::int16_t& soundCardFlag);
