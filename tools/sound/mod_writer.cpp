// MOD writing: a 1084-byte header (title, 31 sample records with big-endian word counts,
// song length, restart byte, order list, "M.K."), the patterns of 64 rows by 4 cells of four
// bytes, then the 8-bit signed sample data.
#include "tools/sound/mod_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Turns a ModSong into the bytes of a module, appended strictly in file order because a reader
// finds patterns and samples only by adding up the sizes before them. The header counts must
// therefore agree with what the later loops write. This table gives the periods that callers put
// into cells through ProTrackerPeriod; an octave up halves the period.
constexpr std::uint16_t kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // C-1 .. B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // C-2 .. B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // C-3 .. B-3
};

// Longer text is cut and shorter text padded with zeros, so the field always takes `width` bytes.
// Text that fills the field has no closing zero.
void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }
}

// Only the low 16 bits are kept, so a sample may have at most 131070 bytes, or 65535 words.
void PutBigWord(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::uint16_t ProTrackerPeriod(int note) {
  if (note < 0 || note > 35) {
    throw std::out_of_range("note outside C-1 .. B-3");
  }
  return kPeriods[note];
}

std::vector<std::uint8_t> WriteMod(const ModSong& song) {
  if (song.instruments.size() > 31 || song.order.empty() || song.order.size() > 128) {
    throw std::invalid_argument("not a 31-instrument module");
  }
  std::vector<std::uint8_t> out;
  PutText(out, song.title, 20);
  for (std::size_t i = 0; i < 31; ++i) {
    const ModInstrument blank;
    const ModInstrument& instrument = i < song.instruments.size() ? song.instruments[i] : blank;
    PutText(out, instrument.name, 22);
    // Lengths are in words: 2400 bytes are written as 1200, or 04 B0.
    PutBigWord(out, instrument.data.size() / 2);
    out.push_back(instrument.finetune & 0x0F);
    out.push_back(std::min<std::uint8_t>(instrument.volume, 64));
    if (instrument.loopLength > 0) {
      PutBigWord(out, instrument.loopStart / 2);
      PutBigWord(out, instrument.loopLength / 2);
    } else {
      PutBigWord(out, 0);
      PutBigWord(out, 1);  // a one-word loop: no loop
    }
  }
  out.push_back(static_cast<std::uint8_t>(song.order.size()));
  out.push_back(song.restart);
  for (std::size_t i = 0; i < 128; ++i) {
    out.push_back(i < song.order.size() ? song.order[i] : 0);
  }
  PutText(out, "M.K.", 4);
  // The pattern count is not stored; readers take the highest order number plus one. Patterns
  // above that are left out, and an order number without a pattern gets a blank one.
  const std::size_t patterns = *std::max_element(song.order.begin(), song.order.end()) + 1u;
  for (std::size_t p = 0; p < patterns; ++p) {
    const ModPattern blank{};
    const ModPattern& pattern = p < song.patterns.size() ? song.patterns[p] : blank;
    for (const ModRow& row : pattern) {
      for (const ModCell& cell : row) {
        // The instrument number is split over bytes 0 and 2, around a 12-bit period. Instrument 5,
        // period 428 (0x1AC), effect 0xC and parameter 0x18 give 01 AC 5C 18.
        out.push_back(static_cast<std::uint8_t>((cell.instrument & 0xF0) | (cell.period >> 8)));
        out.push_back(static_cast<std::uint8_t>(cell.period));
        out.push_back(static_cast<std::uint8_t>((cell.instrument & 0x0F) << 4 | (cell.effect & 0x0F)));
        out.push_back(cell.parameter);
      }
    }
  }
  for (const ModInstrument& instrument : song.instruments) {
    // An odd last byte is dropped to match the word count in the header; writing it would shift
    // each later sample by a byte.
    for (std::size_t i = 0; i < instrument.data.size() / 2 * 2; ++i) {
      out.push_back(static_cast<std::uint8_t>(instrument.data[i]));
    }
  }
  return out;
}
