// MOD music over the MOD player, with the logo picture until a key.
#pragma once

#include <string>

#include "sound/playback_screens.h"

// PlayModFile with the pictures the layer above gives (viewers/playback.h).
void PlayModFileShowing(const std::string& fileName, const PlaybackScreens& screens);
