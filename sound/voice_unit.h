// VOC playback through the voice driver, loaded at start-up from the program's directory.
#pragma once

#include <string>

#include "sound/playback_screens.h"

// Registers the unit's exit handler and loads the driver file, silently. Its initialisation
// (function 3, which starts SDL's audio and the sound server's client) waits for the first
// VOC: a run that plays none, the user's "n" among them, starts no audio at all and leaves
// nothing of it behind.
void StartSoundUnit();
// The driver's initialisation, once (PlayVoiceFile calls it first); nothing when the driver
// file could not be read.
void FinishSoundUnitStart();
// PlayVoiceFile with the pictures the layer above gives (viewers/playback.h).
void PlayVoiceFileShowing(const std::string& fileName, const PlaybackScreens& screens);
