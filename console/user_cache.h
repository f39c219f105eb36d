// The user's cache folder of the viewer: what it keeps between runs and can make again.
#pragma once

#include <string>

// $XDG_CACHE_HOME/zulk, or ~/.cache/zulk when XDG_CACHE_HOME is unset or not absolute (HOME,
// else the user's home in the password database); "" when neither can be told. Not made here.
std::string UserCacheFolder();

// Makes `folder` and the folders above it that are missing, private (mode 0700). False, with
// why in `problem`, when one cannot be made.
bool MakeFolderPath(const std::string& folder, std::string& problem);
