// Parsing of the driver file's settings. Lines end at LF (a CR before it is dropped), the
// text ends at the end of the file or at a Ctrl-Z, and "#" starts a comment line.
#include "sound/voice_driver_file.h"

#include <charconv>
#include <string_view>

namespace {

// Only the view's ends move, so nothing is copied and the result still points into the caller's
// text.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

VoiceDriverFileResult ReadVoiceDriverSettings(std::span<const std::uint8_t> image, AudioOutputSettings& settings) {
  std::string_view text(reinterpret_cast<const char*>(image.data()), image.size());
  if (const auto ctrlZ = text.find('\x1A'); ctrlZ != std::string_view::npos) {
    text = text.substr(0, ctrlZ);
  }
  // Filled apart from `settings`, so a bad line further down leaves the caller's values untouched;
  // names the file omits keep this type's defaults.
  AudioOutputSettings read;
  bool first = true;
  while (!text.empty()) {
    const auto lineEnd = text.find('\n');
    // Without a final LF, lineEnd is npos: substr takes all the rest, and the next step empties
    // `text` to end the loop.
    const std::string_view line = Trimmed(text.substr(0, lineEnd));
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    if (first) {
      if (line != kVoiceDriverFileTag) {
        return VoiceDriverFileResult::NotOurFormat;
      }
      first = false;
      continue;
    }
    if (line.empty() || line.front() == '#') {
      continue;
    }
    // The first '=' splits the line, so "device = a=b" gives the value "a=b".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      return VoiceDriverFileResult::BadSetting;
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (name == "device") {
      read.deviceName = std::string(value);
    } else if (name == "buffer_frames") {
      int frames = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
      // from_chars stops at the first non-digit without an error, so the `end` test is what
      // rejects "512x"; an empty value fails with an error.
      if (error != std::errc() || end != value.data() + value.size() || frames < kMinAudioBufferFrames ||
          frames > kMaxAudioBufferFrames) {
        return VoiceDriverFileResult::BadSetting;
      }
      read.bufferFrames = frames;
    }
  }
  // Still true only if no line was read: an empty file, or one starting with Ctrl-Z.
  if (first) {
    return VoiceDriverFileResult::NotOurFormat;
  }
  settings = read;
  return VoiceDriverFileResult::Ok;
}
