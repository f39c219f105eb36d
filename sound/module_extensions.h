// The extensions (upper case, no dot, sorted) of the module formats the build's libopenmpt
// plays, written at build time by tools/mkmodext.
#pragma once

#include <array>
#include <span>
#include <string_view>

extern const std::span<const std::string_view> kModuleExtensions;
