// Our software voice driver, called the way Creative's "CT-VOICE.DRV" is: one entry point, a
// function number and a few registers. It plays VOC data on the audio output's thread and
// reports through a status word it writes itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

// Function numbers (register BX).
namespace VoiceFunction {
constexpr std::uint16_t Initialise = 3, Speaker = 4, SetStatusAddress = 5, StartOutput = 6, StopOutput = 8,
                        Terminate = 9;
}  // namespace VoiceFunction

// Results of Initialise (register AX).
namespace VoiceInitResult {
constexpr std::uint16_t Ready = 0;
constexpr std::uint16_t NoOutput = 1;     // the sound output cannot be opened
constexpr std::uint16_t UnknownFile = 2;  // the driver file is not of our format
constexpr std::uint16_t BadSetting = 3;   // a setting in the driver file cannot be used
}  // namespace VoiceInitResult

// The registers of one call.
struct VoiceDriverCall {
  std::uint16_t function = 0;  // BX
  std::uint16_t ax = 0;        // in: AL of Speaker (1 on, 0 off); out: the result of Initialise
  // SetStatusAddress (ES:DI): the word the driver writes from then on, non-zero while output
  // runs, 0 when it ended or was stopped, a marker's value where the data holds one.
  std::atomic<std::uint16_t>* statusWord = nullptr;
  // SetStatusAddress, ours: an eventfd the driver writes after every change of the status
  // word, so a waiting program can sleep until one happens (-1: none).
  int statusEventFd = -1;
  // StartOutput (ES:DI): the first data block, and, ours, the end of the loaded file, which
  // the driver never reads past.
  const std::uint8_t* data = nullptr;
  const std::uint8_t* dataEnd = nullptr;
};

// The entry point. `image` is the loaded driver file; Initialise reads its settings.
//  3  Initialise: starts the audio system and tries the output device once.
//  4  Speaker: output runs muted while the speaker is off (as it is after Initialise).
//  5  SetStatusAddress.
//  6  StartOutput: the status word is 0xFFFF when the call returns; the sound then plays in
//     the background, at the first sound block's own rate and channels.
//  8  StopOutput: returns once the output no longer reads the data; the status word is 0.
//  9  Terminate: stops, closes the output and ends the driver's threads.
void SoftwareVoiceDriver(std::span<const std::uint8_t> image, VoiceDriverCall& call);
