// The sound unit: loads the voice driver at start-up, initialises it for the first VOC, plays
// VOC files through it and shuts it down at every end of the program. Files are opened read-only; a file that can be read
// counts as there.
#include "sound/voice_unit.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/platform.h"
#include "console/presenter.h"
#include "console/text_console.h"
#include "sound/audio_output.h"
#include "sound/voc_decoder.h"
#include "sound/voice_unit_steps.h"

VoiceStatusRecord VoiceStatus;
bool DriverLoaded = false;
std::uint8_t* VoiceDriver = nullptr;
std::uint16_t VoiceDataOffset = 0;

namespace {

constexpr char kDriverFileName[] = "CT-VOICE.DRV";
constexpr char kInstalledDataDirectory[] = "share/zulk";  // from the prefix, as the install writes it
constexpr std::size_t kLargestRead = 65535;

ExitProc SavedExitProc = nullptr;
std::size_t VoiceDriverBytes = 0;       // how much of the driver file the image holds
std::size_t VoiceFileBytes = 0;         // the length of the VOC file in the current block
std::uint8_t* PlaybackBlock = nullptr;  // the VOC block while PlayVoiceFile holds it
int StatusEventFd = -1;                 // the driver signals every change of driverStatus here
std::string DriverDirectory;
VoiceDriverEntry DriverEntry = nullptr;

void CallDriver(VoiceDriverCall& call) {
  (DriverEntry != nullptr ? DriverEntry : SoftwareVoiceDriver)(std::span(VoiceDriver, VoiceDriverBytes), call);
}

void CallDriver(std::uint16_t function, std::uint16_t ax = 0) {
  VoiceDriverCall call;
  call.function = function;
  call.ax = ax;
  CallDriver(call);
}

void DrainStatusEvents() {
  std::uint64_t count = 0;
  [[maybe_unused]] const auto got = read(StatusEventFd, &count, sizeof count);
}

// "Key waiting or status word 0", asleep in between: the driver's eventfd wakes the wait
// whenever the status word changes.
void WaitForKeyOrEndOfOutput() {
  for (;;) {
    if (KeyPressed() || VoiceStatus.driverStatus.load() == 0) {
      return;
    }
    WaitForKeyOrWake(StatusEventFd, -1);
    DrainStatusEvents();
  }
}

// Opens the file and allocates a block of its size, as both loads begin; on a failure the
// file is closed and `missing` or `noMemory` is the error code.
std::optional<std::uint64_t> OpenIntoNewBlock(RecordFile& file, const std::string& fileName, std::uint8_t*& block,
                                              std::uint16_t missing, std::uint16_t noMemory) {
  if (!FileExists(fileName)) {
    VoiceStatus.errorCode = missing;
    return std::nullopt;
  }
  file.Open(fileName, 1);
  const auto size = static_cast<std::uint64_t>(file.SizeInBytes());
  AllocateDosBlock(block, size);
  if (block == nullptr) {
    file.Close();
    VoiceStatus.errorCode = noMemory;
    return std::nullopt;
  }
  return size;
}

void ReleaseAfterPlayback(std::uint8_t* block, const PlaybackScreens& screens) {
  PlaybackBlock = nullptr;
  if (!ReleaseDosBlock(block)) {
    screens.showErrorBox();
    ReadKey();
  }
}

}  // namespace

std::string VoiceDriverPath() {
  // Linux paths are longer than DOS ones: the path is used whole, not cut to 67 characters.
  if (!DriverDirectory.empty()) return DriverDirectory + kDriverFileName;
  // Beside the program in a build tree; PREFIX/share/zulk/ for PREFIX/bin/zulk once installed.
  // When neither can be read, the path beside the program is the one the error is about.
  const std::string beside = ProgramDirectory() + kDriverFileName;
  if (FileExists(beside)) return beside;
  const std::filesystem::path binDirectory = std::filesystem::path(ProgramDirectory()).parent_path();
  const std::string installed = (binDirectory.parent_path() / kInstalledDataDirectory / kDriverFileName).string();
  return FileExists(installed) ? installed : beside;
}

