// The way out: exit picture, colour-cycling logo and closing credits.
#pragma once

#include <cstdint>
#include <string_view>

[[noreturn]] void RunClosingSequence();
void CycleLogo(std::string_view text, std::int16_t startColor);
void ShowClosingCredits();
