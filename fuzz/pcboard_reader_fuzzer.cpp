// Fuzz target for the PCBoard reader (art/): @X codes, @CLS@ and the ANSI sequences mixed in; a byte moves at most 255
// rows down. The checks are art_reader_fuzz.h's.
#include "art_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return art_fuzz::Check("pcboard_reader_fuzzer", data, size, ReadPcBoard,
                         [](std::size_t bytes, int columns) -> std::size_t {
                           return (bytes * 255 + 1) * static_cast<std::size_t>(columns);
                         });
}