void SetVoiceDriverDirectory(const std::string& directory) {
  DriverDirectory = directory.empty() || directory.back() == '/' ? directory : directory + "/";
}

void SetVoiceDriverEntry(VoiceDriverEntry entry) { DriverEntry = entry; }

bool FileExists(const std::string& fileName) {
  if (fileName.empty()) {
    return false;
  }
  RecordFile file;
  if (file.TryOpen(fileName, 128) != 0) {
    return false;
  }
  file.Close();
  return true;
}

void AllocateDosBlock(std::uint8_t*& block, std::uint64_t sizeInBytes) {
  const std::uint64_t paragraphs = (sizeInBytes + 15) / 16;
  if (paragraphs > kMaxDosParagraphs) {
    block = nullptr;
    return;
  }
  // DOS grants a block of no paragraphs; ours has at least one.
  block = static_cast<std::uint8_t*>(DosAllocate(std::max<std::uint32_t>(static_cast<std::uint32_t>(paragraphs), 1)));
}

bool ReleaseDosBlock(std::uint8_t* block) {
  const int result = DosRelease(block);
  // DOS refuses with 7 (its memory chain is broken) or 9; ours can only give 9.
  if (result == 7 || result == DosError::InvalidBlock) {
    VoiceStatus.errorCode = VoiceError::ReleaseRefused;
    return false;
  }
  return true;
}

namespace {

// The file read into its block and checked; the first half of LoadVoiceDriver.
bool ReadVoiceDriver() {
  RecordFile file;
  const std::optional<std::uint64_t> size =
      OpenIntoNewBlock(file, VoiceDriverPath(), VoiceDriver, VoiceError::DriverMissing, VoiceError::NoDriverMemory);
  if (!size) {
    return false;
  }
  // One read; a driver of 64 KiB or more is not read whole.
  VoiceDriverBytes = file.ReadBlock(VoiceDriver, std::min<std::uint64_t>(*size, kLargestRead));
  file.Close();
  // The block holds at least one paragraph, so bytes 3 and 4 are inside it.
  if (VoiceDriver[3] != 'C' || VoiceDriver[4] != 'T') {
    VoiceStatus.errorCode = VoiceError::NotADriver;
    return false;
  }
  return true;
}

// The driver's initialisation and status address; the second half. It touches only the
// driver, the audio system and VoiceStatus, so it may run on a thread of its own.
bool InitialiseVoiceDriver() {
  VoiceDriverCall initialise;
  initialise.function = VoiceFunction::Initialise;
  CallDriver(initialise);
  VoiceDriverCall address;
  address.function = VoiceFunction::SetStatusAddress;
  address.statusWord = &VoiceStatus.driverStatus;
  address.statusEventFd = StatusEventFd;
  CallDriver(address);
  switch (initialise.ax) {
    case VoiceInitResult::NoOutput:
      VoiceStatus.errorCode = VoiceError::DriverInitFailed1;
      return false;
    case VoiceInitResult::UnknownFile:
      VoiceStatus.errorCode = VoiceError::DriverInitFailed2;
      return false;
    case VoiceInitResult::BadSetting:
      VoiceStatus.errorCode = VoiceError::DriverInitFailed3;
      return false;
    default:
      return true;
  }
}

// The driver file was read and checked at start-up; its initialisation, which starts the
// audio system, waits for the first VOC (FinishSoundUnitStart).
bool DriverRead = false;
bool DriverInitialised = false;

}  // namespace

bool LoadVoiceDriver() { return ReadVoiceDriver() && InitialiseVoiceDriver(); }

