// ModPlayer: the MOD player component. It loads a whole module, plays it in the background
// from the audio thread, and stops it again.
#pragma once

#include <cstdint>
#include <string>

namespace ModPlayerStatus {
constexpr std::uint16_t Playing = 0;
constexpr std::uint16_t CannotRead = 1;    // missing, unreadable
constexpr std::uint16_t NotAModule = 2;    // the library cannot load it
constexpr std::uint16_t NoOutput = 3;      // no sound device answers
constexpr std::uint16_t OutOfMemory = 4;   // larger than the module memory, or no memory for it
constexpr std::uint16_t NoSuchDevice = 5;  // an output device number the player does not drive
}  // namespace ModPlayerStatus

// Output device numbers the player knows.
constexpr std::uint16_t kModDeviceSoundBlaster = 7;
// Repeat modes: 4 starts the song again at its end, so it plays until stopped; any other
// value plays it once and then silence.
constexpr std::uint16_t kModRepeatForever = 4;
// The most module data the player takes. The largest four-channel module (31 samples of
// 128 KiB and 128 patterns) is about 4.2 MB.
constexpr std::int64_t kModMemoryBytes = 8 * 1024 * 1024;

// Looks for the sound output; prints nothing. Must come before ModPlayerStart.
void ModPlayerDetect();
// Volume scales of channels 1-4 (0..255, scale/256 of each note's volume) for the next start.
void ModPlayerSetVolumes(std::uint8_t channel1, std::uint8_t channel2, std::uint8_t channel3, std::uint8_t channel4);
// Loads the whole module named `fileName` and starts it playing; `status` as above. The
// option flag 0 is the normal handling of the module's effects (the only one there is).
void ModPlayerStart(std::uint16_t& status, std::uint16_t device, std::uint16_t rateHz, std::uint16_t optionFlag,
                    std::uint16_t repeatMode, const std::string& fileName);
// Stops the music and frees the module; no audio thread or open device is left. Does
// nothing when nothing plays.
void ModPlayerStop();
