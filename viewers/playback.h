// The sound items as the user sees them: the player's logo until a key, the error box when
// it cannot play. The sound unit plays; the pictures are drawn here.
#pragma once

#include <string>

// A MOD item: its logo while the music plays, until a key.
void PlayModFile(const std::string& fileName);
// A VOC item: its logo while the sound plays, until a key or its end (the key is left
// waiting for the caller).
void PlayVoiceFile(const std::string& fileName);
