// Fuzz target for the XBin reader (art/): the header, palette, font and the four run types; a run of 3 bytes describes
// at most 64 cells, and the last row is padded. The checks are art_reader_fuzz.h's.
#include "art_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return art_fuzz::Check("xbin_reader_fuzzer", data, size, ReadXBin, [](std::size_t bytes, int columns) -> std::size_t {
    return art_fuzz::WholeRows(bytes / 2 * 64 + 64, columns);
  });
}
