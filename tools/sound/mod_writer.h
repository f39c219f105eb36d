// Writes four-channel, 31-instrument ProTracker modules ("M.K."), for the demo tune and the
// MOD tests' fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ModInstrument {
  std::string name;               // up to 22 characters
  std::vector<std::int8_t> data;  // an even number of bytes; the first two should be 0
  std::uint8_t volume = 64;       // 0..64
  std::uint8_t finetune = 0;      // 0..15
  std::size_t loopStart = 0;      // bytes, even
  std::size_t loopLength = 0;     // bytes, even; 0: no loop
};

struct ModCell {
  std::uint8_t instrument = 0;  // 1..31, 0: none
  std::uint16_t period = 0;     // 0: no note
  std::uint8_t effect = 0;
  std::uint8_t parameter = 0;
};

using ModRow = std::array<ModCell, 4>;
using ModPattern = std::array<ModRow, 64>;

struct ModSong {
  std::string title;                       // up to 20 characters
  std::vector<ModInstrument> instruments;  // up to 31
  std::vector<ModPattern> patterns;
  std::vector<std::uint8_t> order;  // 1..128 pattern numbers
  std::uint8_t restart = 127;       // what ProTracker writes
};

// The ProTracker period of a note, finetune 0: 0 is C-1, 12 C-2 (428), up to 35, B-3.
std::uint16_t ProTrackerPeriod(int note);

std::vector<std::uint8_t> WriteMod(const ModSong& song);
