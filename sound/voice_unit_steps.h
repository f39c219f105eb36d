// The sound unit's state and its steps behind PlayVoiceFile and StartSoundUnit, open to the
// unit's tests. Only the unit itself calls them in the program.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "console/platform.h"
#include "sound/voice_driver.h"

// Failure codes left in VoiceStatus.errorCode; no text belongs to them.
namespace VoiceError {
constexpr std::uint16_t None = 0;
constexpr std::uint16_t DriverMissing = 100;
constexpr std::uint16_t NoDriverMemory = 110;
constexpr std::uint16_t NotADriver = 120;
constexpr std::uint16_t VocMissing = 200;
constexpr std::uint16_t NoVocMemory = 210;
constexpr std::uint16_t NotAVocFile = 220;
constexpr std::uint16_t ReleaseRefused = 300;
constexpr std::uint16_t DriverInitFailed1 = 400;
constexpr std::uint16_t DriverInitFailed2 = 410;
constexpr std::uint16_t DriverInitFailed3 = 420;
}  // namespace VoiceError

struct VoiceStatusRecord {
  std::atomic<std::uint16_t> driverStatus{0};  // written by the driver, from its audio thread
  std::uint16_t errorCode = 0;
};

extern VoiceStatusRecord VoiceStatus;
extern bool DriverLoaded;
extern std::uint8_t* VoiceDriver;      // the driver's image, a DOS block; null until allocated
extern std::uint16_t VoiceDataOffset;  // from the start of a VOC file to its first data block

bool LoadVoiceDriver();
bool LoadVoiceFile(std::uint8_t*& block, const std::string& fileName);
void StartVoiceOutput(std::uint8_t* block);
void StopVoiceOutput();
void SetSpeaker(bool on);
void AllocateDosBlock(std::uint8_t*& block, std::uint64_t sizeInBytes);
bool ReleaseDosBlock(std::uint8_t* block);
bool FileExists(const std::string& fileName);
void ShutDownVoiceDriver();
void VoiceExitHandler();

// The largest block DOS hands out, in bytes.
constexpr std::uint64_t kMaxDosBlockBytes = std::uint64_t{kMaxDosParagraphs} * 16;

// Where the driver file is looked for: "CT-VOICE.DRV" in the running program's directory
// (symlinks resolved), else in ../share/zulk/ from there (an installed tree), or in
// `directory` once a test has set one ("" goes back).
std::string VoiceDriverPath();
void SetVoiceDriverDirectory(const std::string& directory);

// The far call into the driver image; tests put a recorder in front of the real driver.
using VoiceDriverEntry = void (*)(std::span<const std::uint8_t> image, VoiceDriverCall& call);
void SetVoiceDriverEntry(VoiceDriverEntry entry);  // nullptr: the software driver
