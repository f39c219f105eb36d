// Fuzz target for the BinaryText reader (art/): the width from SAUCE's file type, or 160; a cell for every two bytes.
// The checks are art_reader_fuzz.h's.
#include "art_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return art_fuzz::Check(
      "binary_text_reader_fuzzer", data, size, ReadBinaryText,
      [](std::size_t bytes, int columns) -> std::size_t { return art_fuzz::WholeRows(bytes / 2, columns); });
}
