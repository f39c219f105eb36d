// VOC playback through the voice driver, loaded at start-up from the program's directory.
#pragma once

#include <string>

// Registers the unit's exit handler and loads and initialises the driver, silently.
void StartSoundUnit();
// The same, with the driver's initialisation (it opens the sound device, and SDL with it:
// several milliseconds) on a thread of its own while the program goes on to its first
// picture. Whatever uses the driver or the audio system calls FinishSoundUnitStart first.
void StartSoundUnitBeside();
void FinishSoundUnitStart();
void PlayVoiceFile(const std::string& fileName);
