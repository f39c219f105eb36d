// The demo tune: drums, bass, an arpeggiated chord and a lead over Am - F - C - G, each
// chord one bar of 16 rows at speed 6 and 125 BPM. Every sample is synthesised here; the
// noise comes from a fixed-seed generator, so the module is the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/sound/demo_sound.h"

namespace {

// Builds the demo module in memory. ComposeDemoTune synthesises the instruments, then fills four
// 64-row patterns bar by bar: drums on channel 0, bass on 1, chords on 2 and, from pattern 1 on, a
// lead phrase on 3. Bass and chords both take their roots from kBars, so they change harmony
// together. No cell sets speed or tempo, so the timing rests on the player's defaults: 64 rows of
// 6 ticks at 20 ms make 7.68 s a pattern.
constexpr double kPi = 3.14159265358979323846;
// Times and frequencies in the drum formulas hold only at this rate, that is for note 12. A note
// an octave higher plays twice as fast and sounds an octave up.
constexpr double kSampleRateHz = 8287.0;  // what period 428 (C-2) plays at

// Cells store these numbers, and 0 there means no instrument, so they start at 1. They must follow
// the order in which Instruments() fills its list.
enum Instrument : std::uint8_t { Kick = 1, Snare, HiHat, Bass, Lead, Chord };

// Notes: 0 = C-1 ... 35 = B-3.
constexpr int C1 = 0, F1 = 5, G1 = 7, A1 = 9;
constexpr int E2 = 16, F2 = 17, G2 = 19, A2 = 21, B2 = 23;
constexpr int C3 = 24, D3 = 26, E3 = 28, F3 = 29, G3 = 31, A3 = 33;

// A linear congruential generator modulo 2^32 whose top 24 bits are scaled to -1 up to, but not
// including, 1. Each new object restarts the same sequence.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
  }

 private:
  std::uint32_t state_ = 0x5A17C0DEu;
};

std::int8_t Clip(double value) { return static_cast<std::int8_t>(std::lround(std::clamp(value, -127.0, 127.0))); }

// Calls `wave` once per sample with rising indices, which the drum lambdas need because they carry
// phase or noise state from one call to the next. A sample without a loop must have at least two
// bytes; lengths should be even, as WriteMod stores whole words.
ModInstrument Generated(const char* name, std::size_t length, std::uint8_t volume,
                        const std::function<double(std::size_t)>& wave, bool loopWhole = false) {
  ModInstrument instrument;
  instrument.name = name;
  instrument.volume = volume;
  instrument.data.resize(length);
  for (std::size_t i = 0; i < length; ++i) {
    instrument.data[i] = Clip(wave(i));
  }
  if (loopWhole) {
    instrument.loopStart = 0;
    instrument.loopLength = length;
  } else {
    // WriteMod marks an unlooped sample with a one-word loop at its start, so a player may go on
    // repeating these two bytes. Zeros keep that silent.
    instrument.data[0] = instrument.data[1] = 0;
  }
  return instrument;
}

// One cycle of `period` samples built from a few harmonics, for the looped instruments.
ModInstrument Cycle(const char* name, std::size_t period, std::uint8_t volume,
                    std::initializer_list<double> harmonics) {
  return Generated(
      name, period, volume,
      [&](std::size_t i) {
        double value = 0;
        int n = 1;
        for (double weight : harmonics) {
          // A weight of 0 skips its harmonic but still counts: {1.0, 0.0, 0.28} gives the first
          // and third. Starting at i / period = 0 and using whole harmonics makes the loop join
          // without a jump.
          value += weight * std::sin(2 * kPi * n * static_cast<double>(i) / static_cast<double>(period));
          ++n;
        }
        return 100.0 * value;
      },
      true);
}

