// VOC playback through the voice driver, loaded at start-up from the program's directory.
#pragma once

#include <string>

#include "sound/playback_screens.h"

// Registers the unit's exit handler and loads and initialises the driver, silently.
void StartSoundUnit();
// The same, with the driver's initialisation (it opens the sound device, and SDL with it:
// several milliseconds) on a thread of its own while the program goes on to its first
// picture. Whatever uses the driver or the audio system calls FinishSoundUnitStart first.
void StartSoundUnitBeside();
void FinishSoundUnitStart();
// PlayVoiceFile with the pictures the layer above gives (viewers/playback.h).
void PlayVoiceFileShowing(const std::string& fileName, const PlaybackScreens& screens);
