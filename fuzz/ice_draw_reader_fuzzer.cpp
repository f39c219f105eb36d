// Fuzz target for the iCE Draw reader (art/): the corners, runs of up to 65,535 cells in 6 bytes, font and palette. The
// checks are art_reader_fuzz.h's.
#include "art_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return art_fuzz::Check(
      "ice_draw_reader_fuzzer", data, size, ReadIceDraw,
      [](std::size_t bytes, int columns) -> std::size_t { return art_fuzz::WholeRows(bytes / 2 * 65535, columns); });
}