std::vector<ModInstrument> Instruments() {
  Noise noise;
  std::vector<ModInstrument> list;
  double kickPhase = 0;
  list.push_back(Generated("zulk kick", 2400, 64, [&](std::size_t i) {
    const double t = static_cast<double>(i) / kSampleRateHz;
    // The pitch falls from 160 Hz towards 45 Hz, so the phase is summed step by step; multiplying
    // the current frequency by t would give a wrong sweep.
    kickPhase += 2 * kPi * (45.0 + 115.0 * std::exp(-t / 0.04)) / kSampleRateHz;
    return 118.0 * std::exp(-t / 0.12) * std::sin(kickPhase);
  }));
  Noise snareNoise;
  list.push_back(Generated("zulk snare", 1800, 52, [&](std::size_t i) {
    const double t = static_cast<double>(i) / kSampleRateHz;
    return 85.0 * std::exp(-t / 0.06) * snareNoise.Next() + 50.0 * std::exp(-t / 0.04) * std::sin(2 * kPi * 190 * t);
  }));
  double previous = 0;
  list.push_back(Generated("zulk hat", 600, 30, [&](std::size_t i) {
    const double t = static_cast<double>(i) / kSampleRateHz;
    const double white = noise.Next();
    const double high = white - previous;  // a first difference keeps the hiss bright
    previous = white;
    return 70.0 * std::exp(-t / 0.018) * high;
  }));
  list.push_back(Cycle("zulk bass", 64, 56, {1.0, 0.45, 0.25, 0.12, 0.06}));
  list.push_back(Cycle("zulk lead", 32, 44, {1.0, 0.0, 0.28, 0.0, 0.1}));
  list.push_back(Cycle("zulk chord", 32, 26, {0.9, 0.0, -0.1, 0.0, 0.03}));
  // These carry no sample data, only names for the module's instrument list. They come after the
  // six sounding instruments so that the enum numbers stay valid.
  for (const char* credit : {"", "ZULK demo tune", "by the ZULK crew", "samples made from", "sines and noise"}) {
    ModInstrument text;
    text.name = credit;
    list.push_back(text);
  }
  return list;
}

// Replaces the whole cell, so a later call on the same row and channel wins and also clears an
// earlier effect. A note outside 0..35 makes ProTrackerPeriod throw.
void Note(ModPattern& pattern, int row, int channel, Instrument instrument, int note, std::uint8_t effect = 0,
          std::uint8_t parameter = 0) {
  pattern[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)] =
      ModCell{instrument, ProTrackerPeriod(note), effect, parameter};
}

