// Fuzz target for the Artworx reader (art/): palette and font, then cells of 80 columns, a cell for every two bytes.
// The checks are art_reader_fuzz.h's.
#include "art_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return art_fuzz::Check(
      "artworx_reader_fuzzer", data, size, ReadArtworx,
      [](std::size_t bytes, int columns) -> std::size_t { return art_fuzz::WholeRows(bytes / 2, columns); });
}
