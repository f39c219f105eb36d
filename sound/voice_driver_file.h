// The settings held in our "CT-VOICE.DRV": a short text whose first line names the format,
// followed by name=value lines (sound/README.md has the details).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sound/audio_output.h"

// The first line of every driver file of ours; bytes 3 and 4 are the "CT" the program tests.
inline constexpr char kVoiceDriverFileTag[] = "ZV CT-VOICE 1";

enum class VoiceDriverFileResult {
  Ok,
  NotOurFormat,  // the first line is not the tag (another driver, or another version)
  BadSetting,    // a setting's value cannot be used
};

// Reads the settings from the loaded file; names it does not know are passed over.
VoiceDriverFileResult ReadVoiceDriverSettings(std::span<const std::uint8_t> image, AudioOutputSettings& settings);
