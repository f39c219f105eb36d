// Colour wishes the environment states beside the terminfo entry: COLORTERM=truecolor (or
// 24bit), which most terminals set while TERM names a 256-colour entry, and NO_COLOR.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// COLORTERM's value says the terminal takes 24-bit colours ("truecolor" or "24bit").
bool ColorTermSaysDirect(const char* colorterm);
// NO_COLOR is set and not empty (no-color.org): the screen is shown without colours.
bool NoColorAsked(const char* noColor);

// The name of the entry DirectColorEntrySource describes.
inline constexpr char kDirectColorTypeName[] = "zulk-direct";

// Terminfo source of an entry that is `baseType` with direct colours: 2^24 colours numbered
// 0xRRGGBB, set with the semicolon form "38;2;R;G;B" (which every direct-colour terminal
// reads; some misread the colon form of the xterm-direct entries).
std::string DirectColorEntrySource(std::string_view baseType);

// Compiles that entry with tic into `folder` (made here). Returns false when tic is missing
// or fails (no such base type): the terminal then keeps its own entry.
bool CompileDirectColorEntry(const std::string& baseType, const std::string& folder);

// A terminfo folder with that entry: the one kept in the user's cache folder (UserCacheFolder()
// + "/terminfo-<hash>") from an earlier run whose source, with the base entry's capabilities,
// was the same, else compiled there now, else (no cache folder to keep it in) compiled into
// `scratch` as CompileDirectColorEntry does. Nothing when it cannot be made.
std::optional<std::string> DirectColorEntryFolder(const std::string& baseType, const std::string& scratch);
