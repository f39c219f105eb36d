// Fuzz target for the TundraDraw reader (art/): colour and position commands; a position reaches no further down than a
// row for each byte. The checks are art_reader_fuzz.h's.
#include "art_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return art_fuzz::Check(
      "tundra_reader_fuzzer", data, size, ReadTundra,
      [](std::size_t bytes, int columns) -> std::size_t { return (bytes + 1) * static_cast<std::size_t>(columns); });
}
