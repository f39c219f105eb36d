// Helpers for the sound tests: files read and written whole, running sox as the independent VOC decoder, and
// our own decoder run to the end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/voc_decoder.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tree_paths.h"

namespace sound_test {

inline void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::int16_t> ReadSigned16(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return samples;
}

// What an output wrote from its first sound on: SDL writes silence while a device it has just
// opened is still paused, so a capture may begin with some.
inline std::vector<std::int16_t> FromFirstSound(std::vector<std::int16_t> samples) {
  const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
  samples.erase(samples.begin(), first);
  return samples;
}

// 8-bit unsigned samples as the decoder gives them: signed 16-bit, the low byte 0.
inline std::vector<std::int16_t> Widened(std::span<const std::uint8_t> samples) {
  std::vector<std::int16_t> out;
  for (std::uint8_t s : samples) {
    out.push_back(static_cast<std::int16_t>((s - 128) * 256));
  }
  return out;
}

inline bool HaveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

inline int RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The file decoded by sox into signed 16-bit samples, or nothing when sox refuses it.
inline std::optional<std::vector<std::int16_t>> SoxDecode(const std::vector<std::uint8_t>& voc) {
  ScratchDirectory dir;
  WriteBytes(dir.File("in.voc"), voc);
  if (RunQuietly("sox -D -V0 " + dir.File("in.voc") + " -t raw -e signed-integer -b 16 -L " + dir.File("out.raw")) !=
      0) {
    return std::nullopt;
  }
  return ReadSigned16(dir.File("out.raw"));
}

// Our decoder over the file's blocks, rendered in odd-sized pieces to the end.
inline std::vector<std::int16_t> DecodeAll(std::span<const std::uint8_t> blocks, std::size_t piece = 37,
                                           std::size_t limitFrames = 10000000) {
  VocDecoder decoder(blocks);
  std::vector<std::int16_t> samples;
  std::vector<std::int16_t> buffer(piece * 2);
  std::size_t frames = 0;
  while (frames < limitFrames) {
    const int channels = decoder.Format().channels;
    const std::size_t got = decoder.Render(buffer.data(), piece);
    if (got == 0) {
      break;
    }
    samples.insert(samples.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got * channels));
    frames += got;
  }
  return samples;
}

inline std::vector<std::int16_t> DecodeFile(const std::vector<std::uint8_t>& voc) {
  const std::size_t offset = voc[20] | voc[21] << 8;
  return DecodeAll(std::span(voc).subspan(offset));
}

}  // namespace sound_test