// Changes only the effect half of the cell; a note already there stays.
void Effect(ModPattern& pattern, int row, int channel, std::uint8_t effect, std::uint8_t parameter) {
  ModCell& cell = pattern[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
  cell.effect = effect;
  cell.parameter = parameter;
}

struct Harmony {
  int bassRoot;
  int chordRoot;
  std::uint8_t arpeggio;  // 0xy: the third and the fifth above the root
};

// Am, F, C and G. 0x37 adds 3 and 7 semitones for the minor chord, 0x47 adds 4 and 7 for a major
// one.
constexpr Harmony kBars[4] = {{A1, A2, 0x37}, {F1, F2, 0x47}, {C1 + 12, C3, 0x47}, {G1, G2, 0x47}};

void Drums(ModPattern& pattern, int bar, bool busy, bool fill) {
  const int base = bar * 16;
  for (int step = 0; step < 16; step += 2) {
    const int row = base + step;
    // The extra kick of a busy bar takes the place of the hi-hat at step 10.
    if (step == 0 || step == 8 || (busy && step == 10)) {
      Note(pattern, row, 0, Kick, 12);
    } else if (step == 4 || step == 12) {
      Note(pattern, row, 0, Snare, 12);
    } else {
      Note(pattern, row, 0, HiHat, 12 + 12);
    }
  }
  if (fill) {
    for (int step = 8; step < 16; ++step) {
      // The snare roll overwrites the second half of the bar. Effect 0xC sets the volume, rising
      // by 5 a row from 24 to 59, which stays below the limit of 64.
      Note(pattern, base + step, 0, Snare, 12, 0xC, static_cast<std::uint8_t>(24 + 5 * (step - 8)));
    }
  }
}

void BassLine(ModPattern& pattern, int bar) {
  const int root = kBars[bar].bassRoot;
  const int steps[8] = {0, 0, 12, 0, 0, 0, 12, 7};
  for (int i = 0; i < 8; ++i) {
    // Seven semitones on the last step lead into the next bar. The highest note is 12 + 12 = 24,
    // in the bar of C, well inside the period table.
    Note(pattern, bar * 16 + 2 * i, 1, Bass, root + steps[i]);
  }
}

void Chords(ModPattern& pattern, int bar) {
  const Harmony& chord = kBars[bar];
  for (int step = 0; step < 16; ++step) {
    const int row = bar * 16 + step;
    if (step == 0 || step == 8) {
      Note(pattern, row, 2, Chord, chord.chordRoot, 0x0, chord.arpeggio);
    } else {
      // An arpeggio works only on rows that name it, so it is repeated on each one; without it the
      // looped sample would hold the bare root until the next note.
      Effect(pattern, row, 2, 0x0, chord.arpeggio);
    }
  }
}

struct MelodyNote {
  int note;  // -1: rest
  int rows;
};

// A lead phrase over one pattern: each note decays slowly and gets a light vibrato.
void Melody(ModPattern& pattern, std::initializer_list<MelodyNote> notes) {
  int row = 0;
  for (const MelodyNote& m : notes) {
    if (m.note < 0) {
      // A volume of 0 silences the lead, whose looped sample would otherwise keep sounding.
      Effect(pattern, row, 3, 0xC, 0);
    } else {
      Note(pattern, row, 3, Lead, m.note);
      // Row 1 starts a vibrato of speed 3 and depth 2. Even rows continue it while sliding the
      // volume down by 1 a tick, and odd rows continue it alone, since parameter 0 keeps the last
      // setting.
      for (int r = 1; r < m.rows && row + r < 64; ++r) {
        if (r == 1) {
          Effect(pattern, row + r, 3, 0x4, 0x32);
        } else if (r % 2 == 0) {
          Effect(pattern, row + r, 3, 0x6, 0x01);
        } else {
          Effect(pattern, row + r, 3, 0x4, 0x00);
        }
      }
    }
    // The durations of a phrase must not push a start row past 63, as the cell access is
    // unchecked. The three phrases below each add up to exactly 64 rows.
    row += m.rows;
  }
}

}  // namespace

ModSong ComposeDemoTune() {
  ModSong song;
  song.title = "zulk tune";
  song.instruments = Instruments();
  song.patterns.resize(4);
  for (int p = 0; p < 4; ++p) {
    ModPattern& pattern = song.patterns[static_cast<std::size_t>(p)];
    for (int bar = 0; bar < 4; ++bar) {
      // The kick gets busier from pattern 2 on, and the roll closes the last bar before the tune
      // starts over.
      Drums(pattern, bar, p >= 2, p == 3 && bar == 3);
      BassLine(pattern, bar);
      Chords(pattern, bar);
    }
  }
  // Pattern 0 is the groove alone; the lead comes in with pattern 1.
  Melody(song.patterns[1], {{E3, 4},
                            {D3, 2},
                            {C3, 2},
                            {A2, 6},
                            {C3, 2},
                            {D3, 4},
                            {C3, 2},
                            {A2, 2},
                            {C3, 6},
                            {A2, 2},
                            {E3, 6},
                            {G3, 2},
                            {E3, 4},
                            {D3, 4},
                            {D3, 8},
                            {B2, 4},
                            {D3, 4}});
  Melody(song.patterns[2], {{A3, 4},
                            {G3, 4},
                            {E3, 8},
                            {F3, 4},
                            {E3, 4},
                            {C3, 8},
                            {G3, 4},
                            {E3, 2},
                            {D3, 2},
                            {C3, 8},
                            {D3, 4},
                            {E3, 4},
                            {D3, 8}});
  Melody(song.patterns[3], {{E3, 4},
                            {D3, 2},
                            {C3, 2},
                            {A2, 6},
                            {E2, 2},
                            {A2, 4},
                            {C3, 4},
                            {D3, 4},
                            {C3, 4},
                            {E3, 6},
                            {G3, 2},
                            {A3, 4},
                            {G3, 4},
                            {E3, 4},
                            {D3, 4},
                            {B2, 4},
                            {-1, 4}});
  song.order = {0, 1, 2, 3};
  return song;
}
