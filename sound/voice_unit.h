// VOC playback through the voice driver, loaded at start-up from the program's directory.
#pragma once

#include <string>

// Registers the unit's exit handler and loads and initialises the driver, silently.
void StartSoundUnit();
void PlayVoiceFile(const std::string& fileName);