bool LoadVoiceFile(std::uint8_t*& block, const std::string& fileName) {
  RecordFile file;
  const std::optional<std::uint64_t> size =
      OpenIntoNewBlock(file, fileName, block, VoiceError::VocMissing, VoiceError::NoVocMemory);
  if (!size) {
    return false;
  }
  // Pieces of at most 65,535 bytes, each behind the one before, never past the block.
  std::size_t done = 0;
  while (done < *size) {
    const std::size_t got = file.ReadBlock(block + done, std::min<std::uint64_t>(*size - done, kLargestRead));
    if (got == 0) {
      break;
    }
    done += got;
  }
  file.Close();
  VoiceFileBytes = done;
  // Too short for its own header, the file would have the driver read past it.
  if (done >= kVocHeaderBytes && block[0] == 'C' && block[1] == 'r') {
    VoiceStatus.errorCode = VoiceError::None;
    // The whole 16-bit field: its low byte alone would point into the header from 256 up.
    VoiceDataOffset = static_cast<std::uint16_t>(block[20] | block[21] << 8);
    return true;
  }
  VoiceStatus.errorCode = VoiceError::NotAVocFile;
  return false;
}

void SetSpeaker(bool on) { CallDriver(VoiceFunction::Speaker, on ? 1 : 0); }

void StartVoiceOutput(std::uint8_t* block) {
  SetSpeaker(true);
  VoiceDriverCall call;
  call.function = VoiceFunction::StartOutput;
  call.data = block + std::min<std::size_t>(VoiceDataOffset, VoiceFileBytes);
  call.dataEnd = block + VoiceFileBytes;
  CallDriver(call);
}

void StopVoiceOutput() { CallDriver(VoiceFunction::StopOutput); }

void ShutDownVoiceDriver() {
  DriverRead = false;
  DriverInitialised = false;
  if (DriverLoaded) {
    CallDriver(VoiceFunction::Terminate);
    DriverLoaded = false;
  }
  if (VoiceDriver != nullptr) {
    ReleaseDosBlock(VoiceDriver);
    VoiceDriver = nullptr;
    VoiceDriverBytes = 0;
  }
}

void VoiceExitHandler() {
  ShutDownVoiceDriver();
  // A program ended in the middle of a playback (Ctrl-Break): the driver has stopped
  // reading the block, so it can go too.
  if (PlaybackBlock != nullptr) {
    ReleaseDosBlock(PlaybackBlock);
    PlaybackBlock = nullptr;
  }
  if (StatusEventFd >= 0) {
    close(StatusEventFd);
    StatusEventFd = -1;
  }
  SetExitProc(SavedExitProc);
}

namespace {

void PrepareSoundUnit() {
  SavedExitProc = GetExitProc();
  SetExitProc(VoiceExitHandler);
  VoiceStatus.driverStatus = 0;
  VoiceStatus.errorCode = 0;
  VoiceDataOffset = kVocHeaderBytes;
  if (StatusEventFd < 0) {
    StatusEventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }
}

}  // namespace

void StartSoundUnit() {
  PrepareSoundUnit();
  DriverLoaded = false;
  DriverInitialised = false;
  DriverRead = ReadVoiceDriver();
}

void FinishSoundUnitStart() {
  if (!DriverRead || DriverInitialised) return;
  DriverInitialised = true;
  DriverLoaded = InitialiseVoiceDriver();
}

void PlayVoiceFileShowing(const std::string& fileName, const PlaybackScreens& screens) {
  FinishSoundUnitStart();
  ClearScreen();
  if (!DriverLoaded) {
    screens.showErrorBox();
    ReadKey();
    return;
  }
  std::uint8_t* block = nullptr;
  const bool loaded = LoadVoiceFile(block, fileName);
  PlaybackBlock = block;
  if (!loaded) {
    screens.showErrorBox();
    ReadKey();
    if (block != nullptr) {
      ReleaseAfterPlayback(block, screens);
    }
    return;
  }
  screens.showLogo();
  PresentScreen();  // on the terminal before opening the output, which can take a while
  StartVoiceOutput(block);
  WaitForKeyOrEndOfOutput();
  // The key is left waiting for the caller.
  if (KeyPressed()) {
    StopVoiceOutput();
  }
  ReleaseAfterPlayback(block, screens);
}
