// Fuzz target for a VOC file as the sound unit loads it: the input is written as a file,
// loaded into a DOS block with its header and data offset read, and handed to the driver
// through a recorder in its place. A file loads exactly when it holds the 26-byte header and
// starts with "Cr"; the data offset is the header's 16-bit field; the data the driver is
// given lies inside the loaded block whatever the offset says; and the VOC decoder renders
// it (bounded, as endless repeats exist) without reading past the block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/startup.h"
#include "sound/voc_decoder.h"
#include "sound/voice_driver.h"
#include "sound/voice_unit_steps.h"
#include "tests/support/scratch_directory.h"

namespace {

constexpr std::size_t kMaxRenderedFrames = std::size_t{1} << 16;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "voc_file_fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

const std::string& FilePath() {
  static const ScratchDirectory directory("zulk-fuzz");
  static const std::string path = (directory.Path() / "SOUND.VOC").string();
  return path;
}

const std::uint8_t* g_blockStart = nullptr;
std::size_t g_fileBytes = 0;
bool g_started = false;

// Stands in for the driver: checks what StartOutput is handed and decodes it.
void RecordingDriver(std::span<const std::uint8_t> /*image*/, VoiceDriverCall& call) {
  if (call.function != VoiceFunction::StartOutput) return;
  g_started = true;
  Require(call.data != nullptr && call.dataEnd != nullptr, "output started without its data");
  Require(call.data >= g_blockStart && call.data <= call.dataEnd && call.dataEnd == g_blockStart + g_fileBytes,
          "the driver's data lies outside the loaded file");
  VocDecoder decoder(std::span<const std::uint8_t>(call.data, call.dataEnd));
  std::vector<std::int16_t> buffer(512 * 2);
  std::size_t rendered = 0;
  while (rendered < kMaxRenderedFrames) {
    const VocFormat format = decoder.Format();
    Require(format.channels == 1 || format.channels == 2, "a format with neither one nor two channels");
    const std::size_t got = decoder.Render(buffer.data(), 512);
    if (got == 0) break;
    rendered += got;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  StartHeadlessConsole();
  SetHaltHook([](int) { Fail("loading a VOC file ended the program"); });
  SetVoiceDriverEntry(RecordingDriver);
  FilePath();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(FilePath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::uint8_t* block = nullptr;
  VoiceDataOffset = 0xFFFF;
  const bool loaded = LoadVoiceFile(block, FilePath());
  const bool isVoc = size >= kVocHeaderBytes && data[0] == 'C' && data[1] == 'r';
  Require(loaded == isVoc, "a file loaded that is no VOC file, or a VOC file did not");
  Require(block != nullptr, "no block for a file that exists");
  if (loaded) {
    Require(VoiceStatus.errorCode == VoiceError::None, "a loaded file left an error code");
    Require(VoiceDataOffset == static_cast<std::uint16_t>(data[20] | data[21] << 8), "the data offset is not the header's");
    g_blockStart = block;
    g_fileBytes = size;
    g_started = false;
    StartVoiceOutput(block);
    Require(g_started, "the output was never started");
  } else {
    Require(VoiceStatus.errorCode == VoiceError::NotAVocFile, "a refused file without its error code");
  }
  Require(ReleaseDosBlock(block), "the block could not be given back");
  return 0;
}
