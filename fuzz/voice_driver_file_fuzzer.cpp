// Fuzz target for the settings in "CT-VOICE.DRV": any bytes as the loaded driver file. A file
// is ours exactly when its first line (up to LF, blanks and a CR around it dropped, before
// any Ctrl-Z) is the tag; the settings given are changed only when the whole file reads
// cleanly, and then hold a buffer size the output accepts and a device name of one line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "sound/audio_output.h"
#include "sound/voice_driver_file.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "voice_driver_file_fuzzer: %s\n", what);
    std::abort();
  }
}

std::string_view FirstLine(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AudioOutputSettings settings;
  settings.deviceName = "untouched";
  settings.bufferFrames = 777;
  const VoiceDriverFileResult result = ReadVoiceDriverSettings(std::span(data, size), settings);
  const bool ours = FirstLine(text) == kVoiceDriverFileTag;
  Require((result != VoiceDriverFileResult::NotOurFormat) == ours, "the tag line and the result disagree");
  if (result != VoiceDriverFileResult::Ok) {
    Require(settings.deviceName == "untouched" && settings.bufferFrames == 777, "a refused file changed the settings");
    return 0;
  }
  Require(settings.bufferFrames >= kMinAudioBufferFrames && settings.bufferFrames <= kMaxAudioBufferFrames,
          "a buffer size the output refuses");
  Require(settings.deviceName.find('\n') == std::string_view::npos &&
              settings.deviceName.find('\x1a') == std::string_view::npos,
          "a device name of more than one line");
  return 0;
}
